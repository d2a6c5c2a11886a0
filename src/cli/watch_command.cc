#include "cli/watch_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/stop_signals.h"
#include "cli/convert_command.h"
#include "cli/history_command.h"
#include "cli/history_recording.h"
#include "cli/moves_option.h"
#include "cli/translate.h"
#include "cli/watch_texts.h"
#include "convert/convert.h"
#include "files/other_target_files.h"
#include "files/target_folder.h"
#include "files/target_kind.h"
#include "follow/folder_watcher.h"
#include "follow/moves.h"
#include "follow/source_versions.h"
#include "history/odds_history.h"
#include "odds/source_reader.h"

extern char** environ;

namespace torvik2pat {
namespace {

constexpr std::string_view kProgram = "torvik2pat: ";

// The --exec command running now (its process and process group), for the
// stop.
std::atomic<pid_t> g_exec_child{0};

// On the way out a running --exec command gets SIGTERM and is waited for.
void StopExecCommand() {
  const pid_t child = g_exec_child.load();
  if (child <= 0) return;
  ::kill(-child, SIGTERM);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// SIGINT, SIGTERM and SIGHUP are the ways to stop watching: status 0. The
// other stops end it with 128 + the signal.
int WatchStopStatus(int signal_number) {
  if (signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP) return 0;
  return 128 + signal_number;
}

// What one version's conversion tells: the odds times of its races; its
// warnings go to stderr as `convert` prints them.
class VersionEvents : public ConversionEvents {
 public:
  VersionEvents(const std::string& source, std::FILE* err) : source_(source), err_(err) {}

  void RaceFound(const RaceHeader& race) override { odds_times_.push_back(race.odds_time); }
  void WarningFound(const Warning& warning) override {
    PrintLine(err_, WarningMessageLine(source_, warning));
  }

  const std::vector<std::string>& odds_times() const { return odds_times_; }

 private:
  const std::string& source_;
  std::FILE* err_;
  std::vector<std::string> odds_times_;
};

std::string LocalClockTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::vector<HorseWinOdds> FromHistory(const std::vector<RecordedWinOdds>& recorded) {
  std::vector<HorseWinOdds> horses;
  horses.reserve(recorded.size());
  for (const RecordedWinOdds& horse : recorded) {
    horses.push_back({horse.race_id, horse.race_name, horse.horse, horse.odds, horse.scratched});
  }
  return horses;
}

// The environment of the --exec command: this one's, with TORVIK2PAT_DIR and
// TORVIK2PAT_SOURCE set.
std::vector<std::string> CommandEnvironment(const std::string& folder, const std::string& source) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (text.starts_with("TORVIK2PAT_DIR=") || text.starts_with("TORVIK2PAT_SOURCE=")) continue;
    environment.emplace_back(text);
  }
  environment.push_back("TORVIK2PAT_DIR=" + folder);
  environment.push_back("TORVIK2PAT_SOURCE=" + source);
  return environment;
}

// Runs `command` through /bin/sh -c, its standard input from /dev/null, in
// a process group of its own (so that a stop reaches all of it), and waits
// for it. Returns its wait status, or -1 with errno when it cannot start.
int RunCommand(const std::string& command, const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};

  // No stop may come between the start and the note of the child, or the
  // child would not be stopped with the program.
  const sigset_t stops = StopSignalSet();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &stops, &before);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != STDIN_FILENO) {
      ::dup2(null, STDIN_FILENO);
      ::close(null);
    }
    ResetSignalsForExec();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::execve("/bin/sh", const_cast<char* const*>(argv), envp.data());
    ::_exit(127);
  }
  const int fork_error = errno;
  if (child > 0) {
    ::setpgid(child, child);
    g_exec_child.store(child);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) {
    errno = fork_error;
    return -1;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  g_exec_child.store(0);
  return status;
}

class Watcher {
 public:
  Watcher(const WatchOptions& options, PosixFileSystem& target_files, Clock& clock, std::FILE* out,
          std::FILE* err)
      : options_(options), target_files_(target_files), clock_(clock), out_(out), err_(err) {}

  void SetHistory(std::unique_ptr<OddsHistory> history) {
    history_ = std::move(history);
    if (history_) last_odds_ = FromHistory(history_->LastVersionWinOdds());
  }

