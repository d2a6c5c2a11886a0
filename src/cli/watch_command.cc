#include "cli/watch_command.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/local_time.h"
#include "base/sjis.h"
#include "base/spool_file.h"
#include "base/stop_signals.h"
#include "base/stream_output.h"
#include "base/system.h"
#include "cli/command_lines.h"
#include "cli/exec_runner.h"
#include "cli/history_path.h"
#include "cli/history_recording.h"
#include "cli/target_folder_options.h"
#include "cli/temporary_file.h"
#include "cli/today_source.h"
#include "cli/translate.h"
#include "cli/version_events.h"
#include "cli/watch_moves.h"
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

namespace torvik2pat {
namespace {

class Watcher {
 public:
  Watcher(const WatchOptions& options, PosixFileSystem& target_files, Clock& clock, std::FILE* out,
          std::FILE* err)
      : options_(options), target_files_(target_files), clock_(clock), out_(out), err_(err) {
    if (options_.exec) {
      exec_ = std::make_unique<ExecRunner>(*options_.exec, [this](const ExecEnd& end) {
        PrintLine(err_, std::string(kProgramPrefix) + "--exec: " +
                            LocaleToShownText(*options_.exec) + ": " + CommandEndText(end));
      });
    }
  }

  // A new day's file follows: its versions are news whatever the bytes.
  void StartDay() { change_ = ChangeTest(); }

  void SetHistory(std::unique_ptr<OddsHistory> history) {
    history_ = std::move(history);
    recorder_ = std::make_unique<VersionRecorder>(*history_);
    baseline_ = MoveBaseline(history_.get());
  }

  // Converts each version as it lands; returns only by raising the error
  // that ends the watching.
  [[noreturn]] void Run(SourceVersions& versions) {
    for (;;) {
      const SourceVersion version = versions.Next(change_);
      if (version.not_regular) {
        PrintLine(err_, NotRegularSourceLine(options_.source));
        continue;
      }
      bool replaced_files = false;
      std::optional<RunError> failure;
      if (ConvertVersion(version, &replaced_files, &failure)) {
        change_.Committed(version.hash);
      } else {
        change_.Failed(version.hash, replaced_files, *failure);
      }
    }
  }

 private:
  // Converts one version; false when it failed (said on stderr, the error
  // in *failure). *replaced_files tells whether a target file was
  // replaced, also by a version that failed later.
  bool ConvertVersion(const SourceVersion& version, bool* replaced_files,
                      std::optional<RunError>* failure) {
    const std::string& source = options_.source;
    if (version.read_error) {
      PrintLine(err_, ErrorLine(*version.read_error, source, options_.output_folder));
      *failure = version.read_error;
      return false;
    }
    VersionEvents events(source, err_);
    ConversionSummary summary;
    // Every name the version committed, in the order of the commit.
    std::vector<std::string> names;
    // The names given a new file.
    std::vector<std::string> written;
    size_t replaced = 0;
    // One date for the whole version.
    FixedClock version_clock(clock_.TodayText(), clock_.Now());
    try {
      TargetFolder targets(target_files_);
      targets.LeaveUnchangedFilesAlone();
      targets.ReportCommits([&](const std::string& name, bool replaced) {
        names.push_back(name);
        if (replaced) written.push_back(name);
        *replaced_files = *replaced_files || replaced;
      });
      targets.WriteInBackground();
      SourceReader reader(version.Input(), source);
      summary = ConvertSource(reader, targets, version_clock, events);
      replaced = targets.files_replaced();
    } catch (const RunError& error) {
      PrintLine(err_, ErrorLine(error, source, options_.output_folder));
      *failure = error;
      return false;
    }
    // The moment the version line shows and the history records.
    const ClockTime now = clock_.Now();
    // Each committed file read once, for the moves and the history.
    std::optional<RunError> unread;
    std::vector<CommittedFile> files = ReadCommittedFiles(target_files_, names, &unread);
    const std::vector<OddsMove> moves =
        baseline_.Next(version_clock.TodayText(), options_.source, version.hash,
                       WinOddsOfFiles(files), options_.moves);
    // Against the version before, which the history holds after a restart.
    const int missing = NoteRaces(names, version_clock.TodayText());
    if (options_.history) Record(version, std::move(files), unread, now);
    if (options_.prune) Prune(names, version_clock.TodayText());
    if (missing > 0) PrintLine(err_, MissingRacesLine(source, missing));

    const std::string version_line = VersionLineText(
        LocalClockTime(now.ms_since_epoch, now.utc_offset_minutes), LocaleToShownText(source),
        summary.races, static_cast<int>(replaced), static_cast<int>(names.size() - replaced),
        OddsTimesText(events.odds_times()), events.LabelsOf(written), missing);
    if (!options_.quiet) {
      PrintOut(version_line);
      for (const std::string& line : MoveLines(moves)) PrintOut(line);
    }
    if (exec_) {
      FlushStream(out_);
      ExecRun run;
      // Every move of the version, in a file that lasts as long as the
      // command runs.
      int moves_error = 0;
      const std::optional<std::string> moves_file =
          WriteTemporaryFile("torvik2pat-moves-", ".jsonl", MovesJsonLines(moves), &moves_error);
      if (!moves_file) {
        const std::string folder = SpoolFile::Folder();
        PrintLine(err_, ErrorLine(RunError(ErrorNumberForErrno(moves_error), folder, moves_error),
                                  folder, options_.output_folder));
      }
      run.owned_file = moves_file.value_or("");
      run.environment = {{"TORVIK2PAT_DIR", options_.output_folder},
                         {"TORVIK2PAT_SOURCE", options_.source},
                         {"TORVIK2PAT_MOVES", moves_file.value_or("")},
                         {"TORVIK2PAT_VERSION_LINE", version_line}};
      exec_->Submit(std::move(run));
    }
    return true;
  }

