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

TEST(AsciiOfFullWidthTest, OneByteFormsOfFullWidthCharacters) {
  struct {
    const char* character;  // two bytes
    char ascii;
  } cases[] = {
      {"\x82\x4F", '0'},  // ０
      {"\x82\x58", '9'},  // ９
      {"\x82\x60", 'A'},  // Ａ
      {"\x82\x79", 'Z'},  // Ｚ
      {"\x82\x81", 'a'},  // ａ
      {"\x82\x9A", 'z'},  // ｚ
      {"\x81\x7B", '+'},  // ＋
      {"\x81\x7C", '-'},  // －
      {"\x81\x44", '.'},  // ．
      {"\x81\x40", ' '},  // the full-width blank
      // Next to the ranges, and other characters: no one-byte form.
      {"\x82\x4E", 0},
      {"\x82\x59", 0},
      {"\x82\x5F", 0},
      {"\x82\x7A", 0},
      {"\x82\x80", 0},
      {"\x82\x9B", 0},
      {"\x81\x43", 0},  // ，
      {"\x81\x45", 0},  // ・
      {"\x83\x4F", 0},  // グ
      {"\x92\x86", 0},  // 中
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiOfFullWidth(static_cast<unsigned char>(c.character[0]),
                               static_cast<unsigned char>(c.character[1])),
              c.ascii)
        << std::hex << (static_cast<unsigned>(static_cast<unsigned char>(c.character[0])) << 8 |
                        static_cast<unsigned char>(c.character[1]));
  }
}

}  // namespace
}  // namespace torvik2pat
