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

INSTANTIATE_TEST_SUITE_P(Fits, NumberFieldTest, testing::Values(
    NumberCase{"##", 5, " 5"},
    NumberCase{"##", 12, "12"},
    NumberCase{"##", 0, " 0"},
    NumberCase{"##", 9.5f, "10"},
    NumberCase{"###.#", 2.5f, "  2.5"},
    NumberCase{"###.#", 12.3f, " 12.3"},
    NumberCase{"###.#", 999.9f, "999.9"},
    NumberCase{"###.#", 0, "  0.0"},
    NumberCase{"###.#", 0.04f, "  0.0"},
    NumberCase{"###.#", 1e-45f, "  0.0"},
    NumberCase{"####.#", 2.5f, "   2.5"},
    NumberCase{"####.#", 1234.5f, "1234.5"},
    NumberCase{"####.#", 0.5f, "   0.5"},
    NumberCase{"####.#", 9999.9f, "9999.9"}));

// Half up on the exact stored value, never half to even.
INSTANTIATE_TEST_SUITE_P(Rounding, NumberFieldTest, testing::Values(
    NumberCase{"###.#", 2.25f, "  2.3"},      // stored exactly: a true half
    NumberCase{"###.#", 0.25f, "  0.3"},
    NumberCase{"###.#", 0.35f, "  0.3"},      // stored just below 0.35
    NumberCase{"###.#", 0.05f, "  0.1"},      // stored just above 0.05
    NumberCase{"###.#", 1.45f, "  1.5"},      // stored just above 1.45
    NumberCase{"###.#", 9.96f, " 10.0"},
    NumberCase{"###.#", 99.95f, " 99.9"},     // stored just below 99.95
    NumberCase{"##", 2.5f, " 3"},
    NumberCase{"##", 0.5f, " 1"},
    NumberCase{"##", 0.49f, " 0"}));

INSTANTIATE_TEST_SUITE_P(Negative, NumberFieldTest, testing::Values(
    NumberCase{"##", -5, "-5"},
    NumberCase{"###.#", -2.5f, " -2.5"},
    NumberCase{"###.#", -0.5f, " -0.5"},
    NumberCase{"###.#", -12.25f, "-12.3"},
    NumberCase{"###.#", -0.0f, "  0.0"}));

// Too wide: a whole number in the full width, else all nines; the fields
// after it never move.
INSTANTIATE_TEST_SUITE_P(TooWide, NumberFieldTest, testing::Values(
    NumberCase{"###.#", 1234.5f, " 1235"},
    NumberCase{"###.#", 1234.4f, " 1234"},
    NumberCase{"###.#", 999.96f, " 1000"},
    NumberCase{"###.#", 99999, "99999"},
    NumberCase{"###.#", 123456, "99999"},
    NumberCase{"###.#", 3e38f, "99999"},
    NumberCase{"###.#", std::numeric_limits<float>::infinity(), "99999"},
    NumberCase{"###.#", -999.9f, "-1000"},
    NumberCase{"###.#", -123456, "-9999"},
    NumberCase{"####.#", 9999.96f, " 10000"},
    NumberCase{"####.#", 12345.6f, " 12346"},
    NumberCase{"####.#", 1234567, "999999"},
    NumberCase{"##", 100, "99"},
    NumberCase{"##", 99.5f, "99"},
    NumberCase{"##", -10, "-9"}));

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

INSTANTIATE_TEST_SUITE_P(Cases, TextFieldTest, testing::Values(
    TextCase{"empty", "", std::string(28, ' ')},
    TextCase{"short", "ABC", "ABC" + std::string(25, ' ')},
    TextCase{"27 bytes", std::string(27, 'x'), std::string(27, 'x') + " "},
    TextCase{"28 bytes", std::string(28, 'x'), std::string(28, 'x')},
    TextCase{"ascii cut", std::string(30, 'x'), std::string(28, 'x')},
    // Byte 28 would be the first byte of a kanji: it goes whole to the next
    // field, a space takes its place.
    TextCase{"kanji cut", std::string(27, 'x') + kKanji + "x", std::string(27, 'x') + " "},
    // Byte 28 is the second byte of a kanji: the kanji stays.
    TextCase{"kanji kept", Repeat(kKanji, 14) + "xx", Repeat(kKanji, 14)},
    // Half-width katakana are one byte each.
    TextCase{"katakana", std::string(30, '\xC4'), std::string(28, '\xC4')},
    // 0xE0-0xFC lead bytes too.
    TextCase{"high lead", std::string(27, 'x') + "\xE0\x40", std::string(27, 'x') + " "}),
    [](const testing::TestParamInfo<TextCase>& info) {
      std::string name = info.param.label;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

TEST(TextFieldTest, ClassPictureIs24Bytes) {
  const std::string picture = "&                      &";
  EXPECT_EQ(FormatTextField(picture, std::string(20, 'c')), std::string(20, 'c') + "    ");
  EXPECT_EQ(FormatTextField(picture, std::string(24, 'c')), std::string(24, 'c'));
}

}  // namespace
}  // namespace torvik2pat
