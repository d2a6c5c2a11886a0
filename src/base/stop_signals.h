// The signals that stop the program, in one list, and the one handler that
// every front end installs for them. A front end registers what it does on
// its way out (removing the target files not yet committed, restoring the
// terminal) as steps; a stop runs the steps in the order they were added and
// then ends the program, with the front end's status for the signal (by
// default 128 + the signal), or, for a signal whose default is a core dump,
// by the signal itself.
#ifndef TORVIK2PAT_BASE_STOP_SIGNALS_H_
#define TORVIK2PAT_BASE_STOP_SIGNALS_H_

#include <signal.h>

#include <functional>
#include <thread>
#include <vector>

namespace torvik2pat {

enum class SignalEnd {
  kNotHandled,  // cannot be caught, ends nothing, or is ignored on purpose
  kStop,        // status 128 + the signal (or the front end's own status)
  kReRaise,     // the default action (a core dump) after the steps
};

// For every signal whose default action ends the process, real-time ones
// included. SIGQUIT, the user's stop key, is a stop without a core dump;
// SIGPIPE (the reader of stdout went away) is a stop; SIGXFSZ is not handled
// (a write past the file size limit fails with EFBIG instead).
SignalEnd HowSignalEnds(int signal_number);

// The signal of a write to a pipe whose reader has gone. Windows has none:
// there the program finds such a write itself (base/stream_output.h) and
// stops with StopNow and the number SIGPIPE has on POSIX, so that the
// status is the same.
#ifdef SIGPIPE
inline constexpr int kReaderGoneSignal = SIGPIPE;
#else
inline constexpr int kReaderGoneSignal = 13;
#endif

// Every signal that HowSignalEnds handles, in increasing order.
std::vector<int> HandledSignals();

// A step on the way out. It runs inside a signal handler: only calls that a
// handler may make, nothing that can block for long.
using StopStep = void (*)();
// The exit status of a stop by a kStop signal.
using StopStatus = int (*)(int signal_number);

// Installs the handler for every handled signal, except those ignored when
// the program started (SIGHUP under nohup, say): whoever started it asked
// for that. SIGXFSZ is ignored from then on. Calling it again changes
// nothing.
void InstallStopSignals();

// From now on a stop by a kStop signal ends with status(signal) instead of
// 128 + the signal.
void SetStopStatus(StopStatus status);

// The status of a front end that runs until it is stopped (watch, board):
// 0 for the ways to stop it (SIGINT, SIGTERM, SIGHUP; on Windows
// Ctrl-Break, and the console closed, for SIGTERM), 128 + the signal for
// the others. For SetStopStatus.
int StatusOfFollowerStop(int signal_number);

// Adds a step (once; at most 8 steps); RemoveStopStep takes it out again.
void AddStopStep(StopStep step);
void RemoveStopStep(StopStep step);

// Stops the program now, as the signal would: the steps, then the status of
// the signal. For a stop found outside a handler (Ctrl-C read as a key, the
// terminal gone).
[[noreturn]] void StopNow(int signal_number);

// Before another program replaces this one: SIGXFSZ gets its default again
// (an ignored signal stays ignored across exec; the handlers go by
// themselves). InstallStopSignals ignores it again if the exec failed.
void ResetSignalsForExec();

#ifndef _WIN32
// In a process forked from this one that goes on without an exec (the sound
// process): every handled signal back to its default action, those ignored
// when the program started still ignored, SIGXFSZ as ResetSignalsForExec
// leaves it, and nothing blocked. A signal then ends that process alone,
// without the steps of the program's way out. Allocates nothing.
void ResetSignalsInChild();

// The kStop signals, for sigprocmask, pthread_sigmask or signalfd.
sigset_t StopSignalSet();
#endif

// Keeps the kStop signals of the calling thread blocked while it lives, so
// that a stop never sees a half-made change.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  ~StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

#ifndef _WIN32
 private:
  sigset_t previous_;
#endif
};

// Blocks, in the calling thread for good, every signal sent to the process
// rather than caused by the thread itself (a fault): a thread beside the one
// that takes them (a background writer). The stops, and a window size change
// that the terminal run waits for while a source blocks, then always reach
// the thread that began the conversion.
void BlockProcessSignalsInThisThread();

// Starts a thread beside the one that takes the signals: `body` runs with
// every signal sent to the process blocked (as BlockProcessSignalsInThisThread
// leaves them) from the thread's very first instruction on, so that a stop
// sent while the thread is still starting reaches the thread that began the
// conversion too, never this one. The caller's signals stay as they were.
// Raises std::system_error as std::thread does.
std::thread StartThreadBeside(std::function<void()> body);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_STOP_SIGNALS_H_