  // Converts each version as it lands; returns only by raising the error
  // that ends the watching.
  [[noreturn]] void Run(SourceVersions& versions) {
    for (;;) {
      const SourceVersion version = versions.Next(change_);
      bool replaced_files = false;
      if (ConvertVersion(version, &replaced_files)) {
        change_.Committed(version.hash);
      } else {
        change_.Failed(version.hash, replaced_files);
      }
    }
  }

 private:
  // Converts one version; false when it failed (said on stderr).
  // *replaced_files tells whether a target file was replaced, also by a
  // version that failed later.
  bool ConvertVersion(const SourceVersion& version, bool* replaced_files) {
    const std::string& source = options_.source;
    if (version.read_error) {
      PrintLine(err_, ErrorLine(*version.read_error, source, options_.output_folder));
      return false;
    }
    VersionEvents events(source, err_);
    ConversionSummary summary;
    // Every name the version committed, in the order of the commit.
    std::vector<std::string> names;
    size_t replaced = 0;
    try {
      TargetFolder targets(target_files_);
      targets.LeaveUnchangedFilesAlone();
      targets.ReportCommits([&](const std::string& name, bool replaced) {
        names.push_back(name);
        *replaced_files = *replaced_files || replaced;
      });
      targets.WriteInBackground();
      SourceReader reader = SourceReader::FromBytes(version.bytes, source);
      summary = ConvertSource(reader, targets, clock_, events);
      replaced = targets.files_replaced();
    } catch (const RunError& error) {
      PrintLine(err_, ErrorLine(error, source, options_.output_folder));
      return false;
    }
    const std::time_t now = std::time(nullptr);
    if (history_) Record(version, names);
    if (options_.prune) Prune(names);

    if (!options_.quiet) {
      PrintLine(out_, VersionLineText(LocalClockTime(now), LocaleToShownText(source), summary.races,
                                      static_cast<int>(replaced),
                                      static_cast<int>(names.size() - replaced),
                                      OddsTimesText(events.odds_times())));
    }
    const std::vector<HorseWinOdds> odds = CommittedWinOdds(names);
    if (!options_.quiet) {
      const Moves moves = FindMoves(last_odds_, odds, options_.moves);
      for (const OddsMove& move : moves.shown) PrintLine(out_, MoveLineText(move));
      if (moves.more > 0) PrintLine(out_, MoreMovesText(moves.more));
    }
    last_odds_ = odds;
    if (options_.exec) Exec(*options_.exec);
    return true;
  }

  // The win odds of the committed "zo-" files, as the folder holds them now.
  // A file that cannot be read back (gone already) is left out.
  std::vector<HorseWinOdds> CommittedWinOdds(const std::vector<std::string>& names) {
    std::vector<HorseWinOdds> odds;
    for (const std::string& name : names) {
      std::string bytes;
      if (TargetKindOfName(name) != TargetKind::kBracketWinPlace) continue;
      if (ReadFileBytes(target_files_, name, &bytes) != 0) continue;
      const std::vector<HorseWinOdds> horses = WinOddsOfFile(name, bytes);
      odds.insert(odds.end(), horses.begin(), horses.end());
    }
    return odds;
  }

  // The target files of the folder that the version neither wrote nor left
  // alone go.
  void Prune(const std::vector<std::string>& names) {
    try {
      RemoveTargetFiles(target_files_,
                        FindOtherTargetFiles(target_files_, options_.output_folder, names));
    } catch (const RunError& error) {
      PrintLine(err_, ErrorLine(error, options_.output_folder, options_.output_folder));
    }
  }

  void Record(const SourceVersion& version, const std::vector<std::string>& names) {
    try {
      RecordCommittedVersion(*history_, target_files_, options_.source, version.hash, names);
    } catch (const RunError& error) {
      const std::string& database = *options_.history;
      PrintLine(err_, error.file() == database
                          ? HistoryErrorLine(error, database)
                          : ErrorLine(error, options_.source, options_.output_folder));
    }
  }

  void Exec(const std::string& command) {
    std::fflush(out_);
    const int status =
        RunCommand(command, CommandEnvironment(options_.output_folder, options_.source));
    std::string failure;
    if (status < 0) {
      failure = std::strerror(errno);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failure = CommandEndText(status);
    }
    if (!failure.empty()) {
      PrintLine(err_,
                std::string(kProgram) + "--exec: " + LocaleToShownText(command) + ": " + failure);
    }
  }

