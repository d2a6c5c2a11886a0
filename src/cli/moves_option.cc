/*
 * Checks every character before strtod sees the text, so that the forms strtod would also take,
 * such as "1e3", are refused.
 */
#include "cli/moves_option.h"

#include <cstdlib>
#include <string>

namespace torvik2pat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> ParseMovesPercent(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  size_t digits = 0;
  size_t points = 0;
  for (const char c : text) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // Refuses "." and blank text for having no digit, and "1.2.3" for its second point.
  if (digits == 0 || points > 1) return std::nullopt;
  // Only digits and a point are left, which strtod reads as written.
  const double value = std::strtod(std::string(text).c_str(), nullptr);
  // Also refuses a digit string too long for a double, which strtod turns into infinity.
  if (value > kMostMovesPercent) return std::nullopt;
  return value;
}

}  // namespace torvik2pat
