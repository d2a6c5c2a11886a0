// The stops on Windows: Ctrl-C, Ctrl-Break, the console closed, the user
// logging off and the system shutting down reach the console's control
// handler (on a thread of their own), which runs the steps and ends the
// program as a stop by SIGINT, SIGBREAK or SIGTERM would. A change that must
// not be seen half-made holds a lock the handler waits for. As a signal
// takes the thread it lands on, the handler holds still the thread that
// installed it (the one that runs the command): it says nothing of what the
// steps undo beneath it (a file gone), and cannot end the program its own
// way first.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "base/stop_signals.h"
#include "base/stop_steps.h"

namespace torvik2pat {
namespace {

std::atomic<bool> g_installed{false};
// The thread that installed the handler, null when it cannot be held.
std::atomic<HANDLE> g_command_thread{nullptr};

// Held while a change must not be seen half-made, and by the stop.
std::recursive_mutex& ChangeLock() {
  static std::recursive_mutex lock;
  return lock;
}

// At once, as _exit: nothing more runs, no stream is written out.
[[noreturn]] void EndWithStatus(int signal_number) {
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(stop_steps::StatusOf(signal_number)));
  ::ExitProcess(static_cast<UINT>(stop_steps::StatusOf(signal_number)));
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
  HANDLE command_thread = g_command_thread.load();
  const bool held =
      command_thread != nullptr && ::SuspendThread(command_thread) != static_cast<DWORD>(-1);
  // Another thread already on its way out ends the process.
  if (!stop_steps::RunSteps()) {
    if (held) ::ResumeThread(command_thread);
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

void InstallStopSignals() {
  if (g_installed.exchange(true)) return;
  HANDLE thread = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &thread,
                        THREAD_SUSPEND_RESUME, FALSE, 0)) {
    g_command_thread.store(thread);
  }
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void StopNow(int signal_number) {
  ChangeLock().lock();
  if (!stop_steps::RunSteps()) {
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

std::thread StartThreadBeside(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace torvik2pat
