// Keys from the bytes a terminal sends, decoded in the encoding of the
// user's locale. Characters come out as their Shift-JIS bytes; escape
// sequences (the terminal description's keys, and any complete CSI or SS3
// sequence) come out whole, never as characters. A byte that cannot
// continue a character or a sequence drops what came before it and starts
// afresh, so no key behind a broken sequence is lost. No terminal access
// here: the bytes are fed in by the caller.
#ifndef TORVIK2PAT_CONSOLE_KEY_DECODER_H_
#define TORVIK2PAT_CONSOLE_KEY_DECODER_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

class IconvConverter;

enum class KeyKind {
  kCharacter,  // a character; `sjis` holds its Shift-JIS bytes, empty when it has none
  kEnter,      // CR, LF, keypad Enter
  kBackspace,  // BS, DEL, the terminal's Backspace key
  kInterrupt,  // Ctrl-C
  kControl,    // any other control byte, `sjis` holding it; ESC alone is the Esc key
  kUp,
  kDown,
  kLeft,
  kRight,
  kFunction,  // any other key that arrives as an escape sequence
  kReport,    // no key: an answer of the terminal or a bracketed paste marker
};

struct DecodedKey {
  KeyKind kind = KeyKind::kCharacter;
  std::string sjis;
  bool operator==(const DecodedKey&) const = default;
};

// The key as the console's ReadKey gives it, one byte: the first of its
// Shift-JIS form (a full-width "０" gives 0x82; 0x00 for a key without
// one), 0x0D for Enter, 0x08 for Backspace, 0x1C-0x1F for right, left, up,
// down, a control key's own byte, 0x00 for another function key. Nothing
// for what is no key (an answer of the terminal) and for Ctrl-C, which the
// caller handles.
std::optional<std::string> ConsoleKeyByte(const DecodedKey& key);

// A key as the terminal description spells it (only sequences that begin
// with ESC are of use; single control bytes are decoded anyway).
struct TerminalKey {
  std::string sequence;
  KeyKind kind = KeyKind::kFunction;
};

// How a locale's character set (as nl_langinfo(CODESET) names it) builds
// its characters from bytes.
enum class KeyEncoding {
  kAscii,       // bytes from 0x80 on are no characters (the C locale)
  kUtf8,        // one to four bytes
  kEucJp,       // 0x8E + one byte, 0x8F + two, or two bytes of 0xA1-0xFE
  kShiftJis,    // a lead byte and a trail byte, or one byte
  kSingleByte,  // every byte a character (ISO-8859-1 and the like)
};
KeyEncoding EncodingOfCodeset(std::string_view codeset);

class KeyDecoder {
 public:
  // `codeset`: the character set the terminal sends, as nl_langinfo(CODESET)
  // names it; `terminal_keys`: the keys of the terminal description.
  KeyDecoder(std::string_view codeset, std::vector<TerminalKey> terminal_keys);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Bytes as they arrived from the terminal.
  void Feed(std::string_view bytes);
  // The next key of the bytes fed, dropping on the way the bytes that make
  // none. With more_may_come, bytes that may begin a longer character or
  // sequence are kept for a later call (nothing is returned); without it
  // they are decided as they stand: ESC alone is the Esc key, anything
  // incomplete is dropped. Nothing when no key is left.
  std::optional<DecodedKey> Next(bool more_may_come);
  // True when bytes wait for the rest of their character or sequence.
  bool Waiting() const { return !pending_.empty(); }

 private:
  // The outcome at the front of pending_: `used` bytes to take away (0:
  // more are needed) and the key they make (none: they are dropped).
  struct Step {
    size_t used = 0;
    std::optional<DecodedKey> key;
  };
  Step DecodeFront(bool more_may_come);
  Step DecodeCharacter(bool more_may_come);
  Step DecodeEscape(bool more_may_come) const;
  DecodedKey CharacterKey(std::string_view bytes);

  KeyEncoding encoding_;
  std::vector<TerminalKey> terminal_keys_;
  std::unique_ptr<IconvConverter> to_sjis_;  // none for Shift-JIS and ASCII
  std::string pending_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_KEY_DECODER_H_
