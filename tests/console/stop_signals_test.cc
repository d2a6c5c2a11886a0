/*
 * Checks how each signal is sorted into stopping, re-raising or being left alone, and that the
 * list of handled signals agrees with that sorting. One table serves both checks, so a signal
 * added to it is tested in both places.
 */
#include "console/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

namespace torvik2pat {
namespace {

TEST(StopSignalsTest, EverySignalThatWouldEndTheProgram) {
  struct Case {
    int signal_number;
    SignalEnd end;
  };
  // SIGIO and SIGPOLL are one number on Linux, so their rows must agree. SIGKILL and SIGSTOP
  // cannot be caught by a program. SIGRTMIN is a value the C library gives at run time, and the
  // numbers just below it are kept for its own threads, hence SIGRTMIN - 1 is left alone.
  const Case cases[] = {
      {SIGINT, SignalEnd::kStop},        {SIGTERM, SignalEnd::kStop},
      {SIGHUP, SignalEnd::kStop},        {SIGQUIT, SignalEnd::kStop},
      {SIGPWR, SignalEnd::kStop},        {SIGSTKFLT, SignalEnd::kStop},
      {SIGIO, SignalEnd::kStop},         {SIGPOLL, SignalEnd::kStop},
      {SIGUSR1, SignalEnd::kStop},       {SIGUSR2, SignalEnd::kStop},
      {SIGALRM, SignalEnd::kStop},       {SIGPROF, SignalEnd::kStop},
      {SIGVTALRM, SignalEnd::kStop},     {SIGPIPE, SignalEnd::kStop},
      {SIGRTMIN, SignalEnd::kStop},      {SIGRTMIN + 5, SignalEnd::kStop},
      {SIGRTMAX, SignalEnd::kStop},      {SIGSEGV, SignalEnd::kReRaise},
      {SIGABRT, SignalEnd::kReRaise},    {SIGBUS, SignalEnd::kReRaise},
      {SIGFPE, SignalEnd::kReRaise},     {SIGILL, SignalEnd::kReRaise},
      {SIGTRAP, SignalEnd::kReRaise},    {SIGSYS, SignalEnd::kReRaise},
      {SIGXCPU, SignalEnd::kReRaise},    {SIGXFSZ, SignalEnd::kNotHandled},
      {SIGKILL, SignalEnd::kNotHandled}, {SIGSTOP, SignalEnd::kNotHandled},
      {SIGCHLD, SignalEnd::kNotHandled}, {SIGWINCH, SignalEnd::kNotHandled},
      {SIGCONT, SignalEnd::kNotHandled}, {SIGTSTP, SignalEnd::kNotHandled},
      {SIGTTIN, SignalEnd::kNotHandled}, {SIGTTOU, SignalEnd::kNotHandled},
      {SIGURG, SignalEnd::kNotHandled},  {SIGRTMIN - 1, SignalEnd::kNotHandled},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HowSignalEnds(c.signal_number), c.end) << c.signal_number;
  }
  const std::vector<int> handled = HandledSignals();
  EXPECT_TRUE(std::is_sorted(handled.begin(), handled.end()));
  // Works both ways: a stopping or re-raised signal must be in the list, and one that is not
  // handled must be absent from it.
  for (const Case& c : cases) {
    const bool listed = std::find(handled.begin(), handled.end(), c.signal_number) != handled.end();
    EXPECT_EQ(listed, c.end != SignalEnd::kNotHandled) << c.signal_number;
  }
}

}  // namespace
}  // namespace torvik2pat
