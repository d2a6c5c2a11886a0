// What the command line says about errors, races and warnings, in the
// locale's language and encoding (through the message catalogue). Texts
// from the source (course names, target names) are Shift-JIS and are
// converted; paths the user gave are in the locale's encoding already.
#ifndef TORVIK2PAT_CLI_COMMAND_TEXTS_H_
#define TORVIK2PAT_CLI_COMMAND_TEXTS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "convert/events.h"
#include "odds/race_header.h"

namespace torvik2pat {

// The meaning of an error number: "disk full"; "error" for a number
// without a meaning of its own. kNoRace has one too.
std::string ErrorMeaningText(int error_number);

// The same in English whatever the locale (for JSON); the key of its
// translation.
const char* ErrorMeaningEnglish(int error_number);

// "error 61: disk full".
std::string NumberedErrorText(int error_number);

// The system's words for an errno in the user's language: the catalogue's
// for the errno values the program meets (the words of Linux's C library in
// each language, so that a system without them, Windows, says the same),
// else the system's own (SystemErrorText).
std::string SystemErrorWords(int err);

// "中山 meeting 5 day 8 race 11"; "(no race header)" for the empty race
// before the first race header line.
std::string RaceText(const RaceHeader& race);

// "warning: " and what the warning says, without the source and line it
// concerns.
std::string WarningLineText(const Warning& warning);

// The texts of race lines and warnings for a run of many lines in one
// locale: each catalogue text is looked up once, each text from the source
// that recurs (course names) is converted once, and the lines are built
// into the caller's buffer. The texts are those of RaceText and
// WarningLineText.
class LineTexts {
 public:
  // Appends RaceText(race) to *out.
  void AppendRace(const RaceHeader& race, std::string* out);
  // Appends WarningLineText(warning) to *out.
  void AppendWarning(const Warning& warning, std::string* out);
  // Appends SjisToShownText(sjis) to *out.
  void AppendShown(std::string_view sjis, std::string* out);
  // Translate(english), looked up the first time.
  const char* Translated(const char* english);

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };

  std::vector<std::pair<const char*, const char*>> translations_;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> shown_;
  // The race whose text was built last (its course, meeting and day), its
  // number's bits, and its text.
  bool has_last_race_ = false;
  RaceHeader last_race_;
  std::uint32_t last_race_number_ = 0;
  std::string last_race_text_;
  // The parts of the text being built, kept for their room.
  std::string race_, target_, text_, course_, meeting_, day_, number_;
};

// "36 races, 72 files, 0 warnings"; when every race's odds are final,
// "36 races, 72 files, 15:35 final odds, 0 warnings" with the latest odds
// time (`final_odds_time`, "hh:mm", or empty for none).
std::string SummaryText(int races, int files, int warnings, bool final_odds = false,
                        const std::string& final_odds_time = "");

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_COMMAND_TEXTS_H_
