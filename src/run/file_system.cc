/*
 * Carries out the file interface directly on POSIX calls, with failures handed back as errno
 * values rather than thrown. A new file passes through CreateNew, Write and Close in that order,
 * and Rename can then move it onto a name that CheckReplaceable has accepted. ErrorNumberForErrno
 * turns the errno values into the numbers of the error screen. FindFileIgnoringCase needs only the
 * interface, so it works over any implementation of it.
 */
#include "run/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "run/run_error.h"

namespace torvik2pat {

// lstat looks at the name itself, so a link whose target is gone still counts as existing.
bool PosixFileSystem::Exists(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}

int PosixFileSystem::ListFolder(std::vector<std::string>* names) {
  names->clear();
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return errno;
  // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
  // the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names->push_back(entry_name);
  }
  // Saved now because closedir may change errno.
  int err = errno;
  ::closedir(dir);
  return err;
}

int PosixFileSystem::ReadFile(const std::string& name, std::string* bytes) {
  bytes->clear();
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

int PosixFileSystem::CreateNew(const std::string& name, int* fd) {
  *fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return *fd < 0 ? errno : 0;
}

int PosixFileSystem::Write(int fd, std::string_view bytes) {
  // write may take fewer bytes than offered: if 4 of 10 are written, the next turn offers the
  // remaining 6.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int PosixFileSystem::Close(int fd) {
  int err = ::fsync(fd) == 0 ? 0 : errno;
  // A file system without fsync still keeps the bytes once closed.
  if (err == EINVAL || err == EROFS) err = 0;
  // The descriptor is closed whatever fsync said, and the earlier failure is the one reported.
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

int PosixFileSystem::CheckReplaceable(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A link is replaced itself, whatever it points to.
  if (!S_ISREG(st.st_mode)) return 0;
  // rename needs rights on the folder, not on the file being replaced, so a read-only file has to
  // be caught here.
  return ::access(name.c_str(), W_OK) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::Remove(const std::string& name) {
  return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

int ErrorNumberForErrno(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
    case ENOEXEC:
    case ETXTBSY:
      return kPathFileAccessError;
    default:
      return kDeviceIoError;
  }
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes; the
    // cast keeps Shift-JIS names acceptable.
    auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

}  // namespace

std::optional<std::string> FindFileIgnoringCase(FileSystem& files, const std::string& name) {
  if (files.Exists(name)) return name;
  std::vector<std::string> names;
  if (files.ListFolder(&names) != 0) return std::nullopt;
  // readdir promises no order; after sorting, "NIF0101.JRA" is chosen before "nif0101.JRA" on
  // every run.
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names) {
    if (SameIgnoringAsciiCase(candidate, name)) return candidate;
  }
  return std::nullopt;
}

}  // namespace torvik2pat
