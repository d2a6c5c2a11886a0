// Writing to a stream, the same on every platform but for the failures
// (stream_output_posix.cc, stream_output_win.cc).
#include <cerrno>

#include "base/stream_output.h"

namespace torvik2pat {

int WriteToStream(std::FILE* stream, std::string_view bytes) {
  if (bytes.empty()) return 0;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return 0;
  return ErrnoOfFailedWrite(stream);
}

int FlushStream(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) == 0) return std::ferror(stream) ? EIO : 0;
  return ErrnoOfFailedWrite(stream);
}

}  // namespace torvik2pat
