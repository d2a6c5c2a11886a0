// The lines every command says on stderr, and how a line goes out: each
// begins with the program's name, names the file (and line) it concerns and
// shows every byte from outside escaped.
#ifndef TORVIK2PAT_CLI_COMMAND_LINES_H_
#define TORVIK2PAT_CLI_COMMAND_LINES_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "base/stream_output.h"
#include "cli/translate.h"

namespace torvik2pat {

class LineTexts;
class RunError;
struct Warning;

// What every message of the command line begins with.
inline constexpr std::string_view kProgramPrefix = "torvik2pat: ";

// What is said after "no race in this file" of a source whose text is
// UTF-8 (English; Translate() it for a line).
inline constexpr const char* kUtf8SourceHint =
    TranslatedLater("the file seems to be saved as UTF-8; save it as Shift-JIS");

// Writes `line` and a line end on `stream`, at once. Returns 0, or the
// errno of the write that failed (a full disk); a pipe whose reader has
// gone stops the program (base/stream_output.h).
int PrintLine(std::FILE* stream, const std::string& line);

// "torvik2pat: standard output: error 61: disk full (No space left on
// device)": what was printed could not all be written (errno `err`).
std::string StandardOutputErrorLine(int err);

// A path the user gave (in the locale's encoding) joined to a file name of
// the target folder (Shift-JIS bytes from the source), as messages show it:
// the name alone for the folder ".".
std::string TargetPath(const std::string& folder, const std::string& name);

// What a conversion's error says on stderr: "torvik2pat: in/nif1224.jra:523:
// error 6: a number too large for the target files (uo-06511.jra not
// written)"; `source` is the path the user gave, `output_folder` the
// folder of the target files (both shown escaped); a failed path ending in
// "/" (the spool's folder) is shown as it is. Of a source without a
// race whose text is UTF-8 (`reads_as_utf8`), "torvik2pat: nif1224.jra: no
// race in this file (the file seems to be saved as UTF-8; save it as
// Shift-JIS)".
std::string ErrorLine(const RunError& error, const std::string& source,
                      const std::string& output_folder, bool reads_as_utf8 = false);

// "torvik2pat: PATH:" as a warning of the source at `path` begins (the path
// shown escaped).
std::string WarningPrefix(const std::string& path);

// Appends to *line the rest of a warning's line after its prefix: "LINE:
// warning: ...", in the words of `texts`.
void AppendWarning(const Warning& warning, LineTexts& texts, std::string* line);

// What a warning says on stderr: "torvik2pat: PATH:LINE: warning: ...".
std::string WarningMessageLine(const std::string& source, const Warning& warning);

// "torvik2pat: FILE: error 75: path/file access error (not an odds history)":
// an error of the history database FILE.
std::string HistoryErrorLine(const RunError& error, const std::string& file);

// "torvik2pat: FILE: warning: locked by another writer; 2 versions wait to
// be recorded": versions of `watch` held up by the lock of the history FILE.
std::string HistoryWaitingLine(const std::string& file, int waiting);

// "torvik2pat: FILE: warning: a reader kept the versions from the database
// file; it needs its -wal file for now".
std::string HistoryNeedsWalLine(const std::string& file);

// "torvik2pat: FILE: warning: removed or replaced while recording; opened
// afresh, the versions from now on are recorded there".
std::string HistoryOpenedAfreshLine(const std::string& file);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_COMMAND_LINES_H_
