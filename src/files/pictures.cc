#include "files/pictures.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/sjis.h"

namespace torvik2pat {
namespace {

struct Rounded {
  std::string integer;   // no leading zeros; empty below 1
  std::string decimals;  // exactly the asked number of digits
};

// Every float is a finite binary fraction, so its decimal expansion ends
// within 150 decimals; to_chars writes it exactly, and the half-up decision
// is made on those digits rather than by printf's round-half-even.
Rounded RoundHalfUpExactly(float magnitude, int decimals);

// The digits of a rounded magnitude (at least places + 1 of them), the last
// `places` of them decimals.
Rounded SplitDigits(const std::string& digits, size_t places) {
  Rounded rounded;
  rounded.decimals = digits.substr(digits.size() - places);
  rounded.integer = digits.substr(0, digits.size() - places);
  size_t first = rounded.integer.find_first_not_of('0');
  rounded.integer.erase(0, first == std::string::npos ? rounded.integer.size() : first);
  return rounded;
}

// Splits the digits of a whole number of units of the last decimal.
Rounded SplitUnits(std::uint64_t units, int decimals) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, units);
  std::string digits(buffer, result.ptr);
  const size_t places = static_cast<size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  return SplitDigits(digits, places);
}

// 10^d for d <= 6, exact doubles.
constexpr double kUnits[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The magnitude (not negative) in units of its last decimal, rounded half
// up on the exact stored value. A float has 24 significant bits and 10^d at
// most 14 of them for d <= 6, so the scaled value, its whole part and its
// remainder are all exact in double precision while it stays below 2^53;
// false beyond that.
bool UnitsHalfUp(float magnitude, int decimals, std::uint64_t* units) {
  if (decimals < 0 || decimals > 6) return false;
  const double scaled = static_cast<double>(magnitude) * kUnits[decimals];
  if (!(scaled < 9007199254740992.0)) return false;
  // Not negative and below 2^53: the signed conversions (one instruction
  // each; the unsigned ones are several) give the same numbers.
  const auto whole_units = static_cast<std::int64_t>(scaled);
  *units = static_cast<std::uint64_t>(whole_units) +
           (scaled - static_cast<double>(whole_units) >= 0.5 ? 1 : 0);
  return true;
}

// The magnitude rounded half up to `decimals` places, decided on the exact
// stored value (never on a decimal approximation of it).
Rounded RoundHalfUp(float magnitude, int decimals) {
  std::uint64_t units = 0;
  if (UnitsHalfUp(magnitude, decimals, &units)) return SplitUnits(units, decimals);
  return RoundHalfUpExactly(magnitude, decimals);
}

Rounded RoundHalfUpExactly(float magnitude, int decimals) {
  char buffer[256];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                              std::chars_format::fixed, 150);
  std::string_view exact(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t point = exact.find('.');
  std::string digits(exact.substr(0, point));
  // Past the exact expansion every decimal is 0.
  const size_t places = static_cast<size_t>(decimals);
  std::string fraction(exact.substr(point + 1));
  fraction.resize(std::max(fraction.size(), places + 1), '0');
  digits.append(fraction, 0, places);
  if (fraction[places] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  return SplitDigits(digits, places);
}

// The two digits of each number below 100.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "4748495051525354555657585960616263646566676869707172737475767778798081828384858687888990919293"
    "949596979899";

// FitWithoutStrings for 2 to 4 positions and at most one decimal (the
// odds fields' pictures), without a branch on the digits: the four integer
// positions are made as a word of two digit pairs, those before the first
// digit become spaces and the one before them "-" when negative, and the
// last `before` of them are the field's.
void PutShortField(std::uint64_t units, bool negative, size_t before, int decimals, char* out) {
  const auto whole = static_cast<std::uint32_t>(decimals == 1 ? units / 10 : units);
  char word[4];
  std::memcpy(word, kDigitPairs + 2 * (whole / 100), 2);
  std::memcpy(word + 2, kDigitPairs + 2 * (whole % 100), 2);
  // Digits shown: at least one ("0" below 1).
  const int digits = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000);
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, word, 4);
  // Bytes in memory order: on a little-endian machine byte k is bits 8k-8k+7.
  static_assert(std::endian::native == std::endian::little);
  const int spaces = 4 - digits;
  const std::uint32_t space_mask = spaces == 0 ? 0 : (std::uint32_t{1} << (8 * spaces)) - 1;
  bytes = (bytes & ~space_mask) | (0x20202020u & space_mask);
  if (negative) {
    const int at = 8 * (spaces - 1);
    bytes = (bytes & ~(std::uint32_t{0xFF} << at)) | (std::uint32_t{'-'} << at);
  }
  std::memcpy(word, &bytes, 4);
  std::memcpy(out, word + (4 - before), before);
  if (decimals == 1) {
    out[before] = '.';
    out[before + 1] = static_cast<char>('0' + units % 10);
  }
}

