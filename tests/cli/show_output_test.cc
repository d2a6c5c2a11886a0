// How `show` prints the bytes of target files: escaped where they could act
// on a terminal, each text in one conversion, and the dates of the JSON.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "cli/show_encoding.h"
#include "cli/show_json.h"

namespace torvik2pat {
namespace {

class ShowOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  std::string previous_;
};

// Shift-JIS bytes of a target file, for a terminal (UTF-8 here) and for
// JSON.
TEST_F(ShowOutputTest, ShiftJisBytes) {
  struct Case {
    std::string sjis;
    std::string locale;
    std::string json;  // without its quotes
  } cases[] = {
      {"12.3", "12.3", "12.3"},
      {"\x92\x86\x8E\x52", "\xE4\xB8\xAD\xE5\xB1\xB1", "\xE4\xB8\xAD\xE5\xB1\xB1"},  // 中山
      {" \xC4\xD8\xB9\xBC 1", " \xEF\xBE\x84\xEF\xBE\x98\xEF\xBD\xB9\xEF\xBD\xBC 1",
       " \xEF\xBE\x84\xEF\xBE\x98\xEF\xBD\xB9\xEF\xBD\xBC 1"},  // ﾄﾘｹｼ
      // Control bytes never reach a terminal raw.
      {"a\x1B[2Jb\x07\x7F\x01", "a\\x1B[2Jb\\x07\\x7F\\x01", "a\\u001b[2Jb\\u0007\\u007f\\u0001"},
      {"\"\\", "\"\\", "\\\"\\\\"},
      // Bytes without a meaning, a lone lead byte, a code without a
      // character: escaped (for JSON U+FFFD), their neighbours converted.
      {"\x82\xA0\xFF\x82\xA0", "\xE3\x81\x82\\xFF\xE3\x81\x82",
       "\xE3\x81\x82\xEF\xBF\xBD\xE3\x81\x82"},
      {"\x82 ", "\\x82 ", "\xEF\xBF\xBD "},
      {"\x85\x40\x82\xA0", "\\x85\\x40\xE3\x81\x82", "\xEF\xBF\xBD\xE3\x81\x82"},
      {"\x80\xA0\xFD", "\\x80\\xA0\\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string locale = "<";
    AppendLocaleText(c.sjis, &locale);
    EXPECT_EQ(locale, "<" + c.locale) << c.sjis;
    std::string json = "<";
    AppendJsonSjisText(c.sjis, &json);
    EXPECT_EQ(json, "<\"" + c.json + "\"") << c.sjis;
  }
}

// Paths the user gave, in the locale's encoding.
TEST_F(ShowOutputTest, PathsOnATerminal) {
  struct Case {
    std::string path;
    std::string shown;
  } cases[] = {
      {"zo-06801.jra", "zo-06801.jra"},
      {"\xE4\xB8\xAD/zo-1.jra", "\xE4\xB8\xAD/zo-1.jra"},
      {"a\x1B]0;x\x07.jra", "a\\x1B]0;x\\x07.jra"},
      {"\xC2\x9B"
       "2J\x7F",
       "\\xC2\\x9B2J\\x7F"},  // a C1 control (CSI) and DEL
      {"\xFF\xE4\xB8", "\\xFF\\xE4\\xB8"},
  };
  for (const Case& c : cases) {
    std::string shown;
    AppendEscapedLocaleText(c.path, &shown);
    EXPECT_EQ(shown, c.shown) << c.path;
  }
}

TEST(IsoDateTest, HeaderDates) {
  struct Case {
    const char* yymmdd;
    const char* iso;
  } cases[] = {
      {"241224", "2024-12-24"},
      {"000101", "2000-01-01"},
      {"791231", "2079-12-31"},
      {"800101", "1980-01-01"},
      {"991231", "1999-12-31"},
      {"240229", "2024-02-29"},
      {"000229", "2000-02-29"},
      {"230229", ""},
      {"241301", ""},
      {"241200", ""},
      {"240431", ""},
      {"      ", ""},
      {"2412", ""},
      {"24122", ""},
      {"2412245", ""},
      {"24-224", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(IsoDate(c.yymmdd), c.iso) << c.yymmdd;
}

}  // namespace
}  // namespace torvik2pat
