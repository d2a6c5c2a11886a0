// The columns a text takes on a terminal, for the command line's tables.
#ifndef TORVIK2PAT_CLI_TEXT_OUTPUT_H_
#define TORVIK2PAT_CLI_TEXT_OUTPUT_H_

#include <string>
#include <string_view>

namespace torvik2pat {

// The columns a text in the locale's encoding takes on a terminal.
size_t Columns(std::string_view text);

// The text with blanks after it (PadRight) or before it (PadLeft) to fill
// `columns`; a longer text as it is.
std::string PadRight(const std::string& text, size_t columns);
std::string PadLeft(const std::string& text, size_t columns);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TEXT_OUTPUT_H_
