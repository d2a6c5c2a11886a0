#include "console/sjis.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <optional>
#include <string>

namespace torvik2pat {
namespace {

TEST(SjisTest, LeadBytes) {
  struct Case {
    unsigned char byte;
    bool lead;
  };
  // The bytes sit on both sides of each limit of the two lead ranges, 0x81 to 0x9F and 0xE0 to
  // 0xFC. Between them lie the half-width katakana, which are single bytes.
  const Case cases[] = {{'A', false},  {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                        {0xB1, false}, {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsSjisLeadByte(c.byte), c.lead) << std::hex << int{c.byte};
  }
}

// An empty wide means that the bytes are not exactly one known character: cut short, unassigned,
// or more than one. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::optional<wchar_t> wide;
};

class SjisDecodeTest : public testing::TestWithParam<DecodeCase> {};

// Asked again (as every race's screen asks), a character gives the same answer.
TEST_P(SjisDecodeTest, ToWide) {
  for (const char* time : {"first", "again"}) {
    EXPECT_EQ(SjisToWide(GetParam().bytes), GetParam().wide) << time;
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, SjisDecodeTest,
                         testing::Values(DecodeCase{"Ascii", "A", L'A'},
                                         // Code page 932 keeps 0x5C a backslash (not a yen sign).
                                         DecodeCase{"Backslash", "\\", L'\\'},
                                         DecodeCase{"HalfWidthKatakana", "\xB1", L'\uFF71'},  // ｱ
                                         DecodeCase{"HalfWidthDot", "\xA5", L'\uFF65'},       // ･
                                         DecodeCase{"FullWidthZero", "\x82\x4F", L'\uFF10'},  // ０
                                         DecodeCase{"Kanji", "\x93\x8C", L'\u6771'},          // 東
                                         DecodeCase{"ReferenceMark", "\x81\xA6", L'\u203B'},  // ※
                                         DecodeCase{"NecCircledOne", "\x87\x40", L'\u2460'},  // ①
                                         DecodeCase{"LeadByteAlone", "\x82", std::nullopt},
                                         DecodeCase{"LeadByteAndSpace", "\x82 ", std::nullopt},
                                         DecodeCase{"Unassigned", "\x85\x40", std::nullopt},
                                         DecodeCase{"NoSuchByte", "\xFD", std::nullopt},
                                         DecodeCase{"TwoCharacters", "AB", std::nullopt}),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                           return info.param.name;
                         });

TEST(SjisTest, KeysBackToShiftJis) {
  EXPECT_EQ(WideToSjis(L'1'), "1");
  EXPECT_EQ(WideToSjis(L'\uFF10'), "\x82\x4F");  // a full-width ０ typed
  EXPECT_EQ(WideToSjis(L'\uFF71'), "\xB1");      // ｱ
  EXPECT_EQ(WideToSjis(L'\u6771'), "\x93\x8C");  // 東
#if WCHAR_MAX > 0xFFFF
  // Where a wide character holds any code point, one outside the BMP has no
  // Shift-JIS form either.
  EXPECT_EQ(WideToSjis(L'\U0001F600'), std::nullopt);
#endif
  EXPECT_EQ(WideToSjis(L'\u00E9'), std::nullopt);  // é has no code page 932 form
}

TEST(SjisTest, CharacterLengths) {
  EXPECT_EQ(SjisCharLength("\x93\x8C", 0), 2);
  // Asked in the middle of a character, the function takes the byte there as a start: 0x8C is a
  // lead byte with nothing after it and counts as 1. Callers must therefore step from the
  // beginning of the text.
  EXPECT_EQ(SjisCharLength("\x93\x8C", 1), 1);
  EXPECT_EQ(SjisCharLength("\x93", 0), 1);
  // 0 is the answer at the end of the text; a lone lead byte still gives 1, so a scan that adds
  // the length keeps moving.
  EXPECT_EQ(SjisCharLength("A", 1), 0);

  EXPECT_EQ(LastSjisCharLength(""), 0);
  EXPECT_EQ(LastSjisCharLength("12"), 1);
  EXPECT_EQ(LastSjisCharLength("1\x82\x4F"), 2);
  // 0x82 0x82 is one character, so the last 0x4F stands alone although
  // 0x82 0x4F would be a character too.
  EXPECT_EQ(LastSjisCharLength("\x82\x82\x4F"), 1);
  // Two katakana of one byte each: a high byte alone does not make a pair.
  EXPECT_EQ(LastSjisCharLength("\xB1\xB2"), 1);
}

TEST(SjisTest, ToLocaleEncoding) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
#ifndef _WIN32  // texts are UTF-8 on Windows whatever the C library's locale
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
#endif
  EXPECT_EQ(SjisToLocale("\x93\x8C"), "\xE6\x9D\xB1");  // 東 in UTF-8
  EXPECT_EQ(SjisToLocale("\xB1"), "\xEF\xBD\xB1");      // ｱ
  EXPECT_EQ(SjisToLocale("\x85\x40"), std::nullopt);
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace torvik2pat
