// `torvik2pat watch` running beside a test: its output read as it comes,
// every wait bounded.
#ifndef TORVIK2PAT_E2E_WATCH_PROCESS_H_
#define TORVIK2PAT_E2E_WATCH_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/binary_run.h"

namespace torvik2pat {

// How long any wait of a test may last before it counts as a hang.
inline constexpr std::chrono::milliseconds kPatience{10000};

class WatchProcess {
 public:
  // Starts `torvik2pat ARGUMENTS` in the current folder in the environment
  // given (an English UTF-8 locale) and PATH, stdin from /dev/null; the
  // signals in `ignored` are ignored from its start. Its stdout goes to the
  // file `stdout_path` when one is given (then no lines are read). Another
  // `binary` runs instead when given (setpriv, to run it as another user).
  explicit WatchProcess(const std::vector<std::string>& arguments,
                        const std::vector<int>& ignored = {},
                        const std::vector<std::string>& environment = kEnglishUtf8,
                        const std::string& stdout_path = "",
                        const std::string& binary = TORVIK2PAT_BINARY);
  // Kills it if it still runs.
  ~WatchProcess();
  WatchProcess(const WatchProcess&) = delete;
  WatchProcess& operator=(const WatchProcess&) = delete;

  // Waits until stdout has at least `count` lines; false when it does not
  // within `patience` (or the program ended first).
  bool WaitForLines(size_t count, std::chrono::milliseconds patience = kPatience);
  // Waits until stderr holds `text`; false when it does not in time.
  bool WaitForError(const std::string& text, std::chrono::milliseconds patience = kPatience);
  // Reads what comes within `period`: to see that nothing does.
  void Idle(std::chrono::milliseconds period);
  void Signal(int signal_number) const;
  // The exit status once it ends (-1 for a signal), nothing when it does
  // not end in time (it is then killed).
  std::optional<int> WaitForEnd(std::chrono::milliseconds patience = kPatience);

  std::vector<std::string> OutLines() const;
  const std::string& err() const { return err_; }
  pid_t pid() const { return pid_; }

 private:
  // Reads what there is, waiting at most until `deadline`; false when both
  // streams are closed.
  bool Pump(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_;
  std::string err_;
  std::optional<int> status_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_E2E_WATCH_PROCESS_H_
