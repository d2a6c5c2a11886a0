// torvik2pat: converts a day's TORVIK odds file (nifMMDD.jra) in the current
// folder into the target files of mkb, then hands over to mkb.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "console/terminal_console.h"
#include "console/tones.h"
#include "run/file_system.h"
#include "run/run.h"
#include "run/run_driver.h"

namespace {

constexpr const char* kVersion = "torvik2pat 0.1.0";

constexpr const char* kDescription =
    "Converts a day's TORVIK odds file into the odds files of mkb and then starts mkb.\n"
    "Run it in the folder that holds the odds file nifMMDD.jra and mkb. At the prompt\n"
    "type the month and day (MMDD), or just Enter for today. The target files\n"
    "zo-*.jra and uo-*.jra are written to the same folder. On the error screen the\n"
    "key 0 ends the program and any other key starts again. Ctrl-C ends it at once.";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(kDescription, "torvik2pat");
  app.set_version_flag("--version", kVersion);
  CLI11_PARSE(app, argc, argv);

  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("torvik2pat: needs a terminal (stdin and stdout must be a terminal)\n", stderr);
    return 1;
  }

  torvik2pat::PosixFileSystem files;
  std::string error;
  std::unique_ptr<torvik2pat::TerminalConsole> console =
      torvik2pat::TerminalConsole::Start(files, torvik2pat::MakeTonePlayer(), &error);
  if (console == nullptr) {
    std::fprintf(stderr, "torvik2pat: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  {
    torvik2pat::Run run(*console, files);
    status = torvik2pat::RunDriver(run);
  }
  console.reset();  // the terminal as it was
  return status;
}
