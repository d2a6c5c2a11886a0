// Shift-JIS (code page 932) byte rules, and conversion of Shift-JIS text to
// the encoding of the user's locale (through iconv) for screens and
// messages. Nothing here raises errors.
#ifndef TORVIK2PAT_BASE_SJIS_H_
#define TORVIK2PAT_BASE_SJIS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

// True for the first byte of a two-byte character: 0x81-0x9F and 0xE0-0xFC.
bool IsSjisLeadByte(unsigned char byte);

// True for a byte that can follow a lead byte: 0x40-0x7E and 0x80-0xFC.
bool IsSjisTrailByte(unsigned char byte);

// The byte length of the character that begins at text[position]: 2 for a
// lead byte followed by a trail byte, otherwise 1; 0 past the end.
int SjisCharLength(std::string_view text, size_t position);

// Calls visit(character) with each character of the text in turn: its one
// or two bytes, as SjisCharLength cuts them.
template <typename Visit>
void ForEachSjisCharacter(std::string_view text, Visit visit) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = static_cast<size_t>(SjisCharLength(text, at));
    visit(text.substr(at, length));
    at += length;
  }
}

// The byte length of the last character of a text, reading it from its start
// (a trail byte alone cannot tell whether it ends a two-byte character); 0
// for an empty text.
int LastSjisCharLength(std::string_view text);

// The longest start of `text` of at most `width` bytes that does not end
// inside a two-byte character.
std::string_view CutAtCharBoundary(std::string_view text, size_t width);

// True when the bytes are one whole character: one byte that is no lead
// byte, or a lead byte and a trail byte.
bool IsWholeSjisCharacter(std::string_view character);

// The one-byte form of a full-width character, given its two bytes: "０"-"９"
// give '0'-'9', "Ａ"-"Ｚ" 'A'-'Z', "ａ"-"ｚ" 'a'-'z', "＋" '+', "－" '-', "．"
// '.' and the full-width blank "　" ' '; any other character gives 0.
char AsciiOfFullWidth(unsigned char lead, unsigned char trail);

// An iconv descriptor from one encoding to another, opened once and closed
// with the object.
class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool ok() const;
  // Converts all of `in`; nothing when any of it cannot be converted.
  std::optional<std::string> Convert(std::string_view in);

 private:
  void* cd_;  // an iconv_t
};

// One character in the encoding of the current locale (LC_CTYPE), e.g.
// UTF-8; nothing when it cannot be converted.
std::optional<std::string> SjisToLocale(std::string_view character);

// The length of the whole, shortest-form UTF-8 sequence of a Unicode scalar
// value (no surrogate, at most U+10FFFF) that begins at text[at], storing
// the value in *value; 0 when none begins there.
size_t Utf8CharLength(std::string_view text, size_t at, char32_t* value);

// The text as UTF-8 for an output that must be UTF-8 (JSON, CSV): each
// byte that is not part of a whole sequence of Utf8CharLength as U+FFFD.
std::string WholeUtf8(std::string_view text);

enum class TextEncoding {
  kAscii,  // no byte of 0x80 or above
  kUtf8,   // every such byte in a whole UTF-8 sequence of two bytes or more
  kOther,  // a byte of 0x80 or above that is not (Shift-JIS, say)
};

// Which of them the text is. Shift-JIS text of Japanese characters is
// hardly ever whole UTF-8.
TextEncoding ClassifyTextEncoding(std::string_view text);

// "\x1B": how text output shows a byte it does not pass on.
std::string EscapedByte(unsigned char byte);

// Shift-JIS text from a source or a target file in the encoding of the
// current locale, safe to print on a terminal: a control byte (below 0x20,
// or 0x7F), a byte without a Shift-JIS meaning, and each byte of a character
// the locale cannot show, as EscapedByte; other ASCII as it is.
std::string SjisToShownText(std::string_view sjis);

// Text in the encoding of the current locale (a path the user gave, a name
// from a folder) safe to print on a terminal: a byte that does not decode in
// the locale and each byte of a control character (below 0x20, 0x7F, and
// U+0080 to U+009F) as EscapedByte; the rest as it is.
std::string LocaleToShownText(std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_SJIS_H_
