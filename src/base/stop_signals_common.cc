// What the stops of every platform share: the steps of the way out, the
// front end's status, and the list of the signals handled.
#include <atomic>
#include <csignal>

#include "base/stop_signals.h"
#include "base/stop_steps.h"

namespace torvik2pat {
namespace {

constexpr int kMaxSteps = 8;
std::atomic<StopStep> g_steps[kMaxSteps];
std::atomic<StopStatus> g_status{nullptr};
// Set by the first thread on its way out; any other waits for it to end
// the process.
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<StopStep>::is_always_lock_free &&
              std::atomic<StopStatus>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

}  // namespace

namespace stop_steps {

bool RunSteps() {
  if (g_stopping.exchange(true)) return false;
  for (const std::atomic<StopStep>& slot : g_steps) {
    if (StopStep step = slot.load()) step();
  }
  return true;
}

int StatusOf(int signal_number) {
  const StopStatus status = g_status.load();
  return status != nullptr ? status(signal_number) : 128 + signal_number;
}

}  // namespace stop_steps

std::vector<int> HandledSignals() {
  std::vector<int> signals;
  for (int s = 1; s < NSIG; ++s) {
    if (HowSignalEnds(s) != SignalEnd::kNotHandled) signals.push_back(s);
  }
  return signals;
}

void SetStopStatus(StopStatus status) { g_status.store(status); }

int StatusOfFollowerStop(int signal_number) {
  if (signal_number == SIGINT || signal_number == SIGTERM) return 0;
#ifdef SIGHUP
  if (signal_number == SIGHUP) return 0;
#endif
#ifdef SIGBREAK
  if (signal_number == SIGBREAK) return 0;
#endif
  return 128 + signal_number;
}

void AddStopStep(StopStep step) {
  StopSignalsBlocked blocked;
  for (std::atomic<StopStep>& slot : g_steps) {
    if (slot.load() == step) return;
  }
  for (std::atomic<StopStep>& slot : g_steps) {
    if (slot.load() == nullptr) {
      slot.store(step);
      return;
    }
  }
}

void RemoveStopStep(StopStep step) {
  StopSignalsBlocked blocked;
  for (std::atomic<StopStep>& slot : g_steps) {
    if (slot.load() == step) slot.store(nullptr);
  }
}

}  // namespace torvik2pat
