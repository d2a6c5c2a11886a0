// The steps of the program's way out and the front end's status for a stop,
// as the stop handler of each platform (stop_signals_posix.cc,
// stop_signals_win.cc) takes them. Only for those two.
#ifndef TORVIK2PAT_BASE_STOP_STEPS_H_
#define TORVIK2PAT_BASE_STOP_STEPS_H_

namespace torvik2pat::stop_steps {

// Runs the steps added, in their order, once: false when another thread is
// already on its way out (it ends the process). Safe in a signal handler.
bool RunSteps();

// The exit status of a stop by a kStop signal: the front end's
// (SetStopStatus), else 128 + the signal. Safe in a signal handler.
int StatusOf(int signal_number);

}  // namespace torvik2pat::stop_steps

#endif  // TORVIK2PAT_BASE_STOP_STEPS_H_
