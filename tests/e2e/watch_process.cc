/*
 * Forks and executes a program with its stdout and stderr on pipes, then gathers that output in
 * two growing strings. The pipes are emptied only inside Pump, which every waiting method calls
 * between checks of its own condition, so nothing new is seen unless the test is waiting. The exit
 * status is kept once the child has been reaped, and the destructor relies on it to know whether
 * there is still a process to kill.
 */
#include "e2e/watch_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "e2e/binary_run.h"

namespace torvik2pat {

WatchProcess::WatchProcess(const std::vector<std::string>& arguments,
                           const std::vector<int>& ignored,
                           const std::vector<std::string>& environment_given,
                           const std::string& stdout_path, const std::string& binary) {
  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out_pipe[1], 1);
    // The file must exist already, as it is opened without O_CREAT. It takes the pipe's place as
    // stdout, so out_ stays empty.
    if (!stdout_path.empty()) {
      const int file = ::open(stdout_path.c_str(), O_WRONLY);
      if (file < 0) ::_exit(126);
      ::dup2(file, 1);
      ::close(file);
    }
    ::dup2(err_pipe[1], 2);
    // A write end left open here would keep the parent from seeing end of file while the program
    // runs.
    for (int fd : {null, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = environment_given;
    if (const char* path = ::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
    // These pointers borrow from `environment`, so it must be complete before they are taken.
    std::vector<char*> variables;
    for (const std::string& v : environment) variables.push_back(const_cast<char*>(v.c_str()));
    variables.push_back(nullptr);
    // Ignored signals and the signal mask survive execve, so whatever the test runner had set is
    // cleared first; `ignored` must come after.
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    for (int s : ignored) ::signal(s, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(binary.c_str(), argv.data(), variables.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
}

WatchProcess::~WatchProcess() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  if (err_fd_ >= 0) ::close(err_fd_);
}

bool WatchProcess::Pump(std::chrono::steady_clock::time_point deadline) {
  if (out_fd_ < 0 && err_fd_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // poll skips a negative descriptor, so a closed stream keeps its slot.
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  const int ready = ::poll(fds, 2, static_cast<int>(std::max<long>(0, left.count())));
  // True means a stream was still open, not that anything arrived: a timeout ends here too.
  if (ready <= 0) return true;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      (i == 0 ? out_ : err_).append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      ::close(fds[i].fd);
      (i == 0 ? out_fd_ : err_fd_) = -1;
    }
  }
  return true;
}

bool WatchProcess::WaitForLines(size_t count, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Only finished lines count: "a\nb" is one.
  while (static_cast<size_t>(std::count(out_.begin(), out_.end(), '\n')) < count) {
    if (std::chrono::steady_clock::now() >= deadline || !Pump(deadline)) return false;
  }
  return true;
}

bool WatchProcess::WaitForError(const std::string& text, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Searches everything since the start, so text that came earlier matches at once.
  while (err_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || !Pump(deadline)) return false;
  }
  return true;
}

void WatchProcess::Idle(std::chrono::milliseconds period) {
  const auto deadline = std::chrono::steady_clock::now() + period;
  while (std::chrono::steady_clock::now() < deadline) {
    // With both streams closed Pump returns without waiting; the rest of the period is slept.
    if (!Pump(deadline)) {
      std::this_thread::sleep_until(deadline);
      break;
    }
  }
}

void WatchProcess::Signal(int signal_number) const {
  if (pid_ > 0) ::kill(pid_, signal_number);
}

std::optional<int> WatchProcess::WaitForEnd(std::chrono::milliseconds patience) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // What it wrote last (a command it started may hold the pipes open:
      // a moment only).
      const auto drained = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      while (std::chrono::steady_clock::now() < drained && Pump(drained)) {
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      // Marks the child as reaped for the destructor; a later call returns -2.
      status_ = -2;
      return std::nullopt;
    }
    // Short waits let waitpid look again soon, while reading keeps the child from blocking on a
    // full pipe.
    if (!Pump(
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

std::vector<std::string> WatchProcess::OutLines() const { return Lines(out_); }

}  // namespace torvik2pat
