// Fuzzes the field formats of the target files. FormatNumberField, for the
// three number pictures and any float (NaN, infinities, subnormals, negative
// values among them), must give exactly the picture's width, the text that
// rounding half up on the stored value gives, and a text that reads back
// within half a unit of its last decimal. FormatTextField, for both text
// pictures and any bytes, must give exactly the width and never end inside
// a two-byte character that the text did not itself leave open.
//
// Input: bytes 0-3 are the float (as its bits, little end first); all the
// bytes from 4 on are the text.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/pictures_fuzzer FILE
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "files/layout.h"
#include "files/pictures.h"
#include "fuzz/broken_invariant.h"
#include "odds/leading_number.h"

namespace torvik2pat {
namespace {

std::string Describe(std::string_view picture, float value, std::string_view written) {
  char text[96];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return "\"" + std::string(picture) + "\" " + text + " gave \"" + Escaped(written) + "\"";
}

// The digits of a whole number below 10^15.
std::string Digits(double whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", whole);
  return text;
}

// The field as the rule writes it, worked out in double precision: a float
// scaled by at most 10 is exact there, and adding one half to it either is
// exact too or cannot carry it across a whole number, so floor(scaled + 0.5)
// is rounding half up on the stored value.
std::string ExpectedNumberField(std::string_view picture, float value, bool* too_wide) {
  const size_t width = picture.size();
  const size_t point = picture.find('.');
  const size_t before = point == std::string_view::npos ? width : point;
  const size_t decimals = point == std::string_view::npos ? 0 : width - point - 1;
  const bool negative = value < 0;
  const std::string sign = negative ? "-" : "";
  *too_wide = true;
  const std::string nines = sign + std::string(width - sign.size(), '9');
  if (!std::isfinite(value)) return nines;
  const double magnitude = std::fabs(static_cast<double>(value));
  const double scale = decimals == 0 ? 1 : 10;
  if (magnitude * scale < 1e14) {
    const double units = std::floor(magnitude * scale + 0.5);
    const double whole = std::floor(units / scale);
    const std::string integer = whole >= 1 ? Digits(whole) : "";
    if (integer.size() + sign.size() <= before) {
      *too_wide = false;
      std::string field = sign + (integer.empty() ? "0" : integer);
      if (decimals > 0) field += "." + Digits(units - whole * scale);
      return std::string(width - field.size(), ' ') + field;
    }
  }
  if (magnitude < 1e14) {
    const std::string whole = sign + Digits(std::floor(magnitude + 0.5));
    if (whole.size() <= width) return std::string(width - whole.size(), ' ') + whole;
  }
  return nines;
}

void CheckNumberField(std::string_view picture, float value) {
  bool too_wide = false;
  const std::string written = FormatNumberField(picture, value, &too_wide);
  if (written.size() != picture.size()) {
    Broken("number field not as wide as its picture", Describe(picture, value, written));
  }
  if (FormatNumberField(picture, value) != written) {
    Broken("number field differs without too_wide", Describe(picture, value, written));
  }
  bool expected_too_wide = false;
  const std::string expected = ExpectedNumberField(picture, value, &expected_too_wide);
  if (written != expected) {
    Broken("number field not rounded half up",
           Describe(picture, value, written) + " instead of \"" + expected + "\"");
  }
  if (too_wide != expected_too_wide) {
    Broken("too_wide wrong", Describe(picture, value, written));
  }
  if (!std::isfinite(value)) return;

  // Read back, the text is within half a unit of its last decimal of the
  // value: of 0.1 with a point, of 1 without.
  const bool has_point = written.find('.') != std::string::npos;
  if (has_point == too_wide && picture.find('.') != std::string_view::npos) {
    Broken("point where the value does not fit, or none where it does",
           Describe(picture, value, written));
  }
  // Nines stand for a value too wide even as a whole number.
  if (too_wide && written.find_first_not_of("-9") == std::string::npos) return;
  const double unit = has_point ? 0.1 : 1;
  const double back = std::strtod(written.c_str(), nullptr);
  const double error = std::fabs(back - static_cast<double>(value));
  if (error > unit / 2 + unit * 1e-9) {
    Broken("text reads back too far from the value", Describe(picture, value, written));
  }
  // Read as single precision, the text may be off by half a step of a float
  // besides.
  const float parsed = ParseLeadingNumber(written);
  if (std::fabs(static_cast<double>(parsed) - static_cast<double>(value)) >
      unit / 2 + std::fabs(static_cast<double>(value)) * 0x1p-23 + 1e-30) {
    Broken("ParseLeadingNumber reads the text back too far from the value",
           Describe(picture, value, written));
  }
}

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void CheckTextField(std::string_view picture, std::string_view text) {
  const std::string written = FormatTextField(picture, text);
  const size_t width = picture.size();
  const std::string detail = "\"" + Escaped(text) + "\" in " + std::to_string(width) +
                             " bytes gave \"" + Escaped(written) + "\"";
  if (written.size() != width) Broken("text field not as wide as its picture", detail);
  if (text.size() <= width) {
    if (written != std::string(text) + std::string(width - text.size(), ' ')) {
      Broken("a text that fits is not written as it is", detail);
    }
    return;
  }
  // The text's characters, from its first byte: where does each begin?
  std::string starts(text.size() + 1, 0);
  for (size_t at = 0; at < text.size();) {
    starts[at] = 1;
    at += IsLead(static_cast<unsigned char>(text[at])) ? 2 : 1;
  }
  starts[text.size()] = 1;
  size_t kept = 0;
  if (written == text.substr(0, width)) {
    kept = width;
  } else if (written == std::string(text.substr(0, width - 1)) + " ") {
    kept = width - 1;
  } else {
    Broken("a long text is not cut to its first bytes", detail);
  }
  if (!starts[kept]) Broken("a long text cut inside a two-byte character", detail);
  if (kept == width - 1 && starts[width]) Broken("a long text cut a byte short", detail);
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  for (size_t i = 0; i < 4 && i < size; ++i) bits |= std::uint32_t{data[i]} << (8 * i);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  torvik2pat::CheckNumberField(torvik2pat::kCountPicture, value);
  torvik2pat::CheckNumberField(torvik2pat::kBracketOddsPicture, value);
  torvik2pat::CheckNumberField(torvik2pat::kQuinellaOddsPicture, value);

  const std::string_view text(reinterpret_cast<const char*>(data) + std::min<size_t>(size, 4),
                              size - std::min<size_t>(size, 4));
  torvik2pat::CheckTextField(torvik2pat::kRaceNamePicture, text);
  torvik2pat::CheckTextField(torvik2pat::kRaceClassPicture, text);
  return 0;
}
