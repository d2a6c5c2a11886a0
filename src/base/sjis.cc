/*
 * Splits Shift-JIS and UTF-8 text into characters and turns text into a form a terminal can show.
 * SjisCharLength decides where a Shift-JIS character ends, and walks over such text go forward
 * from its start, since a trail byte may look like a lead byte or ASCII. Conversions to the locale
 * go through one kept converter, reopened when the locale's character set changes. In the two
 * functions for shown text, bytes that cannot be shown come out escaped.
 */
#include "base/sjis.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <utility>

#include "base/locale.h"

namespace torvik2pat {

bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsSjisTrailByte(unsigned char byte) {
  // The range takes in ASCII such as 0x41 and 0x5C, so a byte found by searching may be the second
  // half of a character.
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

int SjisCharLength(std::string_view text, size_t position) {
  if (position >= text.size()) return 0;
  // A lead byte at the end, or before a byte that cannot trail, counts as one byte, so a walk over
  // the text always moves on.
  if (position + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[position])) &&
      IsSjisTrailByte(static_cast<unsigned char>(text[position + 1]))) {
    return 2;
  }
  return 1;
}

char AsciiOfFullWidth(unsigned char lead, unsigned char trail) {
  const unsigned code = (static_cast<unsigned>(lead) << 8) | trail;
  // Digits and letters lie in the same order as in ASCII: 82 50 is 0x8250, one past 0x824F, and
  // gives '1'.
  if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
  switch (code) {
    case 0x8140:
      return ' ';
    case 0x817B:
      return '+';
    case 0x817C:
      return '-';
    case 0x8144:
      return '.';
  }
  return 0;
}

int LastSjisCharLength(std::string_view text) {
  int length = 0;
  for (size_t i = 0; i < text.size(); i += static_cast<size_t>(length)) {
    length = SjisCharLength(text, i);
  }
  return length;
}

std::string_view CutAtCharBoundary(std::string_view text, size_t width) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + static_cast<size_t>(SjisCharLength(text, end));
    // With two two-byte characters and a width of 3, the second would end at 4, so 2 bytes are
    // kept.
    if (next > width) break;
    end = next;
  }
  return text.substr(0, end);
}

bool IsWholeSjisCharacter(std::string_view character) {
  if (character.size() == 1) return !IsSjisLeadByte(static_cast<unsigned char>(character[0]));
  return character.size() == 2 && IsSjisLeadByte(static_cast<unsigned char>(character[0])) &&
         IsSjisTrailByte(static_cast<unsigned char>(character[1]));
}

namespace {

// One converter from Shift-JIS for as long as the locale's encoding stays the
// same.
IconvConverter& ConverterToLocale() {
  static std::string codeset;
  static std::unique_ptr<IconvConverter> converter;
  std::string now = LocaleCodeset();
  if (converter == nullptr || codeset != now) {
    // The new converter replaces the old one, so a reference returned earlier is good only until
    // the character set changes.
    codeset = std::move(now);
    converter = std::make_unique<IconvConverter>(codeset.c_str(), "CP932");
  }
  return *converter;
}

void AppendEscaped(std::string_view bytes, std::string& out) {
  for (const char c : bytes) out += EscapedByte(static_cast<unsigned char>(c));
}

}  // namespace

std::optional<std::string> SjisToLocale(std::string_view character) {
  // A lone lead byte or several characters are turned away here, so the converter gets exactly one
  // whole character.
  if (!IsWholeSjisCharacter(character)) return std::nullopt;
  return ConverterToLocale().Convert(character);
}

