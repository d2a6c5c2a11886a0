// The --exec runner with real shells in a scratch folder: a run's
// environment, one command at a time and then once for the newest run, the
// files runs own, how failures are told, and the stop (the command's whole
// process group, SIGKILL for one that ignores SIGTERM, waited for). Every
// wait is bounded.
#include "cli/exec_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/process_state.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

using std::chrono::milliseconds;

// How long any wait may last before it counts as a hang.
constexpr milliseconds kPatience{10000};

// A shell loop that waits for the file "go", for half a minute at most.
constexpr char kUntilGo[] =
    "i=0; while [ ! -e go ] && [ $i -lt 1200 ]; do sleep 0.025; i=$((i + 1)); done";

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

class ExecRunnerTest : public testing::Test {
 protected:
  ExecRun RunWith(std::vector<std::pair<std::string, std::string>> environment,
                  const std::string& owned_file = "") {
    if (!owned_file.empty()) scratch_.WriteFile(owned_file, "file " + owned_file + "\n");
    ExecRun run;
    run.environment = std::move(environment);
    if (!owned_file.empty()) run.owned_file = (scratch_.path() / owned_file).string();
    return run;
  }

  // The number in a file the command wrote; 0 while it is not there.
  pid_t PidIn(const std::string& name) const { return std::atoi(scratch_.ReadFile(name).c_str()); }

  ScratchFolder scratch_;
};

TEST_F(ExecRunnerTest, ARunGetsItsVariablesOverTheProgramsOwnAndNothingElseOfTheProgram) {
  ::setenv("TORVIK2PAT_DIR", "old", 1);
  ::setenv("EXEC_RUNNER_TEST_KEPT", "kept", 1);
  // A file of the program that is not closed on exec.
  const int open_fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(open_fd, 3);
  {
    ExecRunner runner(
        "printf '%s|%s|%s\\n' \"$TORVIK2PAT_DIR\" \"$WITH_BLANKS\" \"$EXEC_RUNNER_TEST_KEPT\" > "
        "out.txt; env | grep -c '^TORVIK2PAT_DIR=' >> out.txt; "
        "if read line; then echo input >> out.txt; else echo no input >> out.txt; fi; "
        "if [ -e /dev/fd/" +
            std::to_string(open_fd) +
            " ]; then echo open >> out.txt; else echo closed >> out.txt; fi",
        [](const ExecEnd&) { ADD_FAILURE() << "the command failed"; });
    runner.Submit(RunWith({{"TORVIK2PAT_DIR", "new"}, {"WITH_BLANKS", " a  b "}}));
    ASSERT_TRUE(runner.WaitUntilIdle(kPatience));
  }
  ::close(open_fd);
  ::unsetenv("TORVIK2PAT_DIR");
  ::unsetenv("EXEC_RUNNER_TEST_KEPT");
  EXPECT_EQ(scratch_.ReadFile("out.txt"), "new| a  b |kept\n1\nno input\nclosed\n");
}

TEST_F(ExecRunnerTest, OneCommandAtATimeThenOnceMoreForTheNewestRun) {
  ExecRunner runner(std::string("echo \"start $N\" >> log.txt; cat \"$F\" >> log.txt; ") +
                        kUntilGo + "; echo \"end $N\" >> log.txt",
                    [](const ExecEnd&) { ADD_FAILURE() << "the command failed"; });
  runner.Submit(RunWith({{"N", "1"}, {"F", "one"}}, "one"));
  ASSERT_TRUE(WaitFor([&] { return scratch_.ReadFile("log.txt") == "start 1\nfile one\n"; }))
      << scratch_.ReadFile("log.txt");
  // Each run handed over while the command runs takes the place of the one
  // before, whose file goes at once.
  runner.Submit(RunWith({{"N", "2"}, {"F", "two"}}, "two"));
  runner.Submit(RunWith({{"N", "3"}, {"F", "three"}}, "three"));
  EXPECT_FALSE(scratch_.Exists("two"));
  runner.Submit(RunWith({{"N", "4"}, {"F", "four"}}, "four"));
  EXPECT_FALSE(scratch_.Exists("three"));
  EXPECT_TRUE(scratch_.Exists("one"));
  EXPECT_TRUE(scratch_.Exists("four"));
  EXPECT_FALSE(runner.WaitUntilIdle(milliseconds(50)));

  scratch_.WriteFile("go", "");
  ASSERT_TRUE(runner.WaitUntilIdle(kPatience));
  EXPECT_EQ(scratch_.ReadFile("log.txt"), "start 1\nfile one\nend 1\nstart 4\nfile four\nend 4\n");
  // A run's file goes when its command has ended.
  EXPECT_EQ(scratch_.Names(), (std::vector<std::string>{"go", "log.txt"}));
}

