#include "base/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace torvik2pat {
namespace {

TEST(CutAtCharBoundaryTest, NeverEndsInsideATwoByteCharacter) {
  const std::string kyo = "\x8B\x9E";  // 京
  struct {
    std::string text;
    size_t width;
    std::string expected;
  } cases[] = {
      {"", 3, ""},
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 3, "abc"},
      {"abc", 10, "abc"},
      {kyo + "x", 1, ""},
      {kyo + "x", 2, kyo},
      {"x" + kyo, 2, "x"},
      {"x" + kyo, 3, "x" + kyo},
      {kyo + kyo + kyo, 5, kyo + kyo},
      // Lead bytes 0xE0-0xFC too: "\xE0\x40".
      {"\xE0\x40y", 1, ""},
      {"\xFC\xFCy", 2, "\xFC\xFC"},
      // Half-width katakana are one byte each: "ﾄﾘ".
      {"\xC4\xD8", 1, "\xC4"},
      // A lead byte not followed by a trail byte is one byte by itself.
      {"\x82\x7F", 1, "\x82"},
      {"\x82\x0D", 1, "\x82"},
      {"ab\x82", 3, "ab\x82"},
      // 0x80 and 0xFC are trail bytes.
      {"\x82\x80z", 1, ""},
      {"\x82\x80z", 2, "\x82\x80"},
      // Read from the start: 0x82 0x82 is one character, so the cut after it
      // is at byte 2 although 0x82 0x4F would also be one.
      {"\x82\x82\x4F", 2, "\x82\x82"},
      {"\x82\x82\x4F", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutAtCharBoundary(c.text, c.width), c.expected) << c.text << " " << c.width;
  }
}

// A run of any length in one conversion; a run that does not convert leaves
// the text as it was.
TEST(IconvConverterTest, ConvertsARunOfAnyLengthAppending) {
  IconvConverter converter("UTF-8", "CP932");
  ASSERT_TRUE(converter.ok());
  std::string out = "x";
  std::string run;
  std::string expected = "x";
  for (int i = 0; i < 40; ++i) {
    run += "\xC4\xD8\xB9\xBC\x82\xA0";  // ﾄﾘｹｼあ
    expected += "\xEF\xBE\x84\xEF\xBE\x98\xEF\xBD\xB9\xEF\xBD\xBC\xE3\x81\x82";
  }
  EXPECT_TRUE(converter.ConvertAppending(run, &out));
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(converter.ConvertAppending("\x82\xA0\x85\x40", &out));  // no 0x8540
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(converter.ConvertAppending("", &out));
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace torvik2pat
