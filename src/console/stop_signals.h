// The signals that end the terminal run, and how: the terminal is restored
// and the target files not yet committed are removed first, then the run
// either ends with status 128 + the signal or, for a signal whose default is
// a core dump, ends by the signal itself.
#ifndef TORVIK2PAT_CONSOLE_STOP_SIGNALS_H_
#define TORVIK2PAT_CONSOLE_STOP_SIGNALS_H_

#include <vector>

namespace torvik2pat {

enum class SignalEnd {
  kNotHandled,  // cannot be caught, ends nothing, or is ignored on purpose
  kStop,        // status 128 + the signal
  kReRaise,     // the default action (a core dump) after the clean-up
};

// For every signal whose default action ends the process, real-time ones
// included. SIGQUIT, the user's stop key, is a stop without a core dump;
// SIGXFSZ is not handled (a write past the file size limit fails instead).
SignalEnd HowSignalEnds(int signal_number);

// Every signal that HowSignalEnds handles, in increasing order.
std::vector<int> HandledSignals();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_STOP_SIGNALS_H_
