/*
 * Runs the program in a forked child and serves its pipes from a single poll loop that reads
 * standard output, reads standard error and writes the input. The loop goes on until both outputs
 * have ended; only then is the child waited for and its status read. SIGPIPE is ignored just for
 * the time of the loop, and the caller's handling of it is put back after. Lines() cuts the
 * captured text so that tests can compare it line by line.
 */
#include "e2e/binary_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace torvik2pat {

const std::vector<std::string> kEnglishUtf8 = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

BinaryRun RunBinary(const std::vector<std::string>& arguments,
                    const std::optional<std::string>& input,
                    const std::vector<std::string>& environment, const std::string& binary) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // With no input the child reads /dev/null, so a read of standard input ends at once instead of
    // waiting.
    const int in_fd = input ? in_pipe[0] : ::open("/dev/null", O_RDONLY);
    ::dup2(in_fd, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    // Descriptors survive execve. A copy of in_pipe[1] left open here would keep the program's own
    // standard input from ever reaching its end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      ::close(fd);
    }
    // The first entry is the program's path as its own name. The arrays only point into the
    // strings, and execve needs a null pointer at the end of each.
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> variables;
    for (const std::string& v : environment) variables.push_back(const_cast<char*>(v.c_str()));
    variables.push_back(nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(binary.c_str(), argv.data(), variables.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (!input) ::close(in_pipe[1]);

  // A program that stops reading early must not end the test by SIGPIPE.
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  BinaryRun run;
  size_t written = 0;
  int in_fd = input ? in_pipe[1] : -1;
  int out_fd = out_pipe[0];
  int err_fd = err_pipe[0];
  // poll skips an entry whose descriptor is negative, so setting a descriptor to -1 takes it out
  // of the loop without changing the array.
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        (i == 0 ? out_fd : err_fd) = -1;
      }
    }
    if (in_fd >= 0 && fds[2].revents != 0) {
      const ssize_t n = ::write(in_fd, input->data() + written, input->size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // An empty input is closed here after a write of 0 bytes; the close is what gives the
      // program its end of input.
      if (n <= 0 || written == input->size()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  ::sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed execve shows up as the ordinary status 127.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  // A last line without '\n' still counts: "a\n\nb" gives "a", "" and "b", while "a\n" gives only
  // "a".
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

}  // namespace torvik2pat
