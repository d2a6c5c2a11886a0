// The pieces of the command line's JSON output: strings, numbers and the
// header of a target file, as `show --json` and `convert --json` print them.
// Keys and messages in English, texts in UTF-8.
#ifndef TORVIK2PAT_CLI_JSON_TEXT_H_
#define TORVIK2PAT_CLI_JSON_TEXT_H_

#include <string>
#include <string_view>

#include "base/json_string.h"
#include "files/target_decoder.h"

namespace torvik2pat {

// Appends to *out a JSON string of Shift-JIS text from a file, without its
// trailing blanks.
void AppendJsonText(std::string_view sjis, std::string* out);

// The header object: {"date":…,"course":…,"meeting":…,"day":…,"race":…,
// "odds_now":…,"hour":…,"minute":…,"race_name":…,"race_class":…,
// "date_iso":…,"course_code":…,"odds_time":…}: the fields as they stand,
// then the date as HeaderDateIso gives it, the course's code ("06"; "" for a
// course without one) and "hour:minute" ("" when both are blank).
std::string JsonHeader(const DecodedHeader& header);

// The same appended to *out.
void AppendJsonHeader(const DecodedHeader& header, std::string* out);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_JSON_TEXT_H_
