// Writing to a stream of the C library (stdout, stderr), and the one rule for
// a write that fails: its errno, except when the stream is a pipe whose
// reader has gone. That is a stop, as SIGPIPE makes it on POSIX before the
// write returns: the steps of the way out, then the status of SIGPIPE,
// nothing said. Windows has no SIGPIPE; there the failed write itself tells
// it, and the program stops the same way.
#ifndef TORVIK2PAT_BASE_STREAM_OUTPUT_H_
#define TORVIK2PAT_BASE_STREAM_OUTPUT_H_

#include <cstdio>
#include <string_view>

namespace torvik2pat {

// Writes `bytes` on `stream` (into its buffer); 0, or the errno of the
// write that failed.
int WriteToStream(std::FILE* stream, std::string_view bytes);

// Writes out what `stream` holds; 0, or the errno of the write that failed,
// now or before (the stream's error flag is set: EIO).
int FlushStream(std::FILE* stream);

// The errno of a write to `stream` that has just failed (the C library's,
// EIO when it set none); errno must have been 0 before the write. Does not
// return when the stream is a pipe whose reader has gone and the platform
// sends no signal for it (Windows): the program stops as by SIGPIPE. On
// POSIX the signal has done that already; when whoever started the program
// ignored it, EPIPE is an error as any other.
int ErrnoOfFailedWrite(std::FILE* stream);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_STREAM_OUTPUT_H_
