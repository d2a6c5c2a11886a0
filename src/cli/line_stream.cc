#include "cli/line_stream.h"

#include <unistd.h>

namespace torvik2pat {

LineStream::LineStream(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {
  gathered_.reserve(kBlock + kBlock / 2);
}

void LineStream::Flush() {
  std::fwrite(gathered_.data(), 1, gathered_.size(), stream_);
  std::fflush(stream_);
  gathered_.clear();
}

}  // namespace torvik2pat
