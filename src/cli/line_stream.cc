#include "cli/line_stream.h"

#include <unistd.h>

#include <cerrno>

#include "cli/command_lines.h"

namespace torvik2pat {

LineStream::LineStream(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {
  gathered_.reserve(kBlock + kBlock / 2);
}

void LineStream::Flush() {
  if (error_ == 0) {
    errno = 0;
    if (std::fwrite(gathered_.data(), 1, gathered_.size(), stream_) != gathered_.size()) {
      error_ = errno != 0 ? errno : EIO;
    }
    if (const int err = FlushStream(stream_); error_ == 0) error_ = err;
  }
  gathered_.clear();
}

void Printer::FlushBoth() {
  out.Flush();
  if (out.error() != 0 && !out_error_said) {
    err.Print(StandardOutputErrorLine(out.error()));
    out_error_said = true;
  }
  err.Flush();
}

}  // namespace torvik2pat
