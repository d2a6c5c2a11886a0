// A folder watcher that hands out the events of a script, for the tests and
// the fuzzing of the follower: a step is run at each Wait or WaitAtMost (a
// step without events is, for WaitAtMost, the time passing with nothing),
// and one of `polls` at each Poll, which otherwise finds nothing. A Wait
// past the script's end fails with ETIMEDOUT, so that nothing hangs.
#ifndef TORVIK2PAT_TESTS_SUPPORT_SCRIPTED_WATCHER_H_
#define TORVIK2PAT_TESTS_SUPPORT_SCRIPTED_WATCHER_H_

#include <cerrno>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "follow/folder_watcher.h"

namespace torvik2pat {

class ScriptedWatcher : public FolderWatcher {
 public:
  struct Step {
    std::function<void()> before;  // changes to the files, then the events
    std::vector<FolderEvent> events;
    // Or changes made as the step comes, which tell their own events
    // (after those above).
    std::function<std::vector<FolderEvent>()> happen = nullptr;
  };

  int Watch(const std::string& folder, WatchedChanges changes) override {
    static constexpr const char* kWords[] = {"itself", "names", "entries"};
    watched.push_back(folder + " " + kWords[static_cast<int>(changes)]);
    return 0;
  }
  int Wait(std::vector<FolderEvent>* events) override {
    ++waits;
    if (script.empty()) return ETIMEDOUT;
    return Run(script, events);
  }
  int WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) override {
    (void)milliseconds;
    ++timed_waits;
    events->clear();
    if (script.empty()) return ETIMEDOUT;
    return Run(script, events);
  }
  int Poll(std::vector<FolderEvent>* events) override {
    events->clear();
    if (polls.empty()) return 0;
    return Run(polls, events);
  }

  std::deque<Step> script;
  std::deque<Step> polls;
  std::vector<std::string> watched;
  int waits = 0;
  int timed_waits = 0;

 private:
  static int Run(std::deque<Step>& steps, std::vector<FolderEvent>* events) {
    Step step = std::move(steps.front());
    steps.pop_front();
    if (step.before) step.before();
    *events = std::move(step.events);
    if (step.happen) {
      for (FolderEvent& event : step.happen()) events->push_back(std::move(event));
    }
    return 0;
  }
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_SCRIPTED_WATCHER_H_
