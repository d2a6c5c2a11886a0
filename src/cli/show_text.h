// The text `show` prints of a target file for a terminal, in the locale's
// encoding and language.
#ifndef TORVIK2PAT_CLI_SHOW_TEXT_H_
#define TORVIK2PAT_CLI_SHOW_TEXT_H_

#include <cstddef>
#include <string>

#include "files/target_decoder.h"

namespace torvik2pat {

// The labels of the text, translated once for many files.
struct ShowLabels {
  std::string bytes, current_odds, date, course, meeting, day, race, odds_time, race_name,
      race_class, runners, bracket_quinella, quinella, horse, win, place, no_problems, problems,
      offset;
  // The scratch mark in the locale's encoding.
  std::string scratch_mark;
  // The columns of the widest label of the header lines (date to runners),
  // which hold their labels padded with blanks to as many columns.
  size_t header_columns = 0;
  // The first line of the table of horses.
  std::string horse_heading;

  // The labels in the locale's language.
  static ShowLabels Translated();
};

// Appends the text of one decoded file, each line ending in "\n", to *out:
// the path (escaped where it could act on a terminal), the kind and size,
// the header, the tables of its odds (none wider than 80 columns), and its
// problems.
void AppendShowText(const std::string& path, const DecodedTargetFile& file,
                    const ShowLabels& labels, std::string* out);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_SHOW_TEXT_H_
