// What `convert` prints of one source as the conversion goes: a line (or a
// JSON object) per race once its files are written, and the warnings.
#ifndef TORVIK2PAT_CLI_CONVERT_RACE_LINES_H_
#define TORVIK2PAT_CLI_CONVERT_RACE_LINES_H_

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "cli/command_lines.h"
#include "cli/convert_command.h"
#include "cli/line_stream.h"
#include "convert/events.h"
#include "odds/race_header.h"

namespace torvik2pat {

class Clock;
class TargetFolder;

// Prints what happens to one source. A race's line is printed once its
// files are written (they are written beside the scan), as the writer gets
// there: the scan never waits for a line, unless the lines fall
// kMostRacesBehind races behind the writer.
class CommandEvents : public ConversionEvents {
 public:
  CommandEvents(const ConvertOptions& options, const std::string& source, TargetFolder& targets,
                Clock& clock, Printer& printer)
      : options_(options),
        targets_(targets),
        clock_(clock),
        printer_(printer),
        warning_prefix_(WarningPrefix(source)) {}

  void RaceFound(const RaceHeader& race) override;
  void TargetCompleted(TargetKind, const std::string& name) override;
  void SourceReadsAsUtf8() override { reads_as_utf8_ = true; }
  void WarningFound(const Warning& warning) override;

  // Prints the lines of all races, waiting for their files to be written.
  void PrintAll() {
    while (!races_behind_.empty()) PrintFirst();
  }

  // Whether the core found the source's text to be UTF-8.
  bool reads_as_utf8() const { return reads_as_utf8_; }
  int races() const { return races_; }
  // No race had odds of the moment ("現在").
  bool final_odds() const { return races_ > 0 && !odds_now_; }
  // The latest "hh:mm" of the races' odds times; empty for none.
  const std::string& latest_time() const { return latest_time_; }
  int warnings() const { return warnings_; }
  // With a history, the names of the files completed, in their order.
  const std::vector<std::string>& completed_names() const { return completed_names_; }

 private:
  // How many races the lines may wait behind the writer.
  static constexpr size_t kMostRacesBehind = 256;
  // How many races behind the writer are asked how far it got, unless the
  // lines go to a terminal (asking takes the writers' lock).
  static constexpr size_t kRacesPerAsk = 16;

  struct Race {
    // Whole for JSON; for text only its course, meeting, day, number and
    // name.
    RaceHeader header;
    bool has_header = true;  // false for the files before any race header line
    std::string today;       // the date of its headers (for JSON)
    size_t files = 0;        // how many of files_behind_ are its
  };
  struct File {
    size_t number = 0;  // among the files completed in the folder
    std::string name;
  };

  // Prints, without waiting, the lines of the races before the last (which
  // may get more files) whose files are all written.
  void PrintWritten();

  // Prints the line of the first race with the files that were written.
  void PrintFirst();

  // Into line_, "中山11R 有馬記念 (meeting 5, day 8): zo-06811.jra
  // uo-06811.jra" of the race with its first `names` files: the race's
  // label, its name as far as the line fits 80 columns, its meeting and day.
  // A race without a label (no course, no number) is named as a warning
  // names it.
  void AppendRaceLine(const Race& race, size_t names);

  // The columns a race line fits in, where its race's name may be cut.
  static constexpr size_t kRaceLineColumns = 80;

  // {"race":"06811","header":{...},"files":["zo-06811.jra","uo-06811.jra"]}:
  // the race as its files are named, and the header they begin with.
  static std::string RaceJson(const Race& race, const std::vector<std::string>& names);

  const ConvertOptions& options_;
  TargetFolder& targets_;
  Clock& clock_;
  Printer& printer_;
  int races_ = 0;
  bool odds_now_ = false;
  std::string latest_time_;
  int warnings_ = 0;
  bool reads_as_utf8_ = false;
  std::deque<Race> races_behind_;
  // The files of races_behind_, in their order.
  std::deque<File> files_behind_;
  std::vector<std::string> completed_names_;
  // The parts of a race line being built, kept for their room.
  std::string files_text_, meeting_, day_, where_;
  // How many files were written when the writers were last asked.
  size_t written_ = 0;
  // What each warning begins with; the line being built.
  const std::string warning_prefix_;
  std::string line_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_CONVERT_RACE_LINES_H_
