/*
 * Runs a shell command for the newest submitted run on one worker thread, keeping at most one more
 * run waiting. Submit fills that single place, and RunEach empties it and runs the command through
 * exec_platform. The mutex guards the waiting run and both flags, and is let go while a command
 * runs.
 */
#include "cli/exec_runner.h"

#include <algorithm>

#include "base/stop_signals.h"
#include "cli/exec_platform.h"

namespace torvik2pat {
namespace {

// The environment of a run: the program's, with the run's variables in
// place of those of the same names.
std::vector<std::string> RunEnvironment(const std::vector<std::string>& base, const ExecRun& run) {
  std::vector<std::string> environment;
  for (const std::string& entry : base) {
    const bool replaced =
        std::any_of(run.environment.begin(), run.environment.end(), [&](const auto& variable) {
          const std::string& name = variable.first;
          // The '=' right after the name makes the match whole: a variable A replaces "A=1" but
          // not "AB=1".
          return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
        });
    if (!replaced) environment.push_back(entry);
  }
  for (const auto& [name, value] : run.environment) environment.push_back(name + "=" + value);
  return environment;
}

}  // namespace

ExecRunner::ExecRunner(std::string command, FailureReport report)
    : command_(std::move(command)),
      report_(std::move(report)),
      base_environment_(exec_platform::ProgramEnvironment()) {
  // Clears an earlier stop before the thread exists; RunCommand would otherwise refuse its first
  // run.
  exec_platform::BeginRunner();
  // Born with the signals sent to the program blocked: a stop sent while it
  // starts goes to the thread that watches.
  thread_ = StartThreadBeside([this] { RunEach(); });
}

ExecRunner::~ExecRunner() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    if (next_) exec_platform::RemoveHeldFile(next_file_slot_, next_->owned_file);
    next_.reset();
  }
  changed_.notify_all();
  // Called without the mutex, which the worker needs again once its command has ended, before it
  // can be joined.
  exec_platform::StopCommand();
  thread_.join();
}

void ExecRunner::Submit(ExecRun run) {
  // Held before it is queued, so that a stop finds the file while the run waits.
  const int slot = run.owned_file.empty() ? -1 : exec_platform::HoldFile(run.owned_file);
  {
    std::lock_guard lock(mutex_);
    if (next_) exec_platform::RemoveHeldFile(next_file_slot_, next_->owned_file);
    next_ = std::move(run);
    next_file_slot_ = slot;
  }
  changed_.notify_all();
}

bool ExecRunner::WaitUntilIdle(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, patience, [this] { return !running_ && !next_; });
}

void ExecRunner::StopCommand() { exec_platform::StopCommand(); }

void ExecRunner::RunEach() {
  exec_platform::PrepareRunnerThread();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return next_.has_value() || closing_; });
    // Woken without a run, the worker can only be closing.
    if (!next_) return;
    const ExecRun run = std::move(*next_);
    const int slot = next_file_slot_;
    // A moved-from optional still holds a value; without the reset the same run would be taken
    // again.
    next_.reset();
    running_ = true;
    lock.unlock();

    ExecEnd end;
    const bool ended =
        exec_platform::RunCommand(command_, RunEnvironment(base_environment_, run), &end);
    // Removed before running_ is cleared, so an idle runner has no file left and its report is
    // done.
    exec_platform::RemoveHeldFile(slot, run.owned_file);
    // A run taken over by a stop gives false and is not reported.
    if (ended && !end.Succeeded()) report_(end);

    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace torvik2pat