size_t Utf8CharLength(std::string_view text, size_t at, char32_t* value) {
  if (at >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  char32_t least = 0;
  char32_t v = 0;
  if (c < 0x80) {
    length = 1, v = c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    length = 2, v = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, v = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, v = c & 0x07, least = 0x10000;
  } else {
    // 80 to C1 and F5 to FF: a continuation byte, the start of a two-byte form longer than needed,
    // or a value above U+10FFFF.
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E3 81 82 goes 3, 0xC1, 0x3042.
    v = (v << 6) | (next & 0x3F);
  }
  // E0 80 80 falls below `least`, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000;
  // *value stays untouched for these.
  if (v < least || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *value = v;
  return length;
}

std::string WholeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    char32_t value = 0;
    const size_t length = Utf8CharLength(text, at, &value);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

TextEncoding ClassifyTextEncoding(std::string_view text) {
  TextEncoding found = TextEncoding::kAscii;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t value = 0;
    const size_t length = Utf8CharLength(text, at, &value);
    // One bad byte settles it, even after whole sequences.
    if (length == 0) return TextEncoding::kOther;
    found = TextEncoding::kUtf8;
    at += length;
  }
  return found;
}

std::string EscapedByte(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

namespace {

// Whether every byte is printable ASCII: text that shows as it is.
bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    // char may be signed or not: a byte of 0x80 or above is negative and meets the first test, or
    // else meets the second.
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string SjisToShownText(std::string_view sjis) {
  if (IsPrintableAscii(sjis)) return std::string(sjis);
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  // A run of whole Shift-JIS characters goes through the converter in one
  // call; a run it refuses, character by character.
  size_t run_start = 0;
  size_t run_end = 0;
  const auto flush_run = [&] {
    if (run_end == run_start) return;
    const std::string_view run = sjis.substr(run_start, run_end - run_start);
    if (std::optional<std::string> local = ConverterToLocale().Convert(run)) {
      out += *local;
    } else {
      ForEachSjisCharacter(run, [&](std::string_view character) {
        if (std::optional<std::string> one = ConverterToLocale().Convert(character)) {
          out += *one;
        } else {
          AppendEscaped(character, out);
        }
      });
    }
  };
  for (size_t at = 0; at < sjis.size();) {
    const size_t length = static_cast<size_t>(SjisCharLength(sjis, at));
    const std::string_view character = sjis.substr(at, length);
    const auto first = static_cast<unsigned char>(character[0]);
    // ASCII never joins a run, so a printable byte such as 0x5C is copied unchanged, whatever the
    // converter would make of it.
    if (first >= 0x80 && IsWholeSjisCharacter(character)) {
      run_end = at + length;
    } else {
      // The waiting run comes earlier in the text, so it is written before this character, and
      // only then are its bounds moved.
      flush_run();
      run_start = run_end = at + length;
      if (first >= 0x20 && first < 0x7F) {
        out += character;
      } else {
        AppendEscaped(character, out);
      }
    }
    at += length;
  }
  flush_run();
  return out;
}

std::string LocaleToShownText(std::string_view text) {
  if (IsPrintableAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // UTF-8 by its strict rules (the C library takes longer forms too).
  const bool utf8 = LocaleCodeset() == "UTF-8";
  std::mbstate_t state{};
  for (size_t at = 0; at < text.size();) {
    const auto first = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    char32_t value = 0;
    if (utf8) {
      length = Utf8CharLength(text, at, &value);
    } else if (first < 0x80) {
      // A null byte is taken here; mbrtowc would return 0 for it, which below means a failure.
      length = 1, value = first;
    } else {
      wchar_t wide = 0;
      length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
      if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
        // A failed or cut-off call leaves a state that cannot be carried on, so decoding starts
        // afresh at the next byte.
        state = {};
        length = 0;
      }
      value = static_cast<char32_t>(wide);
    }
    if (length == 0) {
      out += EscapedByte(first);
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    const bool control = value < 0x20 || (value >= 0x7F && value <= 0x9F) ||
                         (value > 0x9F && std::iswcntrl(static_cast<wint_t>(value)));
    if (control) {
      // Line breaks and tabs are escaped as well: a newline comes out as \x0A.
      AppendEscaped(character, out);
    } else {
      out += character;
    }
    at += length;
  }
  return out;
}

}  // namespace torvik2pat
