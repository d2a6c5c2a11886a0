// The leading-number rule by which race numbers and odds fields are read.
#ifndef TORVIK2PAT_ODDS_LEADING_NUMBER_H_
#define TORVIK2PAT_ODDS_LEADING_NUMBER_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace torvik2pat {

// Reads the number at the start of a field cut from a source line, as a
// single-precision value.
//
// Blanks (space, tab, LF, CR, full-width space) are skipped wherever they
// stand; full-width digits, "+", "-", "." and letters count as their one-byte
// forms; lower case counts as upper case. Read are an optional sign, digits
// with at most one point, and an optional exponent ("E" or "D", a sign,
// digits), up to the first character that cannot continue that form; a comma
// ends the text. No digit gives 0, and so does "-0" (never a negative zero).
// The decimal value is rounded to double precision, then to single precision;
// values too small for single precision become 0, subnormal ones are kept.
// "&H" with hexadecimal digits, "&O" or "&" with octal digits give a 16-bit
// integer as BASIC reads it (&HFFFF is -1).
//
// Raises RunError 6 (overflow) when the value is beyond the single-precision
// range, or a "&" form beyond 16 bits.
inline float ParseLeadingNumber(std::string_view text);

// The same rule read character by character, for any text: ParseLeadingNumber
// gives the same value or error for every text, and quicker for the fields
// odds files hold.
float ParseLeadingNumberByTheFullRule(std::string_view text);

// ParseLeadingNumber of a text that is not of the commonest shape.
float ParseLeadingNumberOfOtherShape(std::string_view text);

namespace leading_number_rule {

// units / 10 rounded to double, then to single precision, for units below
// 10^6, by a multiplication (a division takes several times as long).
// units / 10 is never a midpoint between two floats, nor nearer to one than
// 2^-28 of its float's spacing (an odd multiple of half that spacing times
// 10 is no whole number), while the product is within 2^-52 of it: both
// round to the same float.
inline float TenthOf(unsigned units) {
  return static_cast<float>(static_cast<double>(static_cast<int>(units)) * 0.1);
}

// The commonest odds field: spaces, digits, the point and one decimal, up
// to the end ("  12.3", "1720.1"), read in a loop without branches on the
// bytes. Nothing for any other text.
inline std::optional<float> ReadTenths(std::string_view text) {
  const size_t size = text.size();
  if (size < 2 || size > 7 || text[size - 2] != '.') return std::nullopt;
  const unsigned last = static_cast<unsigned char>(text[size - 1]) - unsigned{'0'};
  if (last > 9) return std::nullopt;
  unsigned mantissa = 0;
  bool digits = false;
  bool other = false;
  for (size_t i = 0; i + 2 < size; ++i) {
    const unsigned byte = static_cast<unsigned char>(text[i]);
    const unsigned digit = byte - unsigned{'0'};
    const bool is_digit = digit <= 9;
    // A space between digits, or anything but a digit or a space.
    other |= !is_digit && (byte != ' ' || digits);
    digits |= is_digit;
    mantissa = is_digit ? mantissa * 10 + digit : mantissa;
  }
  if (other) return std::nullopt;
  return TenthOf(mantissa * 10 + last);
}

}  // namespace leading_number_rule

inline float ParseLeadingNumber(std::string_view text) {
  if (std::optional<float> tenths = leading_number_rule::ReadTenths(text)) return *tenths;
  return ParseLeadingNumberOfOtherShape(text);
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_LEADING_NUMBER_H_
