#include "files/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace torvik2pat {
namespace {

struct NumberCase {
  const char* picture;
  float value;
  const char* written;
  bool too_wide = false;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << "\"" << c.picture << "\" " << c.value;
}

class NumberFieldTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFieldTest, WritesTheFieldInExactlyItsWidth) {
  const NumberCase& c = GetParam();
  bool too_wide = !c.too_wide;
  std::string field = FormatNumberField(c.picture, c.value, &too_wide);
  EXPECT_EQ(field, c.written) << c.picture << " " << c.value;
  EXPECT_EQ(field.size(), std::string(c.picture).size());
  EXPECT_EQ(too_wide, c.too_wide) << c.picture << " " << c.value;
  // Without a place for the flag the field is the same.
  EXPECT_EQ(FormatNumberField(c.picture, c.value), c.written);
  // Written in place: the same bytes, nothing beyond the field.
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(PutNumberField(c.picture, c.value, out), c.too_wide);
  EXPECT_EQ(std::string(out, field.size()), c.written);
  EXPECT_EQ(out[field.size()], 'x');
  EXPECT_EQ(NumberPicture(c.picture).Fits(c.value), !c.too_wide);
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
    {"###.#", 1234.5f, " 1235", true},
    {"###.#", 1234.4f, " 1234", true},
    {"###.#", 999.96f, " 1000", true},
    {"###.#", 99999, "99999", true},
    {"###.#", 123456, "99999", true},
    {"###.#", 3e38f, "99999", true},
    {"###.#", std::numeric_limits<float>::infinity(), "99999", true},
    {"###.#", -std::numeric_limits<float>::infinity(), "-9999", true},
    {"###.#", -99.96f, " -100", true},
    {"###.#", -999.9f, "-1000", true},
    {"###.#", -123456, "-9999", true},
    {"####.#", 9999.96f, " 10000", true},
    {"####.#", 12345.6f, " 12346", true},
    {"####.#", 1234567, "999999", true},
    {"##", 100, "99", true},
    {"##", 99.5f, "99", true},
    {"##", -10, "-9", true},
};
INSTANTIATE_TEST_SUITE_P(TooWide, NumberFieldTest, testing::ValuesIn(kTooWideCases));

// The field of a value that fits, worked out from the decimal expansion of
// the stored value: the digit after the last decimal decides, half up.
std::string ExactlyRounded(float value, int before, int decimals) {
  char exact[512];
  // 70 decimals: no float lies nearer than that to a decimal midpoint
  // without being on it, so printf's own rounding cannot change the digit.
  std::snprintf(exact, sizeof exact, "%.70f", static_cast<double>(value));
  const std::string text = exact;
  const size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, decimals);
  if (text[point + 1 + decimals] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, "1");
    } else {
      ++digits[i - 1];
    }
  }
  std::string integer = digits.substr(0, digits.size() - decimals);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  if (integer.empty()) integer = "0";
  if (static_cast<int>(integer.size()) > before) return "";  // too wide
  std::string field = std::string(before - integer.size(), ' ') + integer;
  if (decimals > 0) field += "." + digits.substr(digits.size() - decimals);
  return field;
}

// Many values, each against the exact rounding: k tenths (or whole numbers)
// and the midpoints between them, with their float neighbours, and random
// floats of the range.
TEST(NumberFieldRoundingTest, AgreesWithTheExactDecimalValue) {
  struct {
    const char* picture;
    int before, decimals;
    int steps;  // values k / 10^decimals for k up to this
    int stride;
  } pictures[] = {{"##", 2, 0, 100, 1}, {"###.#", 3, 1, 10000, 1}, {"####.#", 4, 1, 100000, 7}};
  std::mt19937 random(20241224);
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.picture);
    const double unit = std::pow(10.0, -p.decimals);
    std::vector<float> values;
    for (int k = 0; k <= p.steps; k += k < 1000 ? 1 : p.stride) {
      for (double at : {k * unit, (k + 0.5) * unit}) {
        const float f = static_cast<float>(at);
        values.push_back(f);
        values.push_back(std::nextafter(f, 0.0f));
        values.push_back(std::nextafter(f, 1e9f));
      }
    }
    const float top = static_cast<float>(p.steps * unit);
    std::uniform_real_distribution<float> in_range(0.0f, top);
    for (int i = 0; i < 20000; ++i) values.push_back(in_range(random));
    int mismatches = 0;
    for (float value : values) {
      const std::string expected = ExactlyRounded(value, p.before, p.decimals);
      if (NumberPicture(p.picture).Fits(value) == expected.empty() && ++mismatches <= 10) {
        ADD_FAILURE() << value << (expected.empty() ? " fits" : " does not fit");
      }
      if (expected.empty()) continue;
      if (FormatNumberField(p.picture, value) != expected && ++mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value << ") gave \""
                      << FormatNumberField(p.picture, value) << "\", expected \"" << expected
                      << "\"";
      }
      // The same magnitude negative: "-" right before the digits, when
      // there is room for it.
      const size_t first_digit = expected.find_first_not_of(' ');
      if (value > 0 && first_digit > 0) {
        std::string negative = expected;
        negative[first_digit - 1] = '-';
        if (!NumberPicture(p.picture).Fits(-value) && ++mismatches <= 10) {
          ADD_FAILURE() << -value << " does not fit";
        }
        if (FormatNumberField(p.picture, -value) != negative && ++mismatches <= 10) {
          ADD_FAILURE() << -value << " gave \"" << FormatNumberField(p.picture, -value)
                        << "\", expected \"" << negative << "\"";
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

struct TextCase {
  const char* label;
  std::string text;
  std::string written;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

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
