// JSON strings of UTF-8 text, and Shift-JIS text as UTF-8: what every JSON
// the program writes (the command line's, the board's) is made of.
#ifndef TORVIK2PAT_BASE_JSON_STRING_H_
#define TORVIK2PAT_BASE_JSON_STRING_H_

#include <string>
#include <string_view>

namespace torvik2pat {

// A JSON string of UTF-8 text: '"' and '\' escaped, a control character
// (below 0x20, 0x7F, U+0080 to U+009F) as \u00XX, each byte that is not
// part of a whole, shortest-form UTF-8 sequence as U+FFFD.
std::string JsonString(std::string_view utf8);

// The same appended to *out.
void AppendJsonString(std::string_view utf8, std::string* out);

// Appends to *out a number's text as a JSON number: the text itself when it
// is in JSON's number grammar ("8.0", "1.2E+05", "-3"), else the shortest
// form of its value ("+5" as 5); null for an empty text or one that is no
// finite number.
void AppendJsonNumber(std::string_view number, std::string* out);

// Shift-JIS bytes as UTF-8: each byte without a Shift-JIS meaning as U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_JSON_STRING_H_
