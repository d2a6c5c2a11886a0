#include "odds/leading_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace torvik2pat {
namespace {

struct NumberCase {
  std::string text;
  float expected;
};

class LeadingNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheLeadingNumber) {
  const NumberCase& c = GetParam();
  float got = ParseLeadingNumber(c.text);
  // Bit-for-bit: the same single-precision value, and never a negative zero.
  EXPECT_EQ(std::memcmp(&got, &c.expected, sizeof got), 0)
      << "text \"" << c.text << "\" gave " << got << ", expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LeadingNumberTest,
    testing::Values(
        NumberCase{" 12.3", 12.3f}, NumberCase{"  \xC4\xD8\xB9\xBC", 0},  // "  ﾄﾘｹｼ"
        NumberCase{" \xC4\xD8\xB9\xBC", 0}, NumberCase{"     ", 0}, NumberCase{"", 0},
        // "１２．３": full-width digits and point
        NumberCase{"\x82\x50\x82\x51\x81\x44\x82\x52", 12.3f}, NumberCase{" 1 2.3", 12.3f},
        NumberCase{"12.3.4", 12.3f}, NumberCase{"-", 0}, NumberCase{"-0", 0},
        NumberCase{"-0.0e5", 0}, NumberCase{"1E2", 100}, NumberCase{"2.5D1", 25},
        NumberCase{"1e2", 100}, NumberCase{"12E", 12}, NumberCase{"12E+", 12},
        NumberCase{"1,234", 1}, NumberCase{",5", 0}, NumberCase{"-2.5", -2.5f},
        NumberCase{"+ 7", 7}, NumberCase{"- 7", -7}, NumberCase{".5", 0.5f}, NumberCase{"5.", 5},
        NumberCase{"1 E 2", 100}, NumberCase{"1E-1", 0.1f}, NumberCase{"\t1\n2\r3", 123},
        // full-width space inside, full-width minus, full-width Ｅ and ｅ
        NumberCase{"\x82\x50\x81\x40\x82\x51", 12}, NumberCase{"\x81\x7C\x82\x53", -4},
        NumberCase{"1\x82\x64"
                   "2",
                   100},
        NumberCase{"1\x82\x85"
                   "2",
                   100},
        NumberCase{"\x81\x7B"
                   "3",
                   3},
        // full-width comma and closing quote end the number, like a kanji
        NumberCase{"1\x81\x43"
                   "2",
                   1},
        NumberCase{"1\x81\x68"
                   "2",
                   1},
        NumberCase{"3\x96\x9C"
                   "4",
                   3},
        // half-width katakana ends it; so does a lone lead byte at the end
        NumberCase{"7\xB1"
                   "1",
                   7},
        NumberCase{"7\x82", 7}, NumberCase{"1+2", 1}, NumberCase{"1x2", 1}, NumberCase{"12%", 12},
        NumberCase{"0000000000000000000000000000000000000001.5", 1.5f}, NumberCase{"&H10", 16},
        NumberCase{"&h1f", 31}, NumberCase{"&O17", 15}, NumberCase{"&17", 15},
        NumberCase{"&HFFFF", -1}, NumberCase{" &H 7FFF", 32767}, NumberCase{"&HG", 0}));

TEST(LeadingNumberRounding, DecimalGoesToDoubleThenToSingle) {
  // The nearest double of this decimal lies just above the midpoint between
  // two floats only by double rounding: 1 + 2^-24 + 2^-60 as a decimal.
  const std::string text = "1.00000005960464477539062500000000000000000000000000000001";
  const float direct_nearest = std::nextafter(1.0f, 2.0f);
  // The double nearest to the text is exactly the midpoint 1 + 2^-24, which
  // then rounds to the even float, 1.
  EXPECT_NE(ParseLeadingNumber(text), direct_nearest);
  EXPECT_EQ(ParseLeadingNumber(text), 1.0f);
}

