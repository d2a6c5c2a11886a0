// The --exec command of `torvik2pat watch`: a shell command run for each
// committed version, beside the conversions and never two at once. While
// one runs, the newest version handed over waits as the next run; one
// handed over before it is dropped. The command ends with the program: a
// stop ends it, its whole process group, and waits for it.
//
// The queue is the same on every platform (exec_runner.cc); what starts,
// waits for and stops a command is each platform's (exec_platform.h;
// exec_runner_posix.cc runs /bin/sh -c COMMAND in a process group of its
// own).
#ifndef TORVIK2PAT_CLI_EXEC_RUNNER_H_
#define TORVIK2PAT_CLI_EXEC_RUNNER_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace torvik2pat {

// One run of the command.
struct ExecRun {
  // Set in the command's environment, over the program's own variables of
  // the same names.
  std::vector<std::pair<std::string, std::string>> environment;
  // A file made for this run (named in `environment`, say), removed when
  // the command ends, when the run is dropped for a newer one and on a
  // stop; empty for none.
  std::string owned_file;
};

// How a run of the command ended.
struct ExecEnd {
  // The system error when the command could not be started, else 0.
  int start_error = 0;
  // The status it exited with.
  int exit_status = 0;
  // The signal that ended it, or 0.
  int signal_number = 0;

  bool Succeeded() const { return start_error == 0 && exit_status == 0 && signal_number == 0; }
};

// Runs one command on a thread of its own. One ExecRunner at a time in a
// process (the stop is a step of the program's way out, for all of it).
class ExecRunner {
 public:
  // Called on the runner's thread after each run that did not succeed.
  using FailureReport = std::function<void(const ExecEnd& end)>;

  // The program's environment as it is now is the base of every run's.
  ExecRunner(std::string command, FailureReport report);
  // Drops the next run and stops a running command as StopCommand does.
  ~ExecRunner();
  ExecRunner(const ExecRunner&) = delete;
  ExecRunner& operator=(const ExecRunner&) = delete;

  // Starts `run` when no command runs; else keeps it as the next run, in
  // place of one kept before (whose file goes). Returns at once.
  void Submit(ExecRun run);

  // Waits until no command runs and none is to come; false when that does
  // not happen within `patience`.
  bool WaitUntilIdle(std::chrono::milliseconds patience);

  // A step on the way out (see base/stop_signals.h), made only of calls a
  // signal handler may make: the running command's whole process group
  // gets SIGTERM; when it has not ended within kGraceForStop, SIGKILL. Then
  // the command is waited for, and the files of the running and the next
  // run are removed. No command starts afterwards.
  static void StopCommand();

  static constexpr std::chrono::milliseconds kGraceForStop{2000};

 private:
  void RunEach();

  const std::string command_;
  const FailureReport report_;
  // The program's environment as it was when the runner was made.
  const std::vector<std::string> base_environment_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The next run and the slot of its file in the stop's list.
  std::optional<ExecRun> next_;
  int next_file_slot_ = -1;
  bool running_ = false;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_EXEC_RUNNER_H_