TEST_F(ExecRunnerTest, ARunThatFailsIsToldHowItEnded) {
  struct Case {
    std::string command;
    std::vector<ExecEnd> told;
  };
  const std::vector<Case> cases = {
      {"true", {}},
      {"exit 3", {{.exit_status = 3}}},
      {"kill -KILL $$", {{.signal_number = SIGKILL}}},
      {"no-such-command-anywhere 2>/dev/null", {{.exit_status = 127}}},
  };
  // Also when the program was started with SIGCHLD ignored.
  ::signal(SIGCHLD, SIG_IGN);
  for (const Case& c : cases) {
    std::mutex mutex;
    std::vector<ExecEnd> told;
    ExecRunner runner(c.command, [&](const ExecEnd& end) {
      std::lock_guard lock(mutex);
      told.push_back(end);
    });
    runner.Submit(RunWith({}));
    ASSERT_TRUE(runner.WaitUntilIdle(kPatience)) << c.command;
    std::lock_guard lock(mutex);
    ASSERT_EQ(told.size(), c.told.size()) << c.command;
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].start_error, c.told[i].start_error) << c.command;
      EXPECT_EQ(told[i].exit_status, c.told[i].exit_status) << c.command;
      EXPECT_EQ(told[i].signal_number, c.told[i].signal_number) << c.command;
    }
  }
}

TEST_F(ExecRunnerTest, TheStopEndsTheCommandsWholeProcessGroupAndWaitsForIt) {
  struct Case {
    const char* what;
    // Starts a child that writes its process id into child.pid.
    std::string child;
    // What the child wrote into got.txt on its way out.
    std::string got;
    // The stop comes from the runner's end rather than StopCommand.
    bool by_end = false;
  };
  const std::string trapping_child =
      "sh -c 'trap \"sleep 0.1; echo got > got.txt; exit 0\" TERM; echo $$ > child.tmp; mv "
      "child.tmp "
      "child.pid; while :; do sleep 0.02; done' 2>/dev/null & ";
  const std::vector<Case> cases = {
      {"a child that ends on SIGTERM", trapping_child, "got\n"},
      {"the same at the runner's end", trapping_child, "got\n", true},
      {"a command that ignores SIGTERM",
       "trap '' TERM; sleep 600 & echo $! > child.tmp; mv child.tmp child.pid; ", ""},
  };
  for (const Case& c : cases) {
    for (const char* name : {"child.pid", "shell.pid", "got.txt", "runs.txt"}) {
      std::filesystem::remove(scratch_.path() / name);
    }
    pid_t shell = 0;
    pid_t child = 0;
    {
      ExecRunner runner(
          "echo run >> runs.txt; " + c.child + "echo $$ > shell.tmp; mv shell.tmp shell.pid; wait",
          [](const ExecEnd&) {});
      runner.Submit(RunWith({}, "owned"));
      ASSERT_TRUE(WaitFor([&] { return PidIn("child.pid") > 0 && PidIn("shell.pid") > 0; }))
          << c.what;
      shell = PidIn("shell.pid");
      child = PidIn("child.pid");
      if (!c.by_end) {
        ExecRunner::StopCommand();
        // No command starts after a stop.
        runner.Submit(RunWith({}));
        EXPECT_TRUE(runner.WaitUntilIdle(kPatience)) << c.what;
      }
    }
    // The shell's end has been taken: it is no process any more, not even a
    // zombie; and what the child does on SIGTERM is done.
    const int signalled = ::kill(shell, 0);
    const int error = errno;
    EXPECT_EQ(signalled, -1) << c.what;
    EXPECT_EQ(error, ESRCH) << c.what;
    EXPECT_EQ(scratch_.ReadFile("got.txt"), c.got) << c.what;
    // Killed with its group, the child dies as soon as the kernel gets to
    // it.
    EXPECT_TRUE(WaitFor([&] { return ProcessHasEnded(child); })) << c.what;
    if (!ProcessHasEnded(child)) ::kill(child, SIGKILL);
    EXPECT_FALSE(scratch_.Exists("owned")) << c.what;
    EXPECT_EQ(scratch_.ReadFile("runs.txt"), "run\n") << c.what;
  }
}

}  // namespace
}  // namespace torvik2pat