  const WatchOptions& options_;
  PosixFileSystem& target_files_;
  Clock& clock_;
  std::FILE* out_;
  std::FILE* err_;
  ChangeTest change_;
  std::unique_ptr<OddsHistory> history_;
  std::vector<HorseWinOdds> last_odds_;
};

}  // namespace

CLI::App* AddWatchCommand(CLI::App& app, WatchOptions* options) {
  CLI::App* command = app.add_subcommand(
      "watch",
      Translate("Follows a race day: converts the odds file SOURCE each time a fresh version of "
                "it lands\n(written and closed, or renamed into place), as convert does, "
                "replacing only the\ntarget files that changed, and prints what moved. SOURCE "
                "need not exist yet; its\nfolder must."));
  AddFolderAndDateOptions(
      *command, &options->output_folder, &options->date,
      Translate("Date of the target headers (default: the day of each conversion)"));
  command
      ->add_option("--history", options->history,
                   Translate("Record every committed version in the odds history FILE"))
      ->option_text("FILE");
  command
      ->add_option("--moves", options->moves,
                   Translate("Show win odds that moved by at least PCT percent (default: 30; 0: "
                             "none)"))
      ->option_text("PCT")
      ->transform(CLI::Validator(
          [](std::string& text) {
            const std::optional<double> percent = ParseMovesPercent(text);
            if (!percent) {
              return FillIn(Translate("not a percentage from 0 to 1000000000: %s"), {text});
            }
            // The blanks around it go before the text becomes the number.
            char digits[64];
            std::snprintf(digits, sizeof digits, "%.17g", *percent);
            text = digits;
            return std::string();
          },
          "PCT"));
  command
      ->add_option("--exec", options->exec,
                   Translate("Run CMD through /bin/sh after each committed version"))
      ->option_text("CMD");
  command->add_flag(
      "--prune", options->prune,
      Translate("After each committed version, remove the zo-/uo- files of DIR that it neither "
                "wrote nor left alone"));
  command->add_flag("-q,--quiet", options->quiet, Translate("Print only warnings and errors"));
  command->add_option("SOURCE", options->source, Translate("Odds file to follow"))->required();
  return command;
}

int RunWatchCommand(const WatchOptions& options, std::FILE* out, std::FILE* err) {
  // A stop signal abandons the version being converted (its files not yet
  // committed go) and stops a running --exec command. A write past the file
  // size limit fails with EFBIG (a full disk) instead of killing the
  // program in the middle of a target file.
  InstallStopSignals();
  AddStopStep(PosixFileSystem::RemoveUnfinishedFiles);
  AddStopStep(StopExecCommand);
  SetStopStatus(WatchStopStatus);

  const std::string source_folder = FolderOfPath(options.source);
  std::unique_ptr<PosixFileSystem> target_files = OpenTargetFolder(options.output_folder, err);
  if (target_files == nullptr) return 1;

  SystemClock system_clock;
  FixedClock fixed_clock(options.date.value_or(""));
  Clock& clock = options.date ? static_cast<Clock&>(fixed_clock) : system_clock;
  Watcher watcher(options, *target_files, clock, out, err);
  try {
    if (options.history) watcher.SetHistory(OddsHistory::Open(*options.history));
  } catch (const RunError& error) {
    PrintLine(err, HistoryErrorLine(error, *options.history));
    return 1;
  }

  int watch_error = 0;
  std::unique_ptr<FolderWatcher> folder_watcher = MakeKernelFolderWatcher(&watch_error);
  PosixFileSystem source_files;
  std::string failed = source_folder;
  std::unique_ptr<SourceVersions> versions;
  if (folder_watcher != nullptr) {
    versions = std::make_unique<SourceVersions>(*folder_watcher, source_files, options.source,
                                                std::vector{source_folder, options.output_folder});
    watch_error = versions->Start(&failed);
  }
  if (watch_error != 0) {
    const int number = (watch_error == ENOENT || watch_error == ENOTDIR)
                           ? kPathNotFound
                           : ErrorNumberForErrno(watch_error);
    PrintLine(err, ErrorLine(RunError(number, failed, watch_error), failed, options.output_folder));
    return 1;
  }
  try {
    watcher.Run(*versions);
  } catch (const RunError& error) {
    PrintLine(err, ErrorLine(error, error.file(), options.output_folder));
  }
  return 1;
}

}  // namespace torvik2pat
