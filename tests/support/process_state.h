// What a test can see of another process of the machine.
#ifndef TORVIK2PAT_TESTS_SUPPORT_PROCESS_STATE_H_
#define TORVIK2PAT_TESTS_SUPPORT_PROCESS_STATE_H_

#include <sys/types.h>

#include <fstream>
#include <string>

namespace torvik2pat {

// Whether the process is gone or has ended (a zombie its parent has not
// waited for yet, which the test's machine may leave for long).
inline bool ProcessHasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // "PID (NAME) STATE ...": the name may hold blanks and parentheses.
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= text.size()) return true;
  const char state = text[name_end + 2];
  return state == 'Z' || state == 'X';
}

// Whether the process has a handler of its own for `signal_number` (as its
// status says): a signal sent before then ends it as it ends any program.
inline bool ProcessCatchesSignal(pid_t pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) {
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      return (caught >> (signal_number - 1) & 1) != 0;
    }
  }
  return false;
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_PROCESS_STATE_H_
