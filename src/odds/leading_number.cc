#include "odds/leading_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/sjis.h"

namespace torvik2pat {
namespace {

// Stands for any character that cannot be part of a number.
constexpr char kStop = '\0';

// The text as a stream of one-byte characters: full-width forms of one-byte
// characters are taken as those, upper case, blanks skipped, anything else
// that cannot be part of a number (a kanji, half-width katakana, a comma,
// the end of the text) as kStop.
class CharStream {
 public:
  explicit CharStream(std::string_view text) : text_(text) {}

  // The next character that is not a blank, without taking it.
  char Peek() {
    for (;;) {
      Decode();
      if (current_ != ' ') return current_;
      pos_ += width_;
    }
  }
  void Take() { pos_ += width_; }

 private:
  void Decode() {
    width_ = 1;
    if (pos_ >= text_.size()) {
      current_ = kStop;
      width_ = 0;
      return;
    }
    auto b = static_cast<unsigned char>(text_[pos_]);
    if (b < 0x80) {
      char c = static_cast<char>(b);
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      current_ = (c == ',' || c == kStop) ? kStop : c;
      if (c == ',') width_ = 0;  // a comma ends the text for good
      return;
    }
    if (!IsSjisLeadByte(b) || pos_ + 1 >= text_.size()) {
      current_ = kStop;
      width_ = 0;
      return;
    }
    width_ = 2;
    const char ascii = AsciiOfFullWidth(b, static_cast<unsigned char>(text_[pos_ + 1]));
    if (ascii == 0) {
      current_ = kStop;
      width_ = 0;
    } else {
      current_ = (ascii >= 'a' && ascii <= 'z') ? static_cast<char>(ascii - 'a' + 'A') : ascii;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t width_ = 0;
  char current_ = kStop;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int base) {
  int v = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
  return v < base ? v : -1;
}

// "&H1F", "&O17", "&17": a 16-bit integer as BASIC reads it.
float ReadBasedInteger(CharStream& in) {
  int base = 8;
  if (in.Peek() == 'H') {
    base = 16;
    in.Take();
  } else if (in.Peek() == 'O') {
    in.Take();
  }
  long value = 0;
  for (int d; (d = DigitValue(in.Peek(), base)) >= 0; in.Take()) {
    value = value * base + d;
    if (value > 0xFFFF) throw RunError(kOverflow);
  }
  return static_cast<float>(value > 0x7FFF ? value - 0x10000 : value);
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The decimal value of `mantissa` x 10^exponent rounded to the nearest
// double: both factors are exact doubles (at most 15 digits, |exponent| at
// most 22), so one multiplication or division rounds the exact value.
double ExactDecimal(std::uint64_t mantissa, long exponent) {
  // Below 10^15, so the signed conversion (one instruction; the unsigned one
  // is several) gives the same double.
  const auto m = static_cast<double>(static_cast<std::int64_t>(mantissa));
  return exponent < 0 ? m / kPowersOfTen[-exponent] : m * kPowersOfTen[exponent];
}

// The fields odds files hold: spaces, an optional sign, digits with at most
// one point, then the end of the text or a half-width katakana character
// (the scratch mark). Read without decoding; nothing for any other text,
// which the general rule reads.
std::optional<float> ReadPlainField(std::string_view text) {
  const size_t size = text.size();
  size_t at = 0;
  while (at < size && text[at] == ' ') ++at;
  bool negative = false;
  if (at < size && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::uint64_t mantissa = 0;
  int significant = 0;
  long exponent = 0;
  bool point = false;
  for (; at < size; ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      if (mantissa != 0 || c != '0') {
        if (++significant > 15) return std::nullopt;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      }
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c != ' ') {
      break;
    }
  }
  if (at < size) {
    // What cannot go on with the number ends it as it would end the full
    // rule: a half-width katakana byte, or a one-byte character that is no
    // blank and can begin no exponent or "&" form ("----" reads as 0).
    const auto stop = static_cast<unsigned char>(text[at]);
    const bool ends =
        (stop >= 0xA1 && stop <= 0xDF) ||
        (stop < 0x80 &&
         std::string_view("EeDd\t\n\r&").find(static_cast<char>(stop)) == std::string_view::npos);
    if (!ends) return std::nullopt;
  }
  if (mantissa == 0) return 0.0f;
  if (exponent < -22) return std::nullopt;
  const auto stored = static_cast<float>(ExactDecimal(mantissa, exponent));
  if (stored == 0.0f) return 0.0f;
  return negative ? -stored : stored;
}

}  // namespace

float ParseLeadingNumberOfOtherShape(std::string_view text) {
  if (std::optional<float> plain = ReadPlainField(text)) return *plain;
  return ParseLeadingNumberByTheFullRule(text);
}

float ParseLeadingNumberByTheFullRule(std::string_view text) {
  CharStream in(text);
  if (in.Peek() == '&') {
    in.Take();
    return ReadBasedInteger(in);
  }

  bool negative = false;
  if (char c = in.Peek(); c == '+' || c == '-') {
    negative = c == '-';
    in.Take();
  }

  std::string digits;
  long exponent = 0;  // power of ten that applies to `digits`
  bool seen_point = false;
  for (char c = in.Peek();; c = in.Peek()) {
    if (IsDigit(c)) {
      // Leading zeros change nothing; dropping them keeps `digits` short.
      if (!(digits.empty() && c == '0')) digits.push_back(c);
      if (seen_point) --exponent;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    in.Take();
  }

  if (char c = in.Peek(); c == 'E' || c == 'D') {
    in.Take();
    bool exponent_negative = false;
    if (char s = in.Peek(); s == '+' || s == '-') {
      exponent_negative = s == '-';
      in.Take();
    }
    long written = 0;
    for (char d = in.Peek(); IsDigit(d); d = in.Peek()) {
      // Far beyond any single-precision value either way; stop counting.
      if (written < 1'000'000) written = written * 10 + (d - '0');
      in.Take();
    }
    exponent += exponent_negative ? -written : written;
  }

  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (digits.empty()) return 0.0f;

  // Decimal order of magnitude of the value: well outside these bounds it is
  // an overflow or rounds to 0, without converting.
  const long order = static_cast<long>(digits.size()) - 1 + exponent;
  if (order > 39) throw RunError(kOverflow);
  if (order < -47) return 0.0f;

  double value = 0;
  if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
    std::uint64_t mantissa = 0;
    for (char d : digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(d - '0');
    value = ExactDecimal(mantissa, exponent);
  } else {
    std::string decimal = digits + "e" + std::to_string(exponent);
    auto [end, ec] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
      if (order > 0) throw RunError(kOverflow);
      return 0.0f;
    }
  }
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) throw RunError(kOverflow);
  if (stored == 0.0f) return 0.0f;
  return negative ? -stored : stored;
}

}  // namespace torvik2pat
