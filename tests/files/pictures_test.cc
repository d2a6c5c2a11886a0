#include "target/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace torvik2pat {
namespace {

struct NumberCase {
  const char* picture;
  float value;
  const char* written;
};

class NumberFieldTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFieldTest, WritesTheFieldInExactlyItsWidth) {
  const NumberCase& c = GetParam();
  std::string field = FormatNumberField(c.picture, c.value);
  EXPECT_EQ(field, c.written) << c.picture << " " << c.value;
  EXPECT_EQ(field.size(), std::string(c.picture).size());
}

const NumberCase kFitsCases[] = {
    {"##", 5, " 5"},
    {"##", 12, "12"},
    {"##", 0, " 0"},
    {"##", 9.5f, "10"},
    {"###.#", 2.5f, "  2.5"},
    {"###.#", 12.3f, " 12.3"},
    {"###.#", 999.9f, "999.9"},
    {"###.#", 0, "  0.0"},
    {"###.#", 0.04f, "  0.0"},
    {"###.#", 1e-45f, "  0.0"},
    {"####.#", 2.5f, "   2.5"},
    {"####.#", 1234.5f, "1234.5"},
    {"####.#", 0.5f, "   0.5"},
    {"####.#", 9999.9f, "9999.9"},
};
INSTANTIATE_TEST_SUITE_P(Fits, NumberFieldTest, testing::ValuesIn(kFitsCases));

// Half up on the exact stored value, never half to even.
// clang-format off
const NumberCase kRoundingCases[] = {
    {"###.#", 2.25f, "  2.3"},   // stored exactly: a true half
    {"###.#", 0.25f, "  0.3"},
    {"###.#", 0.35f, "  0.3"},   // stored just below 0.35
    {"###.#", 0.05f, "  0.1"},   // stored just above 0.05
    {"###.#", 1.45f, "  1.5"},   // stored just above 1.45
    {"###.#", 9.96f, " 10.0"},
    {"###.#", 99.95f, " 99.9"},  // stored just below 99.95
    {"##", 2.5f, " 3"},
    {"##", 0.5f, " 1"},
    {"##", 0.49f, " 0"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rounding, NumberFieldTest, testing::ValuesIn(kRoundingCases));

const NumberCase kNegativeCases[] = {
    {"##", -5, "-5"},          {"###.#", -2.5f, " -2.5"},
    {"###.#", -0.5f, " -0.5"}, {"###.#", -12.25f, "-12.3"},
    {"###.#", -0.0f, "  0.0"},
};
INSTANTIATE_TEST_SUITE_P(Negative, NumberFieldTest, testing::ValuesIn(kNegativeCases));

// Too wide: a whole number in the full width, else all nines; the fields
// after it never move.
const NumberCase kTooWideCases[] = {
    {"###.#", 1234.5f, " 1235"},
    {"###.#", 1234.4f, " 1234"},
    {"###.#", 999.96f, " 1000"},
    {"###.#", 99999, "99999"},
    {"###.#", 123456, "99999"},
    {"###.#", 3e38f, "99999"},
    {"###.#", std::numeric_limits<float>::infinity(), "99999"},
    {"###.#", -999.9f, "-1000"},
    {"###.#", -123456, "-9999"},
    {"####.#", 9999.96f, " 10000"},
    {"####.#", 12345.6f, " 12346"},
    {"####.#", 1234567, "999999"},
    {"##", 100, "99"},
    {"##", 99.5f, "99"},
    {"##", -10, "-9"},
};
INSTANTIATE_TEST_SUITE_P(TooWide, NumberFieldTest, testing::ValuesIn(kTooWideCases));

struct TextCase {
  const char* label;
  std::string text;
  std::string written;
};

class TextFieldTest : public testing::TestWithParam<TextCase> {};

const std::string kName28 = "&                          &";
const std::string kKanji = "\x8B\x9E";  // 京

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST_P(TextFieldTest, WritesTheFieldInExactlyItsWidth) {
  const TextCase& c = GetParam();
  EXPECT_EQ(FormatTextField(kName28, c.text), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldTest,
    testing::Values(
        TextCase{"empty", "", std::string(28, ' ')},
        TextCase{"short", "ABC", "ABC" + std::string(25, ' ')},
        TextCase{"27_bytes", std::string(27, 'x'), std::string(27, 'x') + " "},
        TextCase{"28_bytes", std::string(28, 'x'), std::string(28, 'x')},
        TextCase{"ascii_cut", std::string(30, 'x'), std::string(28, 'x')},
        // Byte 28 would be the first byte of a kanji: it goes whole to the next
        // field, a space takes its place.
        TextCase{"kanji_cut", std::string(27, 'x') + kKanji + "x", std::string(27, 'x') + " "},
        // Byte 28 is the second byte of a kanji: the kanji stays.
        TextCase{"kanji_kept", Repeat(kKanji, 14) + "xx", Repeat(kKanji, 14)},
        // Half-width katakana are one byte each.
        TextCase{"katakana", std::string(30, '\xC4'), std::string(28, '\xC4')},
        // 0xE0-0xFC lead bytes too.
        TextCase{"high_lead", std::string(27, 'x') + "\xE0\x40", std::string(27, 'x') + " "}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

TEST(TextFieldTest, ClassPictureIs24Bytes) {
  const std::string picture = "&                      &";
  EXPECT_EQ(FormatTextField(picture, std::string(20, 'c')), std::string(20, 'c') + "    ");
  EXPECT_EQ(FormatTextField(picture, std::string(24, 'c')), std::string(24, 'c'));
}

}  // namespace
}  // namespace torvik2pat
