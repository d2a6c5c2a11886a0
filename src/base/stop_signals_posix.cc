#include <unistd.h>

#include <atomic>

#include "base/stop_signals.h"
#include "base/stop_steps.h"

namespace torvik2pat {
namespace {

std::atomic<bool> g_installed{false};

[[noreturn]] void WaitForTheEnd() {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) ::pause();
}

[[noreturn]] void EndWithStatus(int signal_number) { ::_exit(stop_steps::StatusOf(signal_number)); }

extern "C" void OnStopSignal(int signal_number) {
  if (!stop_steps::RunSteps()) WaitForTheEnd();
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

void StopNow(int signal_number) {
  // Nothing else may stop the program half-way through the steps.
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  if (!stop_steps::RunSteps()) WaitForTheEnd();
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

namespace {

sigset_t SentSignalSet() {
  sigset_t sent;
  sigfillset(&sent);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&sent, fault);
  }
  return sent;
}

}  // namespace

void BlockProcessSignalsInThisThread() {
  const sigset_t sent = SentSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &sent, nullptr);
}

std::thread StartThreadBeside(std::function<void()> body) {
  // A new thread takes the signal mask of the thread that makes it: blocked
  // here, they are blocked in it before it runs at all. Blocked only in its
  // own body, they would not be while it waits to be run for the first time
  // (long, on a busy machine), and a stop sent then would run the way out
  // on it while the conversion went on committing files.
  const sigset_t sent = SentSignalSet();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &sent, &previous);
  struct Restore {
    const sigset_t& previous;
    ~Restore() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  } restore{previous};
  return std::thread(std::move(body));
}

}  // namespace torvik2pat
