// torvik2pat: converts a day's TORVIK odds file (nifMMDD.jra) into the target
// files of mkb. Without a command it is the terminal run in the current
// folder, which hands over to mkb; `torvik2pat convert` does the conversion
// alone, for scripts.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "base/file_system.h"
#include "base/locale.h"
#include "base/stop_signals.h"
#include "cli/convert_command.h"
#include "cli/history_command.h"
#include "cli/show_command.h"
#include "cli/translate.h"
#include "cli/usage.h"
#include "console/terminal_console.h"
#include "console/tones.h"
#include "run/run_driver.h"

namespace {

constexpr const char* kVersion = "torvik2pat " TORVIK2PAT_VERSION;

constexpr const char* kDescription = torvik2pat::TranslatedLater(
    "Converts a day's TORVIK odds file into the odds files of mkb and then starts mkb.\n"
    "Run it in the folder that holds the odds file nifMMDD.jra and mkb. At the prompt\n"
    "type the month and day (MMDD), or just Enter for today. The target files\n"
    "zo-*.jra and uo-*.jra are written to the same folder. On the error screen the\n"
    "key 0 ends the program and any other key starts again. Ctrl-C ends it at once.\n"
    "Without a terminal, use: torvik2pat convert [-o DIR] [--date YYYY-MM-DD] [-q] SOURCE...");

int RunOnTerminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "torvik2pat: %s\n",
                 torvik2pat::Translate("needs a terminal (stdin and stdout must be a terminal); "
                                       "without one, use: torvik2pat convert SOURCE..."));
    return 1;
  }
  if (!torvik2pat::LocaleShowsJapanese()) {
    std::fprintf(stderr,
                 "torvik2pat: the locale's character set %s cannot show Japanese; its texts show "
                 "as ? (a UTF-8 locale, such as LANG=ja_JP.UTF-8, shows them)\n",
                 torvik2pat::LocaleCodeset().c_str());
  }
  // On a stop the files not yet committed go first, then the console
  // restores the terminal.
  torvik2pat::InstallStopSignals();
  torvik2pat::AddStopStep(torvik2pat::PosixFileSystem::RemoveUnfinishedFiles);
  torvik2pat::PosixFileSystem files;
  std::string error;
  std::unique_ptr<torvik2pat::TerminalConsole> console =
      torvik2pat::TerminalConsole::Start(files, torvik2pat::MakeTonePlayer(), &error);
  if (console == nullptr) {
    std::fprintf(stderr, "torvik2pat: %s\n", error.c_str());
    return 1;
  }
  const int status = torvik2pat::RunDriver(*console, files);
  console.reset();  // the terminal as it was
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  torvik2pat::SetUpLocale();
  torvik2pat::SetUpMessageCatalogue();
  CLI::App app(torvik2pat::Translate(kDescription), "torvik2pat");
  app.set_version_flag("--version", kVersion);
  torvik2pat::ConvertOptions options;
  CLI::App* convert = torvik2pat::AddConvertCommand(app, &options);
  torvik2pat::ShowOptions show_options;
  CLI::App* show = torvik2pat::AddShowCommand(app, &show_options);
  torvik2pat::HistoryOptions history_options;
  CLI::App* history = torvik2pat::AddHistoryCommand(app, &history_options);
  torvik2pat::TranslateHelp(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "torvik2pat: %s\n", torvik2pat::UsageErrorText(e).c_str());
    const std::string usage = convert->parsed()   ? convert->help("torvik2pat")
                              : show->parsed()    ? show->help("torvik2pat")
                              : history->parsed() ? history->help("torvik2pat")
                                                  : app.help();
    std::fprintf(stderr, "%s", usage.c_str());
    return 2;
  }
  if (convert->parsed()) return torvik2pat::RunConvertCommand(options, stdout, stderr);
  if (show->parsed()) return torvik2pat::RunShowCommand(show_options, stdout, stderr);
  if (history->parsed()) {
    return torvik2pat::RunHistoryCommand(history_options, stdout, stderr);
  }
  return RunOnTerminal();
}
