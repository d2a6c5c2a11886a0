// The terminal's modes while the console has it, and their restore: the
// modes for reading keys and for working, the way back to the shell's
// screen and modes, on the normal way out and at a stop signal, and the
// signals the terminal gets (the stops, window size changes).
#ifndef TORVIK2PAT_CONSOLE_TERMINAL_MODES_H_
#define TORVIK2PAT_CONSOLE_TERMINAL_MODES_H_

namespace torvik2pat {

// Before curses takes the terminal: its modes as the shell has them.
void SaveShellModes();
// Once curses has the terminal: what a stop sends it to leave curses mode
// (attributes off, the cursor at the bottom left and shown, the normal
// screen back), taken from the terminal description.
void TakeLeaveBytes();

// Whether the terminal is in curses mode right now, so that a restore
// knows whether there is anything to do.
void SetCursesActive(bool active);

// The normal way back (curses' endwin), when in curses mode.
void RestoreTerminal();
// The way back at a stop, when in curses mode: only calls a signal handler
// may make, and none that waits on a terminal that takes no output (a
// paused emulator, a stalled remote session). The shell's modes are set
// without waiting for the output to drain, and the leaving bytes are
// written without blocking, for a moment at most.
void RestoreTerminalAtStop();

// From now on (install) a stop signal ends the run with the terminal
// restored (RestoreTerminalAtStop), after the stop steps added before (the
// removal of the files not yet committed), and a window size change is
// noted (and passed on to curses, which gives KEY_RESIZE to a key being
// read); without install, both as they were.
void HandleTerminalSignals(bool install);
// Whether the window size changed since it was last taken.
bool WindowSizeChangePending();
// The same, taking it: the screen is drawn for it.
bool TakeWindowSizeChange();

// The terminal's modes while keys are read (raw: Ctrl-C is a key) and
// while the program works (Ctrl-C, and no other key, raises SIGINT), made
// from its modes now (curses' raw mode).
void SaveTerminalModes();
// One of the two, without throwing away what was typed ahead; curses comes
// back to it after a visit to the shell's modes.
void UseKeyModes(bool reading_keys);
// The console is gone: the modes are no longer set.
void ForgetTerminalModes();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TERMINAL_MODES_H_
