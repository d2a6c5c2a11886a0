/*
 * Creates the file under a unique name, writes all its bytes and closes it before the path is
 * returned. A failure after creation removes the file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "base/spool_file.h"
#include "cli/temporary_file.h"

namespace torvik2pat {

std::optional<std::string> WriteTemporaryFile(const std::string& prefix, const std::string& suffix,
                                              const std::string& bytes, int* err) {
  std::string path;
  int fd = -1;
  int first_error = 0;
  for (const std::string& folder : SpoolFile::Folders()) {
    path = folder + "/" + prefix + "XXXXXX" + suffix;
    // The call replaces the six X in place, so path then holds the real name; the suffix length
    // tells it where they end.
    fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd >= 0) break;
    if (first_error == 0) first_error = errno;
  }
  if (fd < 0) {
    *err = first_error;
    return std::nullopt;
  }
  std::string_view left = bytes;
  while (!left.empty()) {
    const ssize_t n = ::write(fd, left.data(), left.size());
    // An interrupted write took no bytes, so the same ones are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return std::nullopt;
    }
    left.remove_prefix(static_cast<size_t>(n));
  }
  // Closing can report a write error that came late.
  if (::close(fd) != 0) {
    *err = errno;
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace torvik2pat
