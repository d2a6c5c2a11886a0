/*
 * Checks which signals stop the program, how each one ends it, and what runs on the way out.
 * Classification and thread masks are checked in the test process itself, but a real stop ends its
 * process, so StopChild forks a child for each case. The child installs the handlers, adds steps
 * that write one letter each to a pipe, and runs the case's body. The parent reads the letters
 * until the pipe closes, then collects the wait status, and the two together are compared with the
 * expected Stopped.
 */
#include "base/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

namespace torvik2pat {
namespace {

// A thread beside the one that waits for the signals takes none of them: a
// window size change taken by a writer thread would leave the terminal run
// waiting unseen on a source that blocks. Its own faults stay its own.
TEST(StopSignalsTest, AThreadBesideTakesNoSignalSentToTheProgram) {
  // A signal mask belongs to one thread, so the blocking is done in a thread of its own and the
  // test's thread keeps its mask. Calling pthread_sigmask with a null set changes nothing and only
  // reads the mask; the join makes the result complete before it is looked at.
  sigset_t blocked;
  std::thread([&] {
    BlockProcessSignalsInThisThread();
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  }).join();
  for (int sent : {SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGCHLD, SIGPIPE,
                   SIGTSTP, SIGCONT}) {
    EXPECT_EQ(sigismember(&blocked, sent), 1) << sent;
  }
  // A fault raised by the thread's own instruction cannot wait behind a mask, so these stay
  // deliverable.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) EXPECT_EQ(sigismember(&blocked, fault), 0);
}

TEST(StopSignalsTest, EverySignalThatWouldEndTheProgram) {
  struct Case {
    int signal_number;
    SignalEnd end;
  };
  // SIGIO and SIGPOLL are one number on Linux, so their rows must agree. The real-time range is
  // tried at its first, an inner and its last number, and just below it, where nothing is handled.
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
  // The list and the classification must not drift apart: a signal is listed exactly when its end
  // is something other than kNotHandled.
  const std::vector<int> handled = HandledSignals();
  EXPECT_TRUE(std::is_sorted(handled.begin(), handled.end()));
  for (const Case& c : cases) {
    const bool listed = std::find(handled.begin(), handled.end(), c.signal_number) != handled.end();
    EXPECT_EQ(listed, c.end != SignalEnd::kNotHandled) << c.signal_number;
  }
}

// What the steps of a stop wrote, in order, through a pipe.
int g_step_pipe = -1;
// Steps run inside a signal handler, so they use write, which is async-signal-safe, and no stdio.
void StepA() { (void)!::write(g_step_pipe, "a", 1); }
void StepB() { (void)!::write(g_step_pipe, "b", 1); }
struct Stopped {
  std::string steps;
  int status;  // the exit status, or 1000 + the signal that ended it
};

// Runs `body` in a child process that has both steps added, StepB taken
// out again when `without_b`, and `ignored` ignored from its start.
Stopped StopChild(int ignored, bool without_b, StopStatus status, void (*body)()) {
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // A step takes no argument, so the pipe reaches it through this global. It is set in the child
    // only; the parent's copy stays -1.
    g_step_pipe = pipe_fds[1];
    // The SIGABRT case really dies of its signal, and this keeps it from leaving a core file.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // Must come before the install, which has to find the signal ignored already, as a program
    // started under nohup does.
    if (ignored != 0) ::signal(ignored, SIG_IGN);
    InstallStopSignals();
    // The second install must change nothing: the expected steps and statuses are those of a
    // single one.
    InstallStopSignals();
    if (status != nullptr) SetStopStatus(status);
    AddStopStep(StepA);
    AddStopStep(StepB);
    // StepA is added twice, yet the cases expect "ab" and not "aba": a step already in the list is
    // not added again.
    AddStopStep(StepA);
    if (without_b) RemoveStopStep(StepB);
    // A body that returns means the signal did not end the child, which then leaves with 7. Using
    // _exit keeps the child from running the exit work of the test program it was forked from.
    body();
    ::_exit(7);
  }
  ::close(pipe_fds[1]);
  Stopped stopped;
  char byte;
  while (::read(pipe_fds[0], &byte, 1) == 1) stopped.steps += byte;
  ::close(pipe_fds[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  // The 1000 keeps a death by signal apart from an exit status that only reports one: SIGABRT,
  // number 6, gives 1006 when it kills the child and would give 134 as a status of 128 + 6.
  stopped.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1000 + WTERMSIG(wait_status);
  return stopped;
}

TEST(StopSignalsTest, StopRunsTheStepsInOrderThenEndsWithTheStatus) {
  struct Case {
    const char* name;
    int ignored;
    bool without_b;
    StopStatus status;
    void (*body)();
    Stopped expected;
  };
  // Without a status function the exit status is 128 plus the signal: 143 for SIGTERM (15), 141
  // for SIGPIPE (13). StatusOfFollowerStop turns SIGTERM and SIGHUP into 0 but leaves SIGUSR1 at
  // 128 plus its number.
  const Case cases[] = {
      {"SIGTERM", 0, false, nullptr, [] { ::raise(SIGTERM); }, {"ab", 143}},
      {"SIGPIPE", 0, false, nullptr, [] { ::raise(SIGPIPE); }, {"ab", 141}},
      {"real-time", 0, false, nullptr, [] { ::raise(SIGRTMIN + 3); }, {"ab", 128 + SIGRTMIN + 3}},
      {"step taken out", 0, true, nullptr, [] { ::raise(SIGINT); }, {"a", 130}},
      {"stop found outside a handler", 0, false, nullptr, [] { StopNow(SIGHUP); }, {"ab", 129}},
      {"front end's status", 0, false, StatusOfFollowerStop, [] { ::raise(SIGTERM); }, {"ab", 0}},
      {"front end's status, hang-up",
       0,
       false,
       StatusOfFollowerStop,
       [] { ::raise(SIGHUP); },
       {"ab", 0}},
      {"front end's status, other",
       0,
       false,
       StatusOfFollowerStop,
       [] { ::raise(SIGUSR1); },
       {"ab", 128 + SIGUSR1}},
      {"core dump kept", 0, false, nullptr, [] { ::raise(SIGABRT); }, {"ab", 1000 + SIGABRT}},
      {"ignored from the start", SIGHUP, false, nullptr, [] { ::raise(SIGHUP); }, {"", 7}},
      // A process forked to go on beside the program (the sound process).
      {"forked helper",
       0,
       false,
       nullptr,
       [] {
         // After the reset the default action applies again, so the signal kills the helper itself
         // and no step of the program runs in it.
         ResetSignalsInChild();
         ::raise(SIGUSR1);
       },
       {"", 1000 + SIGUSR1}},
      {"forked helper, signal blocked before",
       0,
       false,
       nullptr,
       [] {
         StopSignalsBlocked blocked;
         ResetSignalsInChild();
         ::raise(SIGTERM);
       },
       {"", 1000 + SIGTERM}},
      {"forked helper, ignored from the start",
       SIGHUP,
       false,
       nullptr,
       [] {
         // A signal ignored from the start stays ignored through the reset, so the body returns
         // and the status is 7.
         ResetSignalsInChild();
         ::raise(SIGHUP);
       },
       {"", 7}},
      {"file size limit ignored", 0, false, nullptr, [] { ::raise(SIGXFSZ); }, {"", 7}},
      {"blocked while guarded",
       0,
       false,
       nullptr,
       [] {
         {
           // The raised signal stays pending while the guard lives, so "-" is written first. The
           // guard's end at the closing brace delivers it, the steps follow, and the exit with 9
           // is not reached.
           StopSignalsBlocked blocked;
           ::raise(SIGTERM);
           (void)!::write(g_step_pipe, "-", 1);
         }
         ::_exit(9);
       },
       {"-ab", 143}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stopped stopped = StopChild(c.ignored, c.without_b, c.status, c.body);
    EXPECT_EQ(stopped.steps, c.expected.steps);
    EXPECT_EQ(stopped.status, c.expected.status);
  }
}

}  // namespace
}  // namespace torvik2pat