  // Prints a line on stdout; the first that cannot be written is said on
  // stderr, and watching goes on.
  void PrintOut(const std::string& line) {
    const int err = PrintLine(out_, line);
    if (err != 0 && !out_error_said_) {
      PrintLine(err_, StandardOutputErrorLine(err));
      out_error_said_ = true;
    }
  }

  // Notes the races of a committed version (by the names it committed) of
  // the day `date`; returns how many races of the last version of that day
  // it no longer lists. A real day never loses races between two downloads:
  // one cut at a race's end still converts, and this is all that says so.
  int NoteRaces(const std::vector<std::string>& names, const std::string& date) {
    if (date != last_date_ && history_) {
      last_races_ = RecordedRaces(date);
      last_date_ = date;
    }
    std::set<std::string> races;
    for (const std::string& name : names) {
      if (std::optional<std::string> race = RaceIdOfName(name)) races.insert(std::move(*race));
    }
    int missing = 0;
    if (date == last_date_) {
      for (const std::string& race : last_races_) missing += races.contains(race) ? 0 : 1;
    }
    last_date_ = date;
    last_races_ = std::move(races);
    return missing;
  }

  // The race ids of the last version of SOURCE recorded on `date`, as
  // an earlier run left the history; none when it cannot be read.
  std::set<std::string> RecordedRaces(const std::string& date) {
    std::set<std::string> races;
    try {
      std::optional<std::int64_t> last;
      for (const RecordedVersion& recorded : history_->VersionsOfDay(date)) {
        if (recorded.source == options_.source) last = recorded.id;
      }
      if (!last) return races;
      for (const RecordedWinOdds& horse : history_->WinOddsOfVersion(*last)) {
        races.insert(horse.race_id);
      }
    } catch (const RunError&) {
      // A history that cannot be read holds no version before.
    }
    return races;
  }

  // The target files of the folder that the version neither wrote nor left
  // alone go, when they hold another day than `date` (the version's).
  void Prune(const std::vector<std::string>& names, const std::string& date) {
    try {
      RemoveTargetFiles(
          target_files_,
          OtherDayTargetFiles(target_files_,
                              FindOtherTargetFiles(target_files_, options_.output_folder, names),
                              {date}));
    } catch (const RunError& error) {
      PrintLine(err_, ErrorLine(error, options_.output_folder, options_.output_folder));
    }
  }

  // Records the version before its line is printed, checkpointed into the
  // database file; a version the history's lock holds up is recorded once
  // the lock is gone.
  void Record(const SourceVersion& version, std::vector<CommittedFile> files,
              const std::optional<RunError>& unread, const ClockTime& now) {
    const std::string& database = *options_.history;
    if (unread) {
      PrintLine(err_, ErrorLine(*unread, options_.source, options_.output_folder));
      return;
    }
    if (!history_ || history_->FileGoneFromPath()) {
      if (!OpenHistoryAfresh(database)) return;
    }
    try {
      const RecordingOutcome outcome =
          recorder_->Record({options_.source, version.hash, now.ms_since_epoch,
                             now.utc_offset_minutes, std::move(files)});
      if (outcome.failed_waiting)
        PrintLine(err_, HistoryErrorLine(*outcome.failed_waiting, database));
      if (outcome.waiting > 0) PrintLine(err_, HistoryWaitingLine(database, outcome.waiting));
      if (outcome.needs_wal) PrintLine(err_, HistoryNeedsWalLine(database));
    } catch (const RunError& error) {
      PrintLine(err_, HistoryErrorLine(error, database));
    }
  }

  // Opens the history again at its name, whose file was removed or
  // replaced (or could not be opened again before): what the connections
  // to the old file recorded is in no file anyone finds. The versions
  // waiting go into the new one. False when it cannot be opened (said).
  bool OpenHistoryAfresh(const std::string& database) {
    if (recorder_) carried_ = recorder_->TakeWaiting();
    // The old connections go first: the files beside the database are
    // found by its name.
    recorder_.reset();
    baseline_.set_history(nullptr);
    history_.reset();
    try {
      history_ = OddsHistory::Open(database);
      recorder_ = std::make_unique<VersionRecorder>(*history_, std::exchange(carried_, {}));
    } catch (const RunError& error) {
      history_.reset();
      PrintLine(err_, HistoryErrorLine(error, database));
      return false;
    }
    baseline_.set_history(history_.get());
    PrintLine(err_, HistoryOpenedAfreshLine(database));
    return true;
  }

