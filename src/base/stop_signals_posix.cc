#include <unistd.h>

#include <atomic>

#include "base/stop_signals.h"

namespace torvik2pat {
namespace {

constexpr int kMaxSteps = 8;
std::atomic<StopStep> g_steps[kMaxSteps];
std::atomic<StopStatus> g_status{nullptr};
std::atomic<bool> g_installed{false};
// Set by the first thread on its way out; any other waits for it to end
// the process.
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<StopStep>::is_always_lock_free &&
              std::atomic<StopStatus>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// Runs the steps once; false when another thread already is.
bool RunSteps() {
  if (g_stopping.exchange(true)) return false;
  for (const std::atomic<StopStep>& slot : g_steps) {
    if (StopStep step = slot.load()) step();
  }
  return true;
}

[[noreturn]] void WaitForTheEnd() {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) ::pause();
}

[[noreturn]] void EndWithStatus(int signal_number) {
  const StopStatus status = g_status.load();
  ::_exit(status != nullptr ? status(signal_number) : 128 + signal_number);
}

extern "C" void OnStopSignal(int signal_number) {
  if (!RunSteps()) WaitForTheEnd();
  if (HowSignalEnds(signal_number) != SignalEnd::kReRaise) EndWithStatus(signal_number);
  // The default action (a core dump, say) once the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

SignalEnd HowSignalEnds(int signal_number) {
  if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) return SignalEnd::kStop;
  switch (signal_number) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGUSR1:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGTERM:
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
#ifdef SIGPWR
    case SIGPWR:
#endif
      return SignalEnd::kStop;
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
    case SIGXCPU:
    case SIGSYS:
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
  ::signal(SIGXFSZ, SIG_IGN);
  if (g_installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // One stop at a time.
  sigfillset(&action.sa_mask);
  for (int s : HandledSignals()) {
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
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
  // Nothing else may stop the program half-way through the steps.
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  if (!RunSteps()) WaitForTheEnd();
  if (HowSignalEnds(signal_number) == SignalEnd::kReRaise) {
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
  }
  EndWithStatus(signal_number);
}

void ResetSignalsForExec() { ::signal(SIGXFSZ, SIG_DFL); }

void ResetSignalsInChild() {
  ResetSignalsForExec();
  for (int s = 1; s < NSIG; ++s) {
    if (HowSignalEnds(s) == SignalEnd::kNotHandled) continue;
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) != 0 || now.sa_handler != OnStopSignal) continue;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(s, &plain, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s = 1; s < NSIG; ++s) {
    if (HowSignalEnds(s) == SignalEnd::kStop) sigaddset(&set, s);
  }
  return set;
}

StopSignalsBlocked::StopSignalsBlocked() {
  const sigset_t stops = StopSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &stops, &previous_);
}

StopSignalsBlocked::~StopSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void BlockProcessSignalsInThisThread() {
  sigset_t sent;
  sigfillset(&sent);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&sent, fault);
  }
  ::pthread_sigmask(SIG_BLOCK, &sent, nullptr);
}

}  // namespace torvik2pat