// Decimals of every length and scale against the C library's correctly
// rounded conversion to double, then to single precision.
TEST(LeadingNumberRounding, AgreesWithTheCorrectlyRoundedDecimalValue) {
  std::mt19937 random(1224);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int mismatches = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string digits;
    const int length = pick(1, 22);
    for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + pick(0, 9));
    std::string text = digits;
    if (pick(0, 1) == 1) text.insert(static_cast<size_t>(pick(0, length)), ".");
    if (pick(0, 2) > 0) text += "E" + std::to_string(pick(-24, 14));
    if (pick(0, 3) == 0) text.insert(0, "-");
    const double exact = std::strtod(text.c_str(), nullptr);
    const float expected = exact == 0 ? 0.0f : static_cast<float>(exact);
    // Subnormal results have a test of their own, below.
    if (expected != 0 && std::fabs(expected) < FLT_MIN) continue;
    const float got = ParseLeadingNumber(text);
    if (std::memcmp(&got, &expected, sizeof got) != 0 && ++mismatches <= 10) {
      ADD_FAILURE() << text << " gave " << std::hexfloat << got << ", expected " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Where rounding twice matters: decimals within a few double steps of the
// midpoint between two floats, written with 15, 17 and 19 digits.
TEST(LeadingNumberRounding, NearTheMidpointsBetweenFloats) {
  std::mt19937 random(2130);
  std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
  std::uniform_int_distribution<int> scale(-13, 126);
  int mismatches = 0;
  for (int i = 0; i < 6000; ++i) {
    const float low = std::ldexp(mantissa(random), scale(random));
    const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
    if (std::isinf(high)) continue;
    const double middle = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    const double step = std::nextafter(middle, 1e300) - middle;
    for (long double offset : {-0.6L, 0.0L, 0.6L}) {
      for (int precision : {14, 16, 18}) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*Le", precision,
                      static_cast<long double>(middle) + offset * step);
        const float expected = static_cast<float>(std::strtod(text, nullptr));
        const float got = ParseLeadingNumber(text);
        if (got != expected && ++mismatches <= 10) {
          ADD_FAILURE() << text << " gave " << std::hexfloat << got << ", expected " << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(LeadingNumberRounding, SubnormalValuesAreKeptTinyOnesBecomeZero) {
  EXPECT_EQ(ParseLeadingNumber("1.401298464324817E-45"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(ParseLeadingNumber("1E-38"), 1e-38f);
  EXPECT_GT(ParseLeadingNumber("1E-40"), 0.0f);
  EXPECT_EQ(ParseLeadingNumber("1E-50"), 0.0f);
  float negative_tiny = ParseLeadingNumber("-1E-50");
  EXPECT_FALSE(std::signbit(negative_tiny));
  EXPECT_EQ(ParseLeadingNumber("1E-99999999999999"), 0.0f);
}

TEST(LeadingNumberRange, BeyondSinglePrecisionIsErrorSix) {
  EXPECT_EQ(ParseLeadingNumber("3.4E38"), 3.4e38f);
  EXPECT_EQ(ParseLeadingNumber("3.4028235E38"), FLT_MAX);
  for (const char* text : {"3.5E38", "1E39", "-1E39", "1E400", "1D99999999999", "&H10000"}) {
    try {
      ParseLeadingNumber(text);
      ADD_FAILURE() << text << " did not overflow";
    } catch (const RunError& e) {
      EXPECT_EQ(e.error_number(), kOverflow) << text;
    }
  }
}

// The value of a text, or nothing for error 6.
std::optional<float> Outcome(float (*parse)(std::string_view), std::string_view text) {
  try {
    return parse(text);
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kOverflow) << text;
    return std::nullopt;
  }
}

// Every text of up to five characters of an alphabet of the bytes that
// begin, continue or end a number, and of up to seven of the bytes of odds
// fields: the quick reading gives exactly what the full rule gives.
TEST(LeadingNumberRules, QuickReadingAgreesWithTheFullRuleOnEveryShortText) {
  struct {
    std::string_view alphabet;
    size_t longest;
  } sets[] = {
      {std::string_view(" 059.-+Ed&H,\t\xC4\x82\0", 16), 5},
      {" 10.-\xC4", 7},
  };
  int mismatches = 0;
  for (const auto& set : sets) {
    std::string text;
    std::vector<size_t> at;
    for (;;) {
      const std::optional<float> quick = Outcome(ParseLeadingNumber, text);
      const std::optional<float> full = Outcome(ParseLeadingNumberByTheFullRule, text);
      const bool same = quick.has_value() == full.has_value() &&
                        (!quick || std::memcmp(&*quick, &*full, sizeof(float)) == 0);
      if (!same && ++mismatches <= 10) ADD_FAILURE() << "\"" << text << "\"";
      // The next text: the last character that can advance does, the
      // characters after it start over; a text one longer after the last.
      size_t i = at.size();
      while (i > 0 && at[i - 1] + 1 == set.alphabet.size()) --i;
      if (i == 0) {
        if (at.size() == set.longest) break;
        at.assign(at.size() + 1, 0);
      } else {
        ++at[i - 1];
        std::fill(at.begin() + static_cast<std::ptrdiff_t>(i), at.end(), 0);
      }
      text.clear();
      for (size_t k : at) text.push_back(set.alphabet[k]);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Every field of digits, the point and one decimal up to 99999.9, as the
// odds fields hold them, right-aligned in seven bytes: the quick reading
// gives exactly what the full rule gives.
TEST(LeadingNumberRules, QuickReadingAgreesWithTheFullRuleOnEveryTenth) {
  int mismatches = 0;
  for (int units = 0; units < 1000000; ++units) {
    char text[16];
    std::snprintf(text, sizeof text, "%5d.%d", units / 10, units % 10);
    const float quick = ParseLeadingNumber(text);
    const float full = ParseLeadingNumberByTheFullRule(text);
    if (std::memcmp(&quick, &full, sizeof quick) != 0 && ++mismatches <= 10) {
      ADD_FAILURE() << "\"" << text << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace torvik2pat
