// The --exec command on a POSIX system: /bin/sh -c COMMAND, its standard
// input from /dev/null, in a process group of its own, so that a stop
// reaches everything it started.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/stop_signals.h"
#include "cli/exec_platform.h"

extern char** environ;

namespace torvik2pat::exec_platform {
namespace {

// The command's shell, whose process id is also its process group's: 0
// while none runs, kStarting while one is being started.
constexpr pid_t kStarting = -1;
std::atomic<pid_t> g_command{0};
// Set by a stop: no command starts after it.
std::atomic<bool> g_stopped{false};

// The files a stop removes, each in a slot that is free, being filled,
// held, being removed, or removed by a stop.
enum SlotState : int { kFree, kFilling, kHeld, kRemoving, kRemovedByStop };
struct HeldFile {
  std::atomic<int> state{kFree};
  char path[4096];
};
constexpr int kHeldFiles = 4;
HeldFile g_held_files[kHeldFiles];

static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);

constexpr long kGraceMs = ExecRunner::kGraceForStop.count();

long MillisecondsSince(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

timespec Now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

void Nap(long milliseconds) {
  const timespec moment{0, milliseconds * 1000000};
  ::nanosleep(&moment, nullptr);
}

// Takes the shell's end if it has come; true once it is taken (here or
// elsewhere).
bool TakeEnd(pid_t shell, int* status) {
  const pid_t got = ::waitpid(shell, status, WNOHANG);
  return got == shell || (got < 0 && errno == ECHILD);
}

// Waits at most `limit_ms` until the shell's end is taken and no process of
// its group is left; true when that came. A member that has ended still
// counts until its parent waits for it: where nothing waits for orphans
// (some containers), the wait takes the whole grace.
bool WaitForGroup(pid_t shell, bool* shell_ended, long limit_ms) {
  const timespec start = Now();
  int status = 0;
  for (;;) {
    if (!*shell_ended) *shell_ended = TakeEnd(shell, &status);
    if (*shell_ended && ::kill(-shell, 0) < 0 && errno == ESRCH) return true;
    if (MillisecondsSince(start) >= limit_ms) return false;
    Nap(10);
  }
}

// SIGTERM to the group of `shell`; SIGKILL to it when it has not ended
// within the grace; then the shell is waited for. Only calls a signal
// handler may make.
void EndGroup(pid_t shell) {
  const int saved_errno = errno;
  if (::kill(-shell, SIGTERM) < 0) ::kill(shell, SIGTERM);
  bool shell_ended = false;
  if (!WaitForGroup(shell, &shell_ended, kGraceMs)) {
    if (::kill(-shell, SIGKILL) < 0) ::kill(shell, SIGKILL);
    int status = 0;
    while (!shell_ended) {
      shell_ended = ::waitpid(shell, &status, 0) == shell || errno != EINTR;
    }
  }
  errno = saved_errno;
}

// In the child, between fork and exec: only calls a signal handler may make.
[[noreturn]] void StartShell(const char* const* argv, char* const* envp) {
  ::setpgid(0, 0);
  const int null = ::open("/dev/null", O_RDONLY);
  if (null >= 0 && null != STDIN_FILENO) {
    ::dup2(null, STDIN_FILENO);
    ::close(null);
  }
  // The command gets standard input, output and error, and no other file
  // of the program (the history, the folder's lock).
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  // The program's handlers go before the signals are let in (the exec would
  // drop them anyway); signals ignored from the start stay ignored.
  ResetSignalsInChild();
  ::execve("/bin/sh", const_cast<char* const*>(argv), envp);
  ::_exit(127);
}

}  // namespace

const char* ShellName() { return "/bin/sh"; }

std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

void PrepareRunnerThread() { BlockProcessSignalsInThisThread(); }

void BeginRunner() {
  g_stopped.store(false);
  // With SIGCHLD ignored (as whoever started the program may leave it) the
  // kernel would take the command's end before the wait could see it.
  ::signal(SIGCHLD, SIG_DFL);
}

bool RunCommand(const std::string& command, const std::vector<std::string>& environment,
                ExecEnd* end) {
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};

  // A stop that comes while the command starts waits for its start (see
  // StopCommand).
  g_command.store(kStarting);
  if (g_stopped.load()) {
    g_command.store(0);
    return false;
  }
  const pid_t shell = ::fork();
  if (shell == 0) StartShell(argv, envp.data());
  if (shell < 0) {
    end->start_error = errno;
    g_command.store(0);
    return true;
  }
  ::setpgid(shell, shell);
  pid_t starting = kStarting;
  if (!g_command.compare_exchange_strong(starting, shell)) {
    // The stop gave up waiting for the start.
    EndGroup(shell);
    return false;
  }

  // The end is waited for without being taken, so that a stop meanwhile
  // still finds the shell, and its process group, there. Whoever takes the
  // shell out of g_command takes its end.
  siginfo_t info{};
  while (::waitid(P_PID, shell, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  pid_t running = shell;
  if (!g_command.compare_exchange_strong(running, 0)) return false;
  int status = 0;
  while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    end->signal_number = WTERMSIG(status);
  } else {
    end->exit_status = WEXITSTATUS(status);
  }
  return true;
}

void StopCommand() {
  g_stopped.store(true);
  const timespec start = Now();
  while (g_command.load() == kStarting && MillisecondsSince(start) < kGraceMs) Nap(1);
  const pid_t shell = g_command.exchange(0);
  if (shell > 0) EndGroup(shell);
  for (HeldFile& file : g_held_files) {
    int held = kHeld;
    if (!file.state.compare_exchange_strong(held, kRemoving)) continue;
    ::unlink(file.path);
    file.state.store(kRemovedByStop);
  }
}

int HoldFile(const std::string& path) {
  if (path.size() >= sizeof g_held_files[0].path) return -1;
  StopSignalsBlocked blocked;
  for (int slot = 0; slot < kHeldFiles; ++slot) {
    HeldFile& file = g_held_files[slot];
    int free = kFree;
    if (!file.state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(file.path, path.c_str(), path.size() + 1);
    file.state.store(kHeld);
    return slot;
  }
  return -1;
}

void RemoveHeldFile(int slot, const std::string& path) {
  if (slot < 0) {
    if (!path.empty()) ::unlink(path.c_str());
    return;
  }
  StopSignalsBlocked blocked;
  HeldFile& file = g_held_files[slot];
  int held = kHeld;
  if (file.state.compare_exchange_strong(held, kRemoving)) {
    ::unlink(file.path);
  } else {
    // A stop on another thread is at it.
    while (file.state.load() == kRemoving) Nap(1);
  }
  file.state.store(kFree);
}

}  // namespace torvik2pat::exec_platform
