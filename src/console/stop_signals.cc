/*
 * Classifies signal numbers by how they end the run, and derives the list of handled ones from
 * that same classification, so the two cannot disagree.
 */
#include "console/stop_signals.h"

#include <signal.h>

namespace torvik2pat {

SignalEnd HowSignalEnds(int signal_number) {
  // SIGRTMIN and SIGRTMAX need not be compile-time constants, so they cannot be case labels.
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
    // SIGKILL, SIGCHLD, SIGXFSZ and the numbers the C library reserves below SIGRTMIN land here.
    default:
      return SignalEnd::kNotHandled;
  }
}

std::vector<int> HandledSignals() {
  std::vector<int> signals;
  // Starts at 1 because 0 is no signal.
  for (int s = 1; s < NSIG; ++s) {
    if (HowSignalEnds(s) != SignalEnd::kNotHandled) signals.push_back(s);
  }
  return signals;
}

}  // namespace torvik2pat
