// The terminal run set up on the program's own terminal: the real folder,
// clock, terminal and tones, and the run driver on them.
#ifndef TORVIK2PAT_RUN_TERMINAL_RUN_H_
#define TORVIK2PAT_RUN_TERMINAL_RUN_H_

#include <string>

namespace torvik2pat {

// What keeps the terminal run from starting, or what it notes before it
// starts; the front end puts it in words.
enum class TerminalRunNotice {
  kNoTerminal,             // stdin or stdout is no terminal (the run does not start)
  kTerminalInUse,          // the terminal is in use by another console (nor this)
  kTermNotSet,             // TERM is not set (nor this)
  kUnknownTerminalType,    // the type named by TERM is unknown (nor this)
  kCannotMoveCursor,       // the type named by TERM cannot move the cursor (nor this)
  kLocaleWithoutJapanese,  // the locale's character set cannot show Japanese (it starts)
};

class TerminalRunReporter {
 public:
  virtual ~TerminalRunReporter() = default;
  // `detail`: the terminal type for kUnknownTerminalType and
  // kCannotMoveCursor, the character set for kLocaleWithoutJapanese.
  virtual void Tell(TerminalRunNotice notice, const std::string& detail) = 0;
};

// Runs the program on the terminal of stdin and stdout in the current
// folder, until the user ends it or it hands over to mkb; `first_answer`, when
// not empty, is the answer at the first prompt. Returns the exit status: 1
// when the run cannot start (told to `reporter`), otherwise the run driver's.
// The terminal is as it was afterwards.
int RunOnTerminal(const std::string& first_answer, TerminalRunReporter& reporter);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_TERMINAL_RUN_H_
