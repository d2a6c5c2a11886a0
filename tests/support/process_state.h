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

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_PROCESS_STATE_H_
