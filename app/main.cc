// torvik2pat: converts a day's TORVIK odds file (nifMMDD.jra) into the target
// files of mkb. Without a command it is the terminal run in the current
// folder, which hands over to mkb; `torvik2pat convert` does the conversion
// alone, for scripts.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/locale.h"
#include "base/stream_output.h"
#include "base/system.h"
#include "cli/board_command.h"
#include "cli/command_lines.h"
#include "cli/convert_command.h"
#include "cli/history_command.h"
#include "cli/show_command.h"
#include "cli/translate.h"
#include "cli/usage.h"
#include "cli/watch_command.h"
#include "run/terminal_run.h"

namespace {

// The two literals are joined at compile time, so TORVIK2PAT_VERSION has to be a macro that
// expands to a quoted string.
constexpr const char* kVersion = "torvik2pat " TORVIK2PAT_VERSION;

// Holds the English text as it stands. main passes it to Translate once the message catalogue is
// set up, which a constant initialised before main could not do.
constexpr const char* kDescription = torvik2pat::TranslatedLater(
    "Converts a day's TORVIK odds file into the odds files of mkb, then starts mkb.\n"
    "Run it in the folder that holds the odds file nifMMDD.jra and mkb. At the prompt\n"
    "type the month and day (MMDD), or just Enter for today. The target files\n"
    "zo-*.jra and uo-*.jra are written to the same folder. On the error screen the\n"
    "key 0 ends the program and any other key starts again. Ctrl-C ends it at once.\n"
    "Without a terminal, use:\n"
    "  torvik2pat convert [-o DIR] [--date YYYY-MM-DD] [-q] SOURCE...");

// The terminal run's notices in the words of the locale.
class StderrReporter : public torvik2pat::TerminalRunReporter {
 public:
  void Tell(torvik2pat::TerminalRunNotice notice, const std::string& detail) override {
    using torvik2pat::FillIn;
    using torvik2pat::TerminalRunNotice;
    using torvik2pat::Translate;
    std::string text;
    switch (notice) {
      case TerminalRunNotice::kNoTerminal:
        text = Translate(
            "needs a terminal (stdin and stdout must be a terminal); without one, use: "
            "torvik2pat convert SOURCE...");
        break;
      case TerminalRunNotice::kTerminalInUse:
        text = Translate("the terminal is already in use");
        break;
      case TerminalRunNotice::kTermNotSet:
        text = Translate("TERM is not set");
        break;
      case TerminalRunNotice::kUnknownTerminalType:
        // TRANSLATORS: the terminal type named by TERM.
        text = FillIn(Translate("cannot use the terminal type \"%s\""), {detail});
        break;
      case TerminalRunNotice::kCannotMoveCursor:
        // TRANSLATORS: the terminal type named by TERM.
        text = FillIn(Translate("the terminal type \"%s\" cannot move the cursor"), {detail});
        break;
      case TerminalRunNotice::kLocaleWithoutJapanese:
        // Not translated: a locale that cannot show Japanese is no Japanese
        // one.
        text = "the locale's character set " + detail +
               " cannot show Japanese; its texts show as ? (a UTF-8 locale, such as "
               "LANG=ja_JP.UTF-8, shows them)";
        break;
    }
    torvik2pat::PrintLine(stderr, std::string(torvik2pat::kProgramPrefix) + text);
  }
};

// "1224": the month and day as four digits.
std::string CheckMonthDay(const std::string& text) {
  const bool four_digits = text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) {
                             return c >= '0' && c <= '9';
                           });
  return four_digits
             ? std::string()
             : torvik2pat::FillIn(
                   torvik2pat::Translate("%s is no month and day (MMDD, such as 1224)"), {text});
}

// Prints the help or the version that `request` asks for; like every
// output, one that cannot be written whole is said on stderr (status 1).
int PrintHelpOrVersion(const CLI::App& app, const CLI::Error& request) {
  errno = 0;
  const int status = app.exit(request);
  std::cout.flush();
  // The failing write's own errno (std::cout writes through stdout): the
  // flush after it finds only the stream's error mark.
  int err = std::cout ? 0 : torvik2pat::ErrnoOfFailedWrite(stdout);
  if (const int flush_error = torvik2pat::FlushStream(stdout); err == 0) err = flush_error;
  if (err == 0) return status;
  torvik2pat::PrintLine(stderr, torvik2pat::StandardOutputErrorLine(err));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  torvik2pat::SetUpLocale();
  torvik2pat::SetUpMessageCatalogue();
  CLI::App app(torvik2pat::Translate(kDescription), "torvik2pat");
  // An argument that starts with / is a path on every platform (on Windows,
  // one from the root of the current drive), never an option as /o would be
  // on Windows by default; the subcommands take this as they are added.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", kVersion);
  torvik2pat::ConvertOptions options;
  CLI::App* convert = torvik2pat::AddConvertCommand(app, &options);
  torvik2pat::ShowOptions show_options;
  CLI::App* show = torvik2pat::AddShowCommand(app, &show_options);
  torvik2pat::HistoryOptions history_options;
  CLI::App* history = torvik2pat::AddHistoryCommand(app, &history_options);
  torvik2pat::WatchOptions watch_options;
  CLI::App* watch = torvik2pat::AddWatchCommand(app, &watch_options);
  torvik2pat::BoardOptions board_options;
  CLI::App* board = torvik2pat::AddBoardCommand(app, &board_options);
  std::string month_day;
  app.add_option(
         "MMDD", month_day,
         torvik2pat::Translate("The month and day of the odds file, as if typed at the first "
                               "prompt"))
      ->type_name("")
      ->check(CLI::Validator(CheckMonthDay, ""));
  torvik2pat::TranslateHelp(app);
  try {
    // CLI11 takes the arguments after the program's name, last first.
    std::vector<std::string> arguments = torvik2pat::ProgramArguments(argc, argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    std::reverse(arguments.begin(), arguments.end());
    app.parse(arguments);
  } catch (const CLI::CallForHelp& e) {
    return PrintHelpOrVersion(app, e);
  } catch (const CLI::CallForAllHelp& e) {
    return PrintHelpOrVersion(app, e);
  } catch (const CLI::CallForVersion& e) {
    return PrintHelpOrVersion(app, e);
  } catch (const CLI::ParseError& e) {
    torvik2pat::PrintLine(
        stderr, std::string(torvik2pat::kProgramPrefix) + torvik2pat::UsageErrorText(e, app));
    // The error stays in sight: one line of usage, not the whole help.
    const CLI::App& command = convert->parsed()   ? *convert
                              : show->parsed()    ? *show
                              : history->parsed() ? *history
                              : watch->parsed()   ? *watch
                              : board->parsed()   ? *board
                                                  : app;
    torvik2pat::PrintLine(stderr, torvik2pat::UsageHintLine(command));
    return 2;
  }
  if (convert->parsed()) return torvik2pat::RunConvertCommand(options, stdout, stderr);
  if (show->parsed()) return torvik2pat::RunShowCommand(show_options, stdout, stderr);
  if (history->parsed()) {
    return torvik2pat::RunHistoryCommand(history_options, stdout, stderr);
  }
  if (watch->parsed()) return torvik2pat::RunWatchCommand(watch_options, stdout, stderr);
  if (board->parsed()) return torvik2pat::RunBoardCommand(board_options, stdout, stderr);
  StderrReporter reporter;
  return torvik2pat::RunOnTerminal(month_day, reporter);
}
