// The pieces of the command line's JSON: Shift-JIS texts of target files in
// UTF-8, and the header dates.
#include "cli/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace torvik2pat {
namespace {

TEST(JsonTextTest, ShiftJisBytes) {
  struct Case {
    std::string sjis;
    std::string json;  // without its quotes
  } cases[] = {
      {"12.3  ", "12.3"},
      {"\x92\x86\x8E\x52", "\xE4\xB8\xAD\xE5\xB1\xB1"},                                // 中山
      {" \xC4\xD8\xB9\xBC 1", " \xEF\xBE\x84\xEF\xBE\x98\xEF\xBD\xB9\xEF\xBD\xBC 1"},  // ﾄﾘｹｼ
      {"a\x1B[2Jb\x07\x7F\x01", "a\\u001b[2Jb\\u0007\\u007f\\u0001"},
      {"\"\\", "\\\"\\\\"},
      // Bytes without a meaning, a lone lead byte, a code without a
      // character: U+FFFD, their neighbours converted.
      {"\x82\xA0\xFF\x82\xA0", "\xE3\x81\x82\xEF\xBF\xBD\xE3\x81\x82"},
      {"\x82 x", "\xEF\xBF\xBD x"},
      {"\x85\x40\x82\xA0", "\xEF\xBF\xBD\xE3\x81\x82"},
      {"\x80\xA0\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string json = "[";
    AppendJsonText(c.sjis, &json);
    EXPECT_EQ(json, "[\"" + c.json + "\"") << c.sjis;
  }
}

}  // namespace
}  // namespace torvik2pat
