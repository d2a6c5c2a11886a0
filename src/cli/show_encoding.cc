/*
 * Walks a text once from left to right and appends it to the caller's buffer in a form fit for a
 * terminal or for JSON. The two Shift-JIS functions treat ASCII bytes one at a time and hand each
 * longer run to a converter through EndOfRun and AppendRun; they differ in the converter and in
 * what stands for a character that fails. The functions on locale text decode with mbrtowc, so
 * they depend on the LC_CTYPE locale set at the time.
 */
#include "cli/show_encoding.h"

#include <cwchar>

#include "base/sjis.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The end of the run of characters beyond ASCII that begins at `at`.
size_t EndOfRun(std::string_view sjis, size_t at) {
  // Steps by character, not by byte, because the second byte of a Shift-JIS character can be below
  // 0x80: in 0x83 0x5C it equals a backslash, and a search for the next ASCII byte would cut the
  // character in two.
  while (at < sjis.size() && static_cast<unsigned char>(sjis[at]) >= 0x80) {
    at += static_cast<size_t>(SjisCharLength(sjis, at));
  }
  return at;
}

// The converter from Shift-JIS to UTF-8, whatever the locale.
IconvConverter& Utf8Converter() {
  static IconvConverter converter("UTF-8", "CP932");
  return converter;
}

// Appends a run of characters beyond ASCII by `convert`, in one call; when
// that fails, character by character, and `unconverted` for each that does
// not convert.
template <typename Convert, typename Unconverted>
void AppendRun(std::string_view run, std::string* out, Convert convert, Unconverted unconverted) {
  // A convert that fails has to leave *out as it was, since the loop below starts again at the
  // first character of the run.
  if (convert(run, out)) return;
  ForEachSjisCharacter(run, [&](std::string_view character) {
    if (!IsWholeSjisCharacter(character) || !convert(character, out)) unconverted(character);
  });
}

// The length of the whole, shortest-form UTF-8 sequence of a scalar value
// at utf8[at] (its first byte 0x80 or more); 0 when there is none.
size_t Utf8SequenceLength(std::string_view utf8, size_t at) {
  const auto c = static_cast<unsigned char>(utf8[at]);
  size_t length = 0;
  unsigned int value = 0;
  unsigned int least = 0;
  // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong ones, and 0xF5
  // and up would pass U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, value = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, value = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, value = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > utf8.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: 0xE3 0x81 0x82 gives 0x3, 0xC1 and then 0x3042.
    value = (value << 6) | (next & 0x3F);
  }
  // Turns away overlong forms (0xE0 0x80 0x80 gives 0, below 0x800), surrogates, and 0xF4 0x90
  // 0x80 0x80, which gives 0x110000.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// An ASCII byte of a JSON string.
void AppendJsonAscii(unsigned char c, std::string* out) {
  if (c == '"' || c == '\\') {
    *out += '\\';
    *out += static_cast<char>(c);
  } else if (c < 0x20 || c == 0x7F) {
    constexpr char kHex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
    out->append(escape, sizeof escape);
  } else {
    *out += static_cast<char>(c);
  }
}

}  // namespace

void AppendHexByte(unsigned char c, std::string* out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const char escape[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
  out->append(escape, sizeof escape);
}

void AppendLocaleText(std::string_view sjis, std::string* out) {
  for (size_t at = 0; at < sjis.size();) {
    const auto c = static_cast<unsigned char>(sjis[at]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) {
        AppendHexByte(c, out);
      } else {
        *out += static_cast<char>(c);
      }
      ++at;
      continue;
    }
    const size_t end = EndOfRun(sjis, at);
    AppendRun(sjis.substr(at, end - at), out, AppendSjisRunAsLocale,
              [out](std::string_view character) {
                for (unsigned char byte : character) AppendHexByte(byte, out);
              });
    at = end;
  }
}

void AppendEscapedLocaleText(std::string_view text, std::string* out) {
  std::mbstate_t state{};
  for (size_t at = 0; at < text.size();) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    // An invalid byte, a sequence cut short or a null byte: the state is reset, as it may hold
    // part of a character, and one byte is escaped, so that decoding resumes at the next.
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
      state = {};
      AppendHexByte(static_cast<unsigned char>(text[at]), out);
      ++at;
      continue;
    }
    // Tests the decoded character, since bytes 0x80 to 0x9F also occur inside ordinary characters;
    // in UTF-8, U+0085 comes out as \xC2\x85.
    if (wide < 0x20 || (wide >= 0x7F && wide <= 0x9F)) {
      for (size_t i = 0; i < length; ++i) {
        AppendHexByte(static_cast<unsigned char>(text[at + i]), out);
      }
    } else {
      out->append(text, at, length);
    }
    at += length;
  }
}

size_t Columns(std::string_view text) {
  std::mbstate_t state{};
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
      state = {};
      ++columns;
      ++at;
      continue;
    }
    const int width = ::wcwidth(wide);
    // wcwidth gives -1 for a character that does not print; it counts as no column, where a byte
    // that does not decode counts as one.
    columns += width > 0 ? static_cast<size_t>(width) : 0;
    at += length;
  }
  return columns;
}

void AppendJsonString(std::string_view utf8, std::string* out) {
  *out += '"';
  for (size_t at = 0; at < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) {
      AppendJsonAscii(c, out);
      ++at;
    } else if (const size_t length = Utf8SequenceLength(utf8, at); length > 0) {
      out->append(utf8, at, length);
      at += length;
    } else {
      *out += kReplacement;
      ++at;
    }
  }
  *out += '"';
}

void AppendJsonSjisText(std::string_view sjis, std::string* out) {
  *out += '"';
  IconvConverter& converter = Utf8Converter();
  const auto convert = [&converter](std::string_view run, std::string* to) {
    return converter.ConvertAppending(run, to);
  };
  for (size_t at = 0; at < sjis.size();) {
    const auto c = static_cast<unsigned char>(sjis[at]);
    if (c < 0x80) {
      AppendJsonAscii(c, out);
      ++at;
      continue;
    }
    const size_t end = EndOfRun(sjis, at);
    // One U+FFFD stands for a whole failed character, even of two bytes, while AppendLocaleText
    // writes out each of its bytes.
    AppendRun(sjis.substr(at, end - at), out, convert,
              [out](std::string_view) { *out += kReplacement; });
    at = end;
  }
  *out += '"';
}

}  // namespace torvik2pat
