/*
 * Sends gathered lines out and keeps the first errno, after which nothing more is written.
 */
#include "cli/line_stream.h"

#include <unistd.h>

#include "base/stream_output.h"
#include "cli/command_lines.h"

namespace torvik2pat {

LineStream::LineStream(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {
  gathered_.reserve(kBlock + kBlock / 2);
}

void LineStream::Flush() {
  if (error_ == 0) {
    error_ = WriteToStream(stream_, gathered_);
    // The stream is flushed even when the write failed, but the write's errno is kept.
    if (const int err = FlushStream(stream_); error_ == 0) error_ = err;
  }
  gathered_.clear();
}

void Printer::FlushBoth() {
  // stdout goes first, so that its failure line is in err before err is flushed.
  out.Flush();
  if (out.error() != 0 && !out_error_said) {
    err.Print(StandardOutputErrorLine(out.error()));
    out_error_said = true;
  }
  err.Flush();
}

}  // namespace torvik2pat
