/*
 * Keeps the spool as one descriptor whose single offset Write and Read share, so the order is
 * create, write everything, Rewind, then read to the end.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/spool_file.h"

namespace torvik2pat {

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> SpoolFile::Folders() {
  std::vector<std::string> folders;
  const char* folder = std::getenv("TMPDIR");
  if (folder != nullptr && *folder != '\0') folders.emplace_back(folder);
  // TMPDIR=/tmp gives one entry, not two; an empty TMPDIR counts as unset.
  if (folders.empty() || folders.front() != "/tmp") folders.emplace_back("/tmp");
  return folders;
}

int SpoolFile::CreateInFolder(const std::string& folder) {
  // O_EXCL beside O_TMPFILE keeps the file from being linked to a name later.
  fd_ = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ >= 0) return 0;
  // A file system without unnamed files: a name, removed at once.
  std::string path = folder + "/torvik2pat-spool-XXXXXX";
  fd_ = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  ::unlink(path.c_str());
  return 0;
}

int SpoolFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part: of 10 bytes with 4 taken, the next turn sends the last 6.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int SpoolFile::Rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : errno; }

int SpoolFile::Read(char* buffer, size_t size, size_t* got) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

}  // namespace torvik2pat
