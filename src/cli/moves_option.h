// The threshold of `watch --moves`: a percentage written plainly.
#ifndef TORVIK2PAT_CLI_MOVES_OPTION_H_
#define TORVIK2PAT_CLI_MOVES_OPTION_H_

#include <optional>
#include <string_view>

namespace torvik2pat {

// The largest --moves threshold taken.
inline constexpr double kMostMovesPercent = 1e9;

// The percentage `text` writes: digits with at most one decimal point
// ("30", "2.5", ".5", "5."), blanks (spaces, tabs) around them allowed;
// from 0 to kMostMovesPercent. Nothing for any other text: a sign, an
// exponent, hexadecimal, "nan", "inf", no digit at all.
std::optional<double> ParseMovesPercent(std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_MOVES_OPTION_H_
