/*
 * Checks how terminal bytes become keys in several encodings, and how a key becomes the byte a
 * console program reads. Bytes go in through Feed, and Next is called until it has no key left;
 * its argument says whether more bytes may still come, which decides if an unfinished sequence
 * waits or is settled. Decode runs this loop and Describe turns the keys into short text, so that
 * a table row can state input and result as strings. The sequence tables run twice, with the bytes
 * fed at once and one by one, and both must agree.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace torvik2pat {
namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kAscii = "ANSI_X3.4-1968";
constexpr const char* kEucJp = "EUC-JP";
constexpr const char* kShiftJis = "SHIFT_JIS";
constexpr const char* kLatin1 = "ISO-8859-1";

// The keys in short: printable ASCII as itself, other characters as the hex
// of their Shift-JIS bytes, the rest in brackets.
std::string Describe(const std::vector<DecodedKey>& keys) {
  std::string text;
  for (const DecodedKey& key : keys) {
    if (!text.empty()) text += ' ';
    // There is no default: a kind without a case would leave only the separating space in the
    // text.
    switch (key.kind) {
      case KeyKind::kCharacter:
        // A valid character that Shift-JIS lacks is still a key, with empty bytes. Malformed input
        // gives no key at all, so the tables tell "[none]" from nothing.
        if (key.sjis.empty()) {
          text += "[none]";
        } else if (key.sjis.size() == 1 && key.sjis[0] > 0x20 && key.sjis[0] < 0x7F) {
          // Only 0x21 to 0x7E come here. A space goes to the hex branch as 20, so a blank in the
          // text always separates two keys.
          text += key.sjis;
        } else {
          for (char c : key.sjis) {
            char hex[3];
            // Without the cast a negative char would be widened to FFFFFF82 and cut to "FF" by the
            // buffer, which holds two digits and the final null.
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            text += hex;
          }
        }
        break;
      case KeyKind::kEnter:
        text += "[enter]";
        break;
      case KeyKind::kBackspace:
        text += "[bs]";
        break;
      case KeyKind::kInterrupt:
        text += "[ctrl-c]";
        break;
      case KeyKind::kControl:
        // Adding '@' (0x40) gives the usual caret letter: Tab, 0x09, becomes 0x49, "[^I]". Esc is
        // named apart because it would read "[^[]".
        text += key.sjis == "\x1B" ? "[esc]" : "[^" + std::string(1, key.sjis[0] + '@') + "]";
        break;
      case KeyKind::kUp:
        text += "[up]";
        break;
      case KeyKind::kDown:
        text += "[down]";
        break;
      case KeyKind::kLeft:
        text += "[left]";
        break;
      case KeyKind::kRight:
        text += "[right]";
        break;
      case KeyKind::kFunction:
        text += "[fn]";
        break;
      case KeyKind::kReport:
        // Reports are what the terminal sends on its own, such as cursor positions, focus changes
        // and paste marks. They are kept apart from keys so that nobody's answer contains them.
        text += "[report]";
        break;
    }
  }
  return text;
}

// Every key of the bytes, fed at once or one byte at a time; what waits at
// the end is decided as after a pause.
std::vector<DecodedKey> Decode(const char* codeset, const std::string& bytes, bool bytewise,
                               std::vector<TerminalKey> terminal_keys = {}) {
  KeyDecoder decoder(codeset, std::move(terminal_keys));
  std::vector<DecodedKey> keys;
  // One Feed may complete several keys or none, so Next is asked until it returns nothing.
  auto take = [&](bool more) {
    while (std::optional<DecodedKey> key = decoder.Next(more)) keys.push_back(*key);
  };
  if (bytewise) {
    for (char c : bytes) {
      // Taking keys after each byte makes the decoder face every possible cut, so a partial
      // character or sequence must survive from one Feed to the next.
      decoder.Feed(std::string(1, c));
      take(true);
    }
  } else {
    decoder.Feed(bytes);
    take(true);
  }
  // With no more bytes to come, a lone Esc becomes a key, while a cut character or a longer cut
  // sequence is dropped.
  take(false);
  EXPECT_FALSE(decoder.Waiting());
  return keys;
}

struct Case {
  const char* name;
  const char* codeset;
  // Some literals are split, as in "\x82" "1224\r", because a hex escape takes in every hex digit
  // that follows it.
  std::string bytes;
  std::string keys;
};

// clang-format off
const Case kCases[] = {
    {"Digits and Enter", kUtf8, "1224\r", "1 2 2 4 [enter]"},
    {"Line feed is Enter", kUtf8, "\n", "[enter]"},
    {"Editing and control keys", kUtf8, "\x7f\b\x03\t", "[bs] [bs] [ctrl-c] [^I]"},
    {"Full-width digit", kUtf8, "\xEF\xBC\x91", "8250"},
    {"Half-width katakana", kUtf8, "\xEF\xBD\xB1", "B1"},
    {"Backslash stays ASCII", kUtf8, "\\~", "\\ ~"},
    {"No Shift-JIS form", kUtf8, "\xC3\xA9", "[none]"},
    {"Lone Shift-JIS lead byte", kUtf8, "\x82" "1224\r", "1 2 2 4 [enter]"},
    {"Character cut short", kUtf8, "\xE3\x81" "1\r", "1 [enter]"},
    {"Overlong form", kUtf8, "\xC0\x80\xE0\x80\x80" "1", "1"},
    {"Surrogate", kUtf8, "\xED\xA0\x80" "1", "1"},
    {"Past U+10FFFF", kUtf8, "\xF4\x90\x80\x80\xF5" "1", "1"},
    {"Incomplete at the end", kUtf8, "1\xF0\x9F\x98", "1"},
    {"Enter ends a broken character", kUtf8, "\xE3\r", "[enter]"},
    {"Unknown byte under C", kAscii, "\xE9" "1224\r", "1 2 2 4 [enter]"},
    {"UTF-8 under C", kAscii, "\xEF\xBC\x91" "1", "1"},
    {"EUC-JP full-width digit", kEucJp, "\xA3\xB1", "8250"},
    {"EUC-JP half-width katakana", kEucJp, "\x8E\xB1", "B1"},
    {"EUC-JP supplementary kanji", kEucJp, "\x8F\xB0\xA1", "[none]"},
    {"EUC-JP broken", kEucJp, "\xA3" "1\x8E\xE0" "2\x80" "3", "1 2 3"},
    {"Shift-JIS as it is", kShiftJis, "\x82\x50\xB1\x81\x5C", "8250 B1 815C"},
    {"Shift-JIS broken", kShiftJis, "\x82\x1B[A\xA0\xFD" "1", "[up] 1"},
    {"Latin-1 without a Shift-JIS form", kLatin1, "\xE9" "1", "[none] 1"},
    {"Cursor key inside an answer", kUtf8, "12\x1B[A24\r", "1 2 [up] 2 4 [enter]"},
    {"Every arrow, with modifiers", kUtf8, "\x1B[B\x1B[1;5C\x1B[D", "[down] [right] [left]"},
    {"Home, End, Delete, F5", kUtf8, "\x1B[H\x1B[F\x1B[3~\x1B[15~", "[fn] [fn] [fn] [fn]"},
    {"Bracketed paste", kUtf8, "\x1B[200~12\x1B[201~", "[report] 1 2 [report]"},
    {"Cursor position report", kUtf8, "1\x1B[12;40R" "2", "1 [report] 2"},
    {"Device attributes", kUtf8, "\x1B[?64;1;22c\x1B[>1;10;0c", "[report] [report]"},
    {"Focus in and out", kUtf8, "\x1B[I\x1B[O", "[report] [report]"},
    {"Application cursor and F1", kUtf8, "\x1BOA\x1BOP", "[up] [fn]"},
    {"Application keypad", kUtf8, "\x1BOq\x1BOy\x1BOM", "1 9 [enter]"},
    {"Esc alone", kUtf8, "\x1B", "[esc]"},
    {"Esc then a key (Alt)", kUtf8, "\x1Bx", "[esc] x"},
    {"Esc before a sequence", kUtf8, "\x1B\x1B[A", "[esc] [up]"},
    {"Sequence broken by Enter", kUtf8, "\x1B[12\r", "[enter]"},
    {"Sequence broken by a character", kUtf8, "\x1BO\xEF\xBC\x91", "8250"},
    {"Sequence cut short", kUtf8, "1\x1B[12", "1"},
};
// clang-format on

TEST(KeyDecoderTest, Sequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(Decode(c.codeset, c.bytes, false)), c.keys);
    EXPECT_EQ(Describe(Decode(c.codeset, c.bytes, true)), c.keys) << "byte by byte";
  }
}

// Sequences from the terminal's description add to the built-in ones. A longer built-in sequence
// still wins over a described beginning: ESC [1;2 is a function key only if nothing follows, and
// with an A after it is Up.
TEST(KeyDecoderTest, TerminalDescriptionKeys) {
  // The Linux console's F1, a terminal whose Up key is no CSI sequence, and
  // a key that only begins one.
  const std::vector<TerminalKey> keys = {{"\x1B[[A", KeyKind::kFunction},
                                         {"\x1B[[B", KeyKind::kFunction},
                                         {"\x1BXu", KeyKind::kUp},
                                         {"\x1B[1;2", KeyKind::kFunction},
                                         {"\x7F", KeyKind::kFunction}};
  struct Case {
    std::string bytes;
    std::string keys;
  } const cases[] = {
      {"1\x1B[[A2", "1 [fn] 2"},
      {"\x1BXu", "[up]"},
      {"\x1BX", "[esc] X"},
      {"\x1B[[", "[fn]"},
      {"\x1B[1;2", "[fn]"},
      {"\x1B[1;2A", "[up]"},
      // The ones it lacks still come whole.
      {"\x1B[A\x1B[5~", "[up] [fn]"},
      // Single bytes keep their meaning.
      {"\x7F", "[bs]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Describe(Decode(kUtf8, c.bytes, false, keys)), c.keys);
    EXPECT_EQ(Describe(Decode(kUtf8, c.bytes, true, keys)), c.keys) << "byte by byte";
  }
  // Without the description, the tail of F1 would be typed.
  EXPECT_EQ(Describe(Decode(kUtf8, "\x1B[[A", false)), "[fn] A");
}

TEST(KeyDecoderTest, WaitsForTheRestThenDecidesAfterAPause) {
  KeyDecoder decoder(kUtf8, {});
  // These are the first two bytes of a three-byte character: it waits while more may come, and the
  // pause drops it without a key.
  decoder.Feed("\xE3\x81");
  EXPECT_EQ(decoder.Next(true), std::nullopt);
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(decoder.Next(false), std::nullopt);
  EXPECT_FALSE(decoder.Waiting());
  // Nothing of the dropped bytes reaches the next key.
  decoder.Feed("1");
  EXPECT_EQ(Describe({*decoder.Next(true)}), "1");

  // Esc may begin a sequence, so it waits too, but unlike the cut character it becomes a key of
  // its own after the pause.
  decoder.Feed("\x1B");
  EXPECT_EQ(decoder.Next(true), std::nullopt);
  EXPECT_EQ(Describe({*decoder.Next(false)}), "[esc]");
  EXPECT_FALSE(decoder.Waiting());
}

// Different spellings of a codeset name must lead to one encoding, as "utf8" and "UTF-8" do.
TEST(KeyDecoderTest, EncodingOfCodeset) {
  struct Case {
    const char* codeset;
    KeyEncoding encoding;
  } const cases[] = {{"UTF-8", KeyEncoding::kUtf8},           {"utf8", KeyEncoding::kUtf8},
                     {"EUC-JP", KeyEncoding::kEucJp},         {"eucJP", KeyEncoding::kEucJp},
                     {"SHIFT_JIS", KeyEncoding::kShiftJis},   {"CP932", KeyEncoding::kShiftJis},
                     {"ANSI_X3.4-1968", KeyEncoding::kAscii}, {"", KeyEncoding::kAscii},
                     {"ISO-8859-1", KeyEncoding::kSingleByte}};
  for (const Case& c : cases) EXPECT_EQ(EncodingOfCodeset(c.codeset), c.encoding) << c.codeset;
}

// A key gives at most one byte. A full-width ０ gives only its lead byte 0x82, and the arrows take
// 0x1C to 0x1F.
TEST(KeyDecoderTest, ConsoleKeyByte) {
  struct Case {
    DecodedKey key;
    // No value means that the key sends nothing, which differs from the NUL byte of a function
    // key. NUL is built as string(1, '\0') because a literal would end before it.
    std::optional<std::string> byte;
  };
  const Case cases[] = {
      {{KeyKind::kCharacter, "0"}, "0"},
      {{KeyKind::kCharacter, "\x82\x4F"}, "\x82"},  // ０
      {{KeyKind::kCharacter, ""}, std::string(1, '\0')},
      {{KeyKind::kEnter, ""}, "\r"},
      {{KeyKind::kBackspace, ""}, "\b"},
      {{KeyKind::kControl, "\x1B"}, "\x1B"},
      {{KeyKind::kRight, ""}, "\x1C"},
      {{KeyKind::kLeft, ""}, "\x1D"},
      {{KeyKind::kUp, ""}, "\x1E"},
      {{KeyKind::kDown, ""}, "\x1F"},
      {{KeyKind::kFunction, ""}, std::string(1, '\0')},
      {{KeyKind::kInterrupt, ""}, std::nullopt},
      {{KeyKind::kReport, ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleKeyByte(c.key), c.byte) << static_cast<int>(c.key.kind) << " " << c.key.sjis;
  }
}

}  // namespace
}  // namespace torvik2pat