// The field of a value that fits its picture, worked out in whole numbers:
// the same bytes as the general way below, for the values odds fields hold.
// Writes the field to `out` (before + 1 + decimals bytes, or `before` when
// there are no decimals); false when the value does not fit or is beyond
// the whole numbers' range.
bool FitWithoutStrings(float magnitude, bool negative, size_t before, int decimals, char* out) {
  std::uint64_t units = 0;
  const std::optional<bool> fits = picture_rule::Fits(magnitude, negative, before, decimals);
  if (!fits || !*fits || !UnitsHalfUp(magnitude, decimals, &units)) return false;
  if (before >= 2 && before <= 4 && decimals <= 1) {
    PutShortField(units, negative, before, decimals, out);
    return true;
  }
  // The decimals from the last, by tens (a division by a constant is a
  // multiplication; one by 10^decimals is not).
  char decimal_digits[6];
  for (int i = decimals - 1; i >= 0; --i) {
    decimal_digits[i] = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  std::uint64_t whole = units;

  char digits[24];
  size_t count = 0;
  for (; whole > 0; whole /= 10) digits[count++] = static_cast<char>('0' + whole % 10);
  const size_t needed = count + (negative ? 1 : 0);
  if (count == 0 && needed < before) digits[count++] = '0';

  char* field = out;
  size_t at = 0;
  for (size_t i = count + (negative ? 1 : 0); i < before; ++i) field[at++] = ' ';
  if (negative) field[at++] = '-';
  while (count > 0) field[at++] = digits[--count];
  if (decimals > 0) {
    field[at++] = '.';
    for (int i = 0; i < decimals; ++i) field[at++] = decimal_digits[i];
  }
  return true;
}

// Where the picture's point stands, or npos: a picture is a few bytes, too
// few for a call to the library's search.
size_t PointOf(std::string_view picture) {
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == '.') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string FormatNumberField(std::string_view picture, float value, bool* too_wide) {
  if (too_wide != nullptr) *too_wide = false;
  const size_t width = picture.size();
  const size_t point = PointOf(picture);
  const size_t before = point == std::string_view::npos ? width : point;
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(width - point - 1);
  const bool negative = value < 0;
  const std::string sign = negative ? "-" : "";

  if (std::isfinite(value)) {
    const float magnitude = std::fabs(value);
    char field[40];
    if (width < sizeof field && FitWithoutStrings(magnitude, negative, before, decimals, field)) {
      return std::string(field, width);
    }
    Rounded rounded = RoundHalfUp(magnitude, decimals);
    size_t needed = rounded.integer.size() + sign.size();
    if (needed <= before) {
      if (rounded.integer.empty() && needed < before) rounded.integer = "0";
      std::string field(before - rounded.integer.size() - sign.size(), ' ');
      field += sign + rounded.integer;
      if (decimals > 0) field += "." + rounded.decimals;
      return field;
    }
    if (too_wide != nullptr) *too_wide = true;
    // Too wide: a whole number in the full width keeps every later field at
    // its offset.
    std::string whole = sign + RoundHalfUp(magnitude, 0).integer;
    if (whole.size() <= width) return std::string(width - whole.size(), ' ') + whole;
  }
  if (too_wide != nullptr) *too_wide = true;
  return sign + std::string(width - sign.size(), '9');
}

bool PutNumberField(std::string_view picture, float value, char* out) {
  const size_t width = picture.size();
  const size_t point = PointOf(picture);
  const size_t before = point == std::string_view::npos ? width : point;
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(width - point - 1);
  if (std::isfinite(value) &&
      FitWithoutStrings(std::fabs(value), value < 0, before, decimals, out)) {
    return false;
  }
  bool too_wide = false;
  const std::string field = FormatNumberField(picture, value, &too_wide);
  std::memcpy(out, field.data(), width);
  return too_wide;
}

bool FitsNumberPictureSlowly(std::string_view picture, float value) {
  bool too_wide = false;
  FormatNumberField(picture, value, &too_wide);
  return !too_wide;
}

std::string FormatTextField(std::string_view picture, std::string_view text) {
  const size_t width = picture.size();
  if (text.size() <= width) return std::string(text) + std::string(width - text.size(), ' ');
  size_t at = 0;
  while (at < width) {
    if (IsSjisLeadByte(static_cast<unsigned char>(text[at]))) {
      if (at == width - 1) return std::string(text.substr(0, at)) + " ";
      at += 2;
    } else {
      ++at;
    }
  }
  return std::string(text.substr(0, width));
}

}  // namespace torvik2pat
