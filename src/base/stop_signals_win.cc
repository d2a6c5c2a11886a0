// The stops on Windows: Ctrl-C, Ctrl-Break, the console closed, the user
// logging off and the system shutting down reach the console's control
// handler (on a thread of their own), which runs the steps and ends the
// program as a stop by SIGINT, SIGBREAK or SIGTERM would. A change that must
// not be seen half-made holds a lock the handler waits for.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "base/stop_signals.h"

namespace torvik2pat {
namespace {

constexpr int kMaxSteps = 8;
std::atomic<StopStep> g_steps[kMaxSteps];
std::atomic<StopStatus> g_status{nullptr};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_stopping{false};

// Held while a change must not be seen half-made, and by the stop.
std::recursive_mutex& ChangeLock() {
  static std::recursive_mutex lock;
  return lock;
}

bool RunSteps() {
  if (g_stopping.exchange(true)) return false;
  for (const std::atomic<StopStep>& slot : g_steps) {
    if (StopStep step = slot.load()) step();
  }
  return true;
}

[[noreturn]] void EndWithStatus(int signal_number) {
  const StopStatus status = g_status.load();
  ::ExitProcess(static_cast<UINT>(status != nullptr ? status(signal_number) : 128 + signal_number));
}

int SignalOfEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:  // the console closed, log-off, shutdown
      return SIGTERM;
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signal_number = SignalOfEvent(event);
  ChangeLock().lock();
  // Another thread already on its way out ends the process.
  if (!RunSteps()) {
    ChangeLock().unlock();
    for (;;) ::Sleep(INFINITE);
  }
  EndWithStatus(signal_number);
}

}  // namespace

SignalEnd HowSignalEnds(int signal_number) {
  switch (signal_number) {
    case SIGINT:
    case SIGBREAK:
    case SIGTERM:
      return SignalEnd::kStop;
    case SIGILL:
    case SIGFPE:
    case SIGSEGV:
    case SIGABRT:
      return SignalEnd::kReRaise;
    default:
      return SignalEnd::kNotHandled;
  }
}

std::vector<int> HandledSignals() {
  std::vector<int> signals;
  for (int s = 1; s < NSIG; ++s) {
    if (HowSignalEnds(s) != SignalEnd::kNotHandled) signals.push_back(s);
  }
  return signals;
}

void InstallStopSignals() {
  if (g_installed.exchange(true)) return;
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void SetStopStatus(StopStatus status) { g_status.store(status); }

void AddStopStep(StopStep step) {
  StopSignalsBlocked blocked;
  for (std::atomic<StopStep>& slot : g_steps) {
    if (slot.load() == step) return;
  }
  for (std::atomic<StopStep>& slot : g_steps) {
    if (slot.load() == nullptr) {
      slot.store(step);
      return;
    }
  }
}

void RemoveStopStep(StopStep step) {
  StopSignalsBlocked blocked;
  for (std::atomic<StopStep>& slot : g_steps) {
    if (slot.load() == step) slot.store(nullptr);
  }
}

void StopNow(int signal_number) {
  ChangeLock().lock();
  if (!RunSteps()) {
    ChangeLock().unlock();
    for (;;) ::Sleep(INFINITE);
  }
  if (HowSignalEnds(signal_number) == SignalEnd::kReRaise) std::abort();
  EndWithStatus(signal_number);
}

void ResetSignalsForExec() {}

StopSignalsBlocked::StopSignalsBlocked() { ChangeLock().lock(); }

StopSignalsBlocked::~StopSignalsBlocked() { ChangeLock().unlock(); }

// Windows sends no signal to a thread: nothing to block.
void BlockProcessSignalsInThisThread() {}

}  // namespace torvik2pat
