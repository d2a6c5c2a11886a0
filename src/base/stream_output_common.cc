// Writing to a stream, the same on every platform but for the failures
// (stream_output_posix.cc, stream_output_win.cc).
#include <cerrno>

#include "base/stream_output.h"

namespace torvik2pat {
namespace {

// The most a pipe takes in one write, whole or not at all. A longer write
// whose reader goes away part of the way returns short with no error of the
// system to say why (so on Windows under wine), where the next write would
// have failed as the reader gone; in pieces of this size, the write that
// fails is that one.
constexpr size_t kWholeWrite = 4096;

}  // namespace

int WriteToStream(std::FILE* stream, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kWholeWrite);
    errno = 0;
    if (std::fwrite(piece.data(), 1, piece.size(), stream) != piece.size()) {
      return ErrnoOfFailedWrite(stream);
    }
    bytes.remove_prefix(piece.size());
  }
  return 0;
}

int FlushStream(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) == 0) return std::ferror(stream) ? EIO : 0;
  return ErrnoOfFailedWrite(stream);
}

}  // namespace torvik2pat
