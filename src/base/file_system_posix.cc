#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/file_system.h"
#include "base/stop_signals.h"

namespace torvik2pat {
namespace {

// The folders and name marks of the files that a stop by a signal removes.
// Written only with the stopping signals blocked, read by the handler.
struct StopMark {
  int folder_fd;
  char mark[64];
};
constexpr int kMaxStopMarks = 16;
StopMark g_stop_marks[kMaxStopMarks];
volatile sig_atomic_t g_stop_mark_count = 0;

// A stop must not miss a file another thread is making at that moment: the
// thread says so while it makes one, and once the stop is asked for no
// thread makes any more.
// Each thread making a file holds a slot with its id; several threads may
// make files at once.
constexpr int kMakerSlots = 8;
std::atomic<long> g_making_threads[kMakerSlots];
std::atomic<bool> g_stopping{false};
// Takes a free slot for this thread (waits for one when all are taken).
int HoldMakerSlot(long self) {
  for (;;) {
    for (int slot = 0; slot < kMakerSlots; ++slot) {
      long free = 0;
      if (g_making_threads[slot].compare_exchange_strong(free, self)) return slot;
    }
    const timespec moment{0, 100000};
    ::nanosleep(&moment, nullptr);
  }
}

// Whether a thread other than `self` is making a file.
bool OtherThreadMaking(long self) {
  for (const std::atomic<long>& slot : g_making_threads) {
    const long making = slot.load();
    if (making != 0 && making != self) return true;
  }
  return false;
}

static_assert(std::atomic<long>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

long ThisThread() { return ::syscall(SYS_gettid); }

// An entry of a folder as getdents64 gives it: inode (8 bytes), offset (8),
// record length (2), type (1), then the name and its NUL.
constexpr size_t kEntryLengthAt = 16;
constexpr size_t kEntryNameAt = 19;

bool Holds(const char* name, const char* mark) {
  const size_t length = ::strlen(mark);
  for (const char* at = name; *at != '\0'; ++at) {
    if (::strncmp(at, mark, length) == 0) return true;
  }
  return false;
}

// Removes the folder's files whose names begin with "." and hold `mark`;
// true when it removed any. Only calls that a signal handler may make.
bool RemoveMarked(int folder_fd, const char* mark) {
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  alignas(8) static char entries[32768];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      unsigned short length = 0;
      std::memcpy(&length, entries + at + kEntryLengthAt, sizeof length);
      const char* name = entries + at + kEntryNameAt;
      at += length;
      if (name[0] == '.' && Holds(name, mark) && ::unlinkat(folder_fd, name, 0) == 0) {
        removed = true;
      }
    }
  }
  ::close(fd);
  return removed;
}

}  // namespace

void PosixFileSystem::RemoveUnfinishedFiles() {
  g_stopping.store(true);
  const long self = ThisThread();
  // A file being made on another thread is waited for (a moment at most),
  // so that the reading below finds it.
  for (int waited = 0; waited < 1000; ++waited) {
    if (!OtherThreadMaking(self)) break;
    const timespec moment{0, 1000000};
    ::nanosleep(&moment, nullptr);
  }
  for (int i = 0; i < g_stop_mark_count; ++i) {
    // Removing entries while reading the folder may hide some from the
    // reading: read it again until nothing is left.
    for (int pass = 0; pass < 8 && RemoveMarked(g_stop_marks[i].folder_fd, g_stop_marks[i].mark);
         ++pass) {
    }
  }
}

void PosixFileSystem::RemoveOnStop(std::string_view mark) {
  if (mark.empty() || mark.size() >= sizeof g_stop_marks[0].mark) return;
  StopSignalsBlocked blocked;
  for (int i = 0; i < g_stop_mark_count; ++i) {
    if (g_stop_marks[i].folder_fd == folder_fd_ && mark == g_stop_marks[i].mark) return;
  }
  if (g_stop_mark_count >= kMaxStopMarks) return;
  StopMark& entry = g_stop_marks[g_stop_mark_count];
  entry.folder_fd = folder_fd_;
  std::memcpy(entry.mark, mark.data(), mark.size());
  entry.mark[mark.size()] = '\0';
  g_stop_mark_count = g_stop_mark_count + 1;
}

PosixFileSystem::PosixFileSystem() : folder_fd_(AT_FDCWD) {}

PosixFileSystem::PosixFileSystem(int folder_fd) : folder_fd_(folder_fd) {}

