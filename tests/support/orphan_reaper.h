// Makes the test process the reaper of its orphaned descendants, so that a
// test can wait for the tone player's sound process (which leaves its parent
// at once) to end, and see that it does end.
#ifndef TORVIK2PAT_TESTS_SUPPORT_ORPHAN_REAPER_H_
#define TORVIK2PAT_TESTS_SUPPORT_ORPHAN_REAPER_H_

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace torvik2pat {

class OrphanReaper {
 public:
  OrphanReaper() { ok_ = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
  ~OrphanReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  OrphanReaper(const OrphanReaper&) = delete;
  OrphanReaper& operator=(const OrphanReaper&) = delete;

  // Whether the kernel took this process as a reaper.
  bool ok() const { return ok_; }

  // The children of this process now (orphans taken in included).
  static std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    std::ifstream list("/proc/self/task/" + std::to_string(::gettid()) + "/children");
    pid_t pid;
    while (list >> pid) children.push_back(pid);
    return children;
  }

  // Reaps every child until none is left; false when some are still running
  // after `limit` (a guard against a hang, not a measure of speed).
  static bool WaitForAll(std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
      pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
      if (pid < 0 && errno == ECHILD) return true;
      if (pid > 0) continue;
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  bool ok_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_ORPHAN_REAPER_H_