  const WatchOptions& options_;
  PosixFileSystem& target_files_;
  Clock& clock_;
  std::FILE* out_;
  std::FILE* err_;
  ChangeTest change_;
  std::unique_ptr<OddsHistory> history_;
  std::unique_ptr<VersionRecorder> recorder_;
  MoveBaseline baseline_{nullptr};
  // The versions waiting to be recorded while no history is open.
  std::deque<VersionToRecord> carried_;
  // Runs the --exec command beside the conversions.
  std::unique_ptr<ExecRunner> exec_;
  // The date and the race ids of the last committed version.
  std::string last_date_;
  std::set<std::string> last_races_;
  // Whether a failure of stdout was said.
  bool out_error_said_ = false;
};

// Follows options.source (through `watcher`, the one of the whole run)
// until the end of its folder or of the target folder (status 1), or, with
// `day`, until the local date of `clock` is no longer *day (-1).
int FollowOneSource(const WatchOptions& options, Watcher& watcher, Clock& clock,
                    const std::string* day, std::FILE* err) {
  const std::string source_folder = FolderOfPath(options.source);
  int watch_error = 0;
  std::unique_ptr<FolderWatcher> folder_watcher = MakeKernelFolderWatcher(&watch_error);
  if (folder_watcher != nullptr && day != nullptr) {
    folder_watcher = std::make_unique<OwningDayWatcher>(std::move(folder_watcher), clock, *day);
  }
  std::string failed = source_folder;
  std::unique_ptr<PosixFileSystem> source_files;
  if (folder_watcher != nullptr)
    source_files = PosixFileSystem::OpenFolder(source_folder, &watch_error);
  std::unique_ptr<SourceVersions> versions;
  if (source_files != nullptr) {
    versions = std::make_unique<SourceVersions>(*folder_watcher, *source_files, options.source,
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
  } catch (const DayEnded&) {
    return -1;
  } catch (const RunError& error) {
    PrintLine(err, ErrorLine(error, error.file(), options.output_folder));
  }
  return 1;
}

}  // namespace

int FollowSource(const WatchOptions& options, Clock& clock, std::FILE* out, std::FILE* err) {
  // With --today, the source and the headers' date are the day's; one
  // watcher (its --exec command, its history, its moves) lasts the run.
  WatchOptions watched = options;
  DayClock day_clock(clock, clock.TodayText());
  if (options.today) watched.source = TodaysSourcePath(*options.today, day_clock.TodayText());
  Clock& watch_clock = options.today ? static_cast<Clock&>(day_clock) : clock;

  std::unique_ptr<PosixFileSystem> target_files = OpenTargetFolder(watched.output_folder, err);
  if (target_files == nullptr) return 1;
  Watcher watcher(watched, *target_files, watch_clock, out, err);
  try {
    if (options.history) watcher.SetHistory(OddsHistory::Open(*options.history));
  } catch (const RunError& error) {
    PrintLine(err, HistoryErrorLine(error, *options.history));
    return 1;
  }
  if (!options.today) return FollowOneSource(watched, watcher, clock, nullptr, err);
  // The day's file until the day ends, then the next day's.
  for (;;) {
    const std::string day = day_clock.TodayText();
    const int status = FollowOneSource(watched, watcher, clock, &day, err);
    if (status >= 0) return status;
    const std::string next = clock.TodayText();
    day_clock.set_date(next);
    watched.source = TodaysSourcePath(*options.today, next);
    watcher.StartDay();
  }
}

int RunWatchCommand(const WatchOptions& options, std::FILE* out, std::FILE* err) {
  // A stop signal abandons the version being converted (its files not yet
  // committed go) and stops a running --exec command. A write past the file
  // size limit fails with EFBIG (a full disk) instead of killing the
  // program in the middle of a target file.
  InstallStopSignals();
  AddStopStep(PosixFileSystem::RemoveUnfinishedFiles);
  AddStopStep(ExecRunner::StopCommand);
  SetStopStatus(StatusOfFollowerStop);

  // One watch per target folder, for as long as this one runs.
  std::unique_ptr<PosixFileSystem> held_folder = OpenTargetFolder(options.output_folder, err);
  if (held_folder == nullptr) return 1;
  if (!HoldTargetFolder(*held_folder, options.output_folder, err)) return kFolderWatchedStatus;
  // A folder that cannot take the target files would fail every version
  // that lands: said at once, as when it stops being writable.
  if (const int access_error = CheckWritable(options.output_folder); access_error != 0) {
    PrintLine(err, ErrorLine(RunError(ErrorNumberForErrno(access_error), options.output_folder,
                                      access_error),
                             options.output_folder, options.output_folder));
    return 1;
  }

  SystemClock clock(options.date);
  return FollowSource(options, clock, out, err);
}

}  // namespace torvik2pat
