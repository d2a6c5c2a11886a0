// The fixed-width field formats of the target files.
//
// A number picture is a run of "#" with at most one "." among them ("##",
// "###.#", "####.#"); a text picture is "&", a run of spaces and "&". The
// picture only gives the layout; it is never written itself.
#ifndef TORVIK2PAT_FILES_PICTURES_H_
#define TORVIK2PAT_FILES_PICTURES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

// The bytes of `value` by a number picture of p positions before the point
// and d decimals; always exactly the picture's width.
//
// The magnitude is rounded to d decimals, half up, deciding on the exact
// stored single-precision value (2.25 gives 2.3, a stored 0.35 just below it
// gives 0.3). Right-aligned: spaces, "-" for a negative value, the integer
// digits ("0" when there are none and a position is free), then "." and the d
// decimals. A value that needs more than p positions is written as its
// magnitude rounded half up to a whole number, right-aligned in the full
// width with "-" for a negative value and no point ("###.#": 1234.5 gives
// " 1235"); when even that does not fit, as the full width of "9"s ("-" and
// one "9" fewer when negative). *too_wide, when given, tells whether the
// value needed more than p positions. Raises nothing.
std::string FormatNumberField(std::string_view picture, float value, bool* too_wide = nullptr);

// Writes the bytes of FormatNumberField(picture, value) to `out`, exactly
// the picture's width; returns whether the value was too wide for it. The
// quick way for the many fields of a file.
bool PutNumberField(std::string_view picture, float value, char* out);

namespace picture_rule {

inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A value fits a number picture of `before` positions before the point and
// `decimals` decimals when, rounded half up to the decimals, its integer
// digits and a "-" when it is negative take at most `before` positions. Its
// magnitude rounds to fewer than 10^k units of its last decimal exactly when
// it is below 10^k - 1/2 of them: the bound on the magnitude in those units
// returned here (-1 when nothing fits). The product of a float and
// 10^decimals and that bound are exact doubles, so the comparison decides on
// the exact stored value. Nothing when that cannot be decided so (more than
// 15 places or 6 decimals).
constexpr std::optional<double> UnitsBound(size_t before, int decimals, bool negative) {
  const size_t sign = negative ? 1 : 0;
  if (before < sign) return -1.0;
  const size_t places = before - sign + static_cast<size_t>(decimals);
  if (decimals < 0 || decimals > 6 || places > 15) return std::nullopt;
  return kPowersOfTen[places] - 0.5;
}

// Whether a value of `magnitude` (not negative, finite) and sign `negative`
// fits, by UnitsBound.
inline std::optional<bool> Fits(float magnitude, bool negative, size_t before, int decimals) {
  const std::optional<double> bound = UnitsBound(before, decimals, negative);
  if (!bound) return std::nullopt;
  return static_cast<double>(magnitude) * kPowersOfTen[decimals] < *bound;
}

}  // namespace picture_rule

bool FitsNumberPictureSlowly(std::string_view picture, float value);

// A number picture taken apart once, for the many fields written by it.
class NumberPicture {
 public:
  constexpr explicit NumberPicture(std::string_view picture) : text_(picture) {
    size_t point = picture.size();
    for (size_t i = 0; i < picture.size(); ++i) {
      if (picture[i] == '.') {
        point = i;
        break;
      }
    }
    const int decimals = point == picture.size() ? 0 : static_cast<int>(picture.size() - point - 1);
    const std::optional<double> positive = picture_rule::UnitsBound(point, decimals, false);
    const std::optional<double> negative = picture_rule::UnitsBound(point, decimals, true);
    quick_ = positive && negative;
    if (quick_) {
      scale_ = picture_rule::kPowersOfTen[decimals];
      positive_bound_ = *positive;
      negative_bound_ = *negative;
    }
  }

  std::string_view text() const { return text_; }

  // Whether `value` fits the picture: false exactly when FormatNumberField
  // would tell it too wide. Far cheaper than writing the field, for finding
  // the values too wide for their fields without writing them. (Not
  // finite: false, as no comparison holds.)
  bool Fits(float value) const {
    if (!quick_) return FitsNumberPictureSlowly(text_, value);
    return value < 0 ? static_cast<double>(-value) * scale_ < negative_bound_
                     : static_cast<double>(value) * scale_ < positive_bound_;
  }

 private:
  std::string_view text_;
  bool quick_ = false;
  double scale_ = 1;
  double positive_bound_ = 0;
  double negative_bound_ = 0;
};

// The bytes of `text` by a text picture of width w (its length): a text of
// at most w bytes followed by spaces up to w; a longer one cut to w bytes,
// or to w - 1 bytes and a space when byte w would be the first byte of a
// two-byte character. Always exactly w bytes. Raises nothing.
std::string FormatTextField(std::string_view picture, std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_PICTURES_H_
