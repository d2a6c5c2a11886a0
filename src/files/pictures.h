// The fixed-width field formats of the target files.
//
// A number picture is a run of "#" with at most one "." among them ("##",
// "###.#", "####.#"); a text picture is "&", a run of spaces and "&". The
// picture only gives the layout; it is never written itself.
#ifndef TORVIK2PAT_FILES_PICTURES_H_
#define TORVIK2PAT_FILES_PICTURES_H_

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

// Whether `value` fits the number picture: false exactly when
// FormatNumberField would tell it too wide. Cheaper than writing the field,
// for finding the values too wide for their fields before (or without)
// writing them.
bool FitsNumberPicture(std::string_view picture, float value);

// The bytes of `text` by a text picture of width w (its length): a text of
// at most w bytes followed by spaces up to w; a longer one cut to w bytes,
// or to w - 1 bytes and a space when byte w would be the first byte of a
// two-byte character. Always exactly w bytes. Raises nothing.
std::string FormatTextField(std::string_view picture, std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_PICTURES_H_