PosixFileSystem::~PosixFileSystem() {
  if (folder_fd_ != AT_FDCWD) ::close(folder_fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

int PosixFileSystem::LockFolder() {
  int fd = folder_fd_;
  if (fd == AT_FDCWD) {
    if (lock_fd_ < 0) lock_fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd_ < 0) return errno;
    fd = lock_fd_;
  }
  // Held by the open folder: it ends with the file system or the process,
  // however that ends, and a command started later does not inherit it.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  return errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
}

std::unique_ptr<PosixFileSystem> PosixFileSystem::OpenFolder(const std::string& path, int* err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return nullptr;
  }
  *err = 0;
  return std::unique_ptr<PosixFileSystem>(new PosixFileSystem(fd));
}

bool PosixFileSystem::Exists(const std::string& name) {
  struct stat st;
  return ::fstatat(folder_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int PosixFileSystem::ListFolder(std::vector<std::string>* names) {
  names->clear();
  const int fd = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names->push_back(entry_name);
  }
  const int err = errno;
  ::closedir(dir);
  return err;
}

int PosixFileSystem::OpenRead(const std::string& name, int* fd) {
  *fd = ::openat(folder_fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (*fd < 0) return errno;
  struct stat st;
  if (::fstat(*fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(*fd);
    *fd = -1;
    return EISDIR;
  }
  return 0;
}

int PosixFileSystem::OpenRegular(const std::string& name, int* fd, bool* regular) {
  *fd = -1;
  struct stat st;
  // What is no regular file is not opened at all: the open of a pipe would
  // let its writer go on.
  if (::fstatat(folder_fd_, name.c_str(), &st, 0) != 0) return errno;
  *regular = S_ISREG(st.st_mode);
  if (!*regular) return 0;
  // Should the name have become a pipe since, O_NONBLOCK keeps the open
  // from waiting for its writer.
  *fd = ::openat(folder_fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (*fd < 0) return errno;
  if (::fstat(*fd, &st) != 0) {
    const int err = errno;
    ::close(*fd);
    *fd = -1;
    return err;
  }
  *regular = S_ISREG(st.st_mode);
  if (!*regular) {
    ::close(*fd);
    *fd = -1;
  }
  return 0;
}

int PosixFileSystem::Read(int fd, char* buffer, size_t size, size_t* got) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int PosixFileSystem::Rewind(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno; }

int PosixFileSystem::StoredSize(int fd, std::optional<std::uint64_t>* size) {
  size->reset();
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode) && st.st_size > 0) *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

bool PosixFileSystem::HoldsBytes(const std::string& name, std::string_view bytes) {
  // Never follows a link nor waits for a pipe's writer.
  const int fd = ::openat(folder_fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) == bytes.size();
  char buffer[16384];
  size_t at = 0;
  while (same) {
    // One byte more than is left, to see a file that grew meanwhile.
    const size_t want = std::min(sizeof buffer, bytes.size() - at + 1);
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      same = false;
    } else if (n == 0) {
      same = at == bytes.size();
      break;
    } else {
      const auto got = static_cast<size_t>(n);
      same = got <= bytes.size() - at && std::memcmp(buffer, bytes.data() + at, got) == 0;
      at += got;
    }
  }
  ::close(fd);
  return same;
}

int PosixFileSystem::CreateNew(const std::string& name, int* fd) {
  const int slot = HoldMakerSlot(ThisThread());
  if (g_stopping.load()) {
    g_making_threads[slot].store(0);
    *fd = -1;
    return ECANCELED;
  }
  *fd = ::openat(folder_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const int err = *fd < 0 ? errno : 0;
  g_making_threads[slot].store(0);
  return err;
}

int PosixFileSystem::Write(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int PosixFileSystem::Close(int fd) {
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int PosixFileSystem::CheckReplaceable(const std::string& name) {
  struct stat st;
  if (::fstatat(folder_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A link is replaced itself, whatever it points to.
  if (!S_ISREG(st.st_mode)) return 0;
  return ::faccessat(folder_fd_, name.c_str(), W_OK, 0) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::renameat(folder_fd_, from.c_str(), folder_fd_, to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::Hold(const std::string& name, int* fd) {
  *fd = ::openat(folder_fd_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  return *fd < 0 ? errno : 0;
}

int PosixFileSystem::Remove(const std::string& name) {
  return ::unlinkat(folder_fd_, name.c_str(), 0) == 0 ? 0 : errno;
}

int PosixFileSystem::SyncAll() {
  const int fd = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::syncfs(fd) == 0 ? 0 : errno;
  if (err == EINVAL || err == EROFS) err = 0;
  ::close(fd);
  return err;
}

int PosixFileSystem::SyncFolder() {
  const int fd = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  if (err == EINVAL || err == EROFS) err = 0;
  ::close(fd);
  return err;
}

}  // namespace torvik2pat
