#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "base/clock.h"
#include "base/error.h"
#include "base/locale.h"
#include "base/sjis.h"
#include "base/stream_output.h"
#include "base/system.h"
#include "board/page_file.h"
#include "cli/command_lines.h"
#include "cli/command_texts.h"
#include "cli/translate.h"
#include "history/odds_history.h"

namespace torvik2pat {
namespace {

// A failure leaves the stream's error flag set, which the command looks
// at once, at the end.
// "torvik2pat: FILE: ...": a line of `history` about its FILE.
std::string FileLine(const std::string& file, const std::string& text) {
  return std::string(kProgramPrefix) + LocaleToShownText(file) + ": " + text;
}

}  // namespace

CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions* options) {
  CLI::App* command = app.add_subcommand(
      "history",
      Translate("Shows the odds history that convert --history and watch --history record: the "
                "win\nodds of each race's horses at each recorded odds time of one day, every "
                "field as\nCSV, or the days."));
  CLI::Option* race =
      command->add_option("--race", options->race, Translate("Only the race of this id (06511)"))
          ->option_text("ID");
  CLI::Option* day =
      command->add_option("--day", options->day, Translate("This day (default: the latest day)"))
          ->option_text("YYYY-MM-DD")
          ->check(CLI::Validator(
              [](std::string& text) {
                return IsCalendarDate(text)
                           ? std::string()
                           : FillIn(Translate("not a real date in the form YYYY-MM-DD: %s"),
                                    {text});
              },
              "YYYY-MM-DD"));
  CLI::Option* days =
      command->add_flag("--days", options->days,
                        Translate("The days the history holds, with their versions and races"));
  CLI::Option* csv = command->add_flag(
      "--csv", options->csv, Translate("Every field of every version (of --day) as CSV (UTF-8)"));
  command->add_flag("--bom", options->bom, Translate("With --csv: a byte order mark first"))
      ->needs(csv);
  command
      ->add_flag("--wide", options->wide,
                 Translate("With --csv: a record per race and horse of the day, a column per "
                           "version"))
      ->needs(csv);
  command
      ->add_option("--html", options->html,
                   Translate("Write the odds board's page of the day, with its data inside, to "
                             "PAGE"))
      ->option_text("PAGE")
      ->excludes(csv)
      ->excludes(days)
      ->excludes(race);
  days->excludes(csv)->excludes(day)->excludes(race);
  command->add_option("FILE", options->file, Translate("The history database"))->required();
  return command;
}

int RunHistoryCommand(const HistoryOptions& options, std::FILE* out, std::FILE* err) {
  try {
    std::unique_ptr<OddsHistory> history = OddsHistory::OpenToRead(options.file);
    // The day shown: the one asked for, or the latest; none for an empty
    // history (nothing to show) unless one was asked for.
    std::optional<std::string> day = options.day;
    if (!day && !options.days && !(options.csv && !options.wide)) day = history->LatestDay();
    bool day_found = !options.day || !history->VersionsOfDay(*options.day).empty();
    bool found = true;
    int out_error = 0;
    std::error_code unknown;
    if (options.html && std::filesystem::equivalent(FileSystemPathOf(*options.html),
                                                    FileSystemPathOf(options.file), unknown)) {
      // TRANSLATORS: PAGE (of --html) names the history file itself.
      PrintLine(err, FileLine(*options.html,
                              Translate("this is the history FILE: the page goes to a file of "
                                        "its own, the history is left as it is")));
      return 1;
    }
    if (options.html && day_found) {
      try {
        WriteBoardPage(*history, options.day, *options.html);
      } catch (const RunError& error) {
        if (error.file() != *options.html) throw;
        std::string line = std::string(kProgramPrefix) + LocaleToShownText(*options.html) + ": " +
                           NumberedErrorText(error.error_number());
        if (error.system_error() != 0) {
          line += std::string(" (") + SystemErrorWords(error.system_error()) + ")";
        }
        PrintLine(err, line);
        return 1;
      }
    } else if (!day_found) {
      // Nothing on stdout: a CSV header alone would pass for an empty day.
    } else if (options.days) {
      out_error = WriteToStream(out, HistoryDaysText(*history));
    } else if (options.csv && options.wide) {
      // An empty history gives the header alone.
      found = WriteWideHistoryCsv(*history, day.value_or(""), options.race, options.bom, out) > 0;
    } else if (options.csv) {
      found = WriteHistoryCsv(*history, options.day, options.race, options.bom, out) > 0;
    } else if (day) {
      const std::string text =
          HistoryText(*history, *day, options.race, LocaleCodeset() == "UTF-8");
      out_error = WriteToStream(out, text);
      found = !text.empty();
    } else {
      found = false;
    }
    if (const int err_number = FlushStream(out); out_error == 0) out_error = err_number;
    if (out_error != 0) {
      // A history cut short on its way (a full disk) must not pass for a
      // whole one.
      PrintLine(err, HistoryErrorLine(RunError(ErrorNumberForErrno(out_error), {}, out_error),
                                      Translate("standard output")));
      return 1;
    }
    if (!day_found) {
      // TRANSLATORS: the day asked for with --day.
      PrintLine(
          err, FileLine(options.file, FillIn(Translate("nothing recorded on %s"), {*options.day})));
      return 1;
    }
    if (!found && options.race) {
      // The day looked at, when one was: the race may be of another day.
      const std::optional<std::string>& looked_at =
          options.csv && !options.wide ? options.day : day;
      const std::string race = LocaleToShownText(*options.race);
      PrintLine(err,
                FileLine(options.file,
                         looked_at
                             // TRANSLATORS: the race id asked for with --race, the day.
                             ? FillIn(Translate("no race %s recorded on %s"), {race, *looked_at})
                             // TRANSLATORS: the race id asked for with --race.
                             : FillIn(Translate("no race %s recorded"), {race})));
      return 1;
    }
    return 0;
  } catch (const RunError& error) {
    FlushStream(out);
    PrintLine(err, HistoryErrorLine(error, options.file));
    return 1;
  }
}

}  // namespace torvik2pat
