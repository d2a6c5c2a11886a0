#include "base/sjis.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "support/utf8_locale.h"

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

// A run of any length in one conversion; nothing for a run with a byte that
// does not convert.
TEST(IconvConverterTest, ConvertsARunOfAnyLength) {
  IconvConverter converter("UTF-8", "CP932");
  ASSERT_TRUE(converter.ok());
  std::string run;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    run += "\xC4\xD8\xB9\xBC\x82\xA0";  // ﾄﾘｹｼあ
    expected += "\xEF\xBE\x84\xEF\xBE\x98\xEF\xBD\xB9\xEF\xBD\xBC\xE3\x81\x82";
  }
  EXPECT_EQ(converter.Convert(run), expected);
  EXPECT_EQ(converter.Convert("\x82\xA0\x85\x40"), std::nullopt);  // no 0x8540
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
        << std::hex
        << (static_cast<unsigned>(static_cast<unsigned char>(c.character[0])) << 8 |
            static_cast<unsigned char>(c.character[1]));
  }
}

TEST(ClassifyTextEncodingTest, Utf8OnlyWhenEveryHighByteIsInAWholeSequence) {
  struct {
    std::string text;
    TextEncoding encoding;
  } cases[] = {
      {"", TextEncoding::kAscii},
      {"  -1-  09:10", TextEncoding::kAscii},
      {"\xE4\xB8\xAD\xE5\xB1\xB1 5", TextEncoding::kUtf8},  // 中山 in UTF-8
      {"\xEF\xBC\x91", TextEncoding::kUtf8},                // １
      {"\xC3\xA9", TextEncoding::kUtf8},
      {"\x92\x86\x8E\x52", TextEncoding::kOther},      // 中山 in Shift-JIS
      {"\xB1\xB2", TextEncoding::kOther},              // half-width kana
      {"\xE4\xB8\xAD\xE5\xB1", TextEncoding::kOther},  // cut inside a character
      {"\xE4\xB8\xAD\x92\x86", TextEncoding::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyTextEncoding(c.text), c.encoding) << c.text;
}

TEST(WholeUtf8Test, EachByteOutsideAWholeShortestSequenceReplaced) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct {
    std::string text;
    std::string utf8;
  } cases[] = {
      {"in/nif1224.jra", "in/nif1224.jra"},
      {"\xE4\xB8\xAD\xF0\x9F\x8F\x87", "\xE4\xB8\xAD\xF0\x9F\x8F\x87"},  // 中 and U+1F3C7
      {"\x92\x86", r + r},                                               // Shift-JIS
      {"\xE4\xB8", r + r},                                               // cut inside a character
      {"\xC0\xAF", r + r},                                               // an overlong "/"
      {"\xE0\x80\xAF", r + r + r},                                       // the same in three bytes
      {"\xED\xA0\x80", r + r + r},                                       // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},                               // above U+10FFFF
      {"a\xFF\xC3\xA9", "a" + r + "\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeUtf8(c.text), c.utf8) << c.text;
}

class ShownTextTest : public Utf8LocaleTest {};

TEST_F(ShownTextTest, SjisControlAndUndecodableBytesEscaped) {
  struct {
    std::string sjis;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"abc 12.5", "abc 12.5"},
      {"\x92\x86\x8E\x52", "\xE4\xB8\xAD\xE5\xB1\xB1"},  // 中山
      {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},          // ｱｲ
      {"\x1B[2J\x07", "\\x1B[2J\\x07"},
      {"\x1B]0;x\x07", "\\x1B]0;x\\x07"},
      {"a\tb\r\n\x7F", "a\\x09b\\x0D\\x0A\\x7F"},
      {std::string("\0", 1), "\\x00"},
      {"\x80\xA0\xFD\xFE\xFF", "\\x80\\xA0\\xFD\\xFE\\xFF"},
      {"\x92\x86\x1B\x8E\x52", "\xE4\xB8\xAD\\x1B\xE5\xB1\xB1"},
      {"\x92", "\\x92"},                               // a lead byte at the end
      {"\x92\x1B", "\\x92\\x1B"},                      // a lead byte before a control
      {"\x85\x40\x92\x86", "\\x85\\x40\xE4\xB8\xAD"},  // no character at 0x8540
      {"\\x41", "\\x41"},
  };
  for (const auto& c : cases) EXPECT_EQ(SjisToShownText(c.sjis), c.shown) << c.sjis;
}

TEST_F(ShownTextTest, LocaleControlAndUndecodableBytesEscaped) {
  struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"in/nif1224.jra", "in/nif1224.jra"},
      {"\xE4\xB8\xAD\xE5\xB1\xB1.jra", "\xE4\xB8\xAD\xE5\xB1\xB1.jra"},
      {"a\x1B[2Jb", "a\\x1B[2Jb"},
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},  // U+009B, the one-byte CSI
      {"\xFF.jra", "\\xFF.jra"},
      {"\xE4\xB8", "\\xE4\\xB8"},  // cut inside a character
      {"\x92\x86", "\\x92\\x86"},  // Shift-JIS is no UTF-8
      {"a\nb\x7F", "a\\x0Ab\\x7F"},
      {"\xF8\xA2\x8F\x9F\x97", "\\xF8\\xA2\\x8F\\x9F\\x97"},  // a five-byte form
      {"\xC0\xAF", "\\xC0\\xAF"},                             // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                    // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleToShownText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace torvik2pat
