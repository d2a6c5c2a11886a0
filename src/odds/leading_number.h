// The leading-number rule by which race numbers and odds fields are read.
#ifndef TORVIK2PAT_ODDS_LEADING_NUMBER_H_
#define TORVIK2PAT_ODDS_LEADING_NUMBER_H_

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
float ParseLeadingNumber(std::string_view text);

// The same rule read character by character, for any text: ParseLeadingNumber
// gives the same value or error for every text, and quicker for the fields
// odds files hold.
float ParseLeadingNumberByTheFullRule(std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_LEADING_NUMBER_H_
