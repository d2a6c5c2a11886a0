/*
 * Does file work relative to one folder's descriptor through the POSIX "at" calls and hands
 * failures back as errno values. A file made by CreateNew stays in a process-wide list until
 * Rename or Remove succeeds on it, so RemoveUnfinishedFiles can delete what is left when the
 * program is stopped. The list and its index change together, with the ending signals blocked. The
 * functions at the end work on any FileSystem and fall back on a folder listing to match names in
 * another letter case.
 */
#include "base/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

namespace torvik2pat {
namespace {

// The files CreateNew made and nobody has renamed or removed yet, in a list
// that a signal handler can walk: the signals that end the program are
// blocked while the list changes.
struct UnfinishedFile {
  int folder_fd;
  // Held in the entry itself, so a signal handler reads it without going through a std::string;
  // the extra byte is for the terminating zero.
  char name[NAME_MAX + 1];
  UnfinishedFile* previous;
  UnfinishedFile* next;
};

UnfinishedFile* g_unfinished = nullptr;
// The same files by folder and name, to find one without walking the list.
std::unordered_map<std::string, UnfinishedFile*>* g_unfinished_index = nullptr;

// The number ends at the first "/", so different pairs cannot share a key: folder 3 and "a/b" give
// "3/a/b".
std::string IndexKey(int folder_fd, const std::string& name) {
  return std::to_string(folder_fd) + '/' + name;
}

// Holds back the four signals for its lifetime, then restores the mask it found rather than an
// empty one, so signals blocked before stay blocked. One that arrives meanwhile stays pending
// until then.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&blocked, s);
    ::sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

void AddUnfinished(int folder_fd, const std::string& name) {
  // A longer name would overflow the entry's array, so it is not listed.
  if (name.size() > NAME_MAX) return;
  auto* file = new UnfinishedFile{folder_fd, {}, nullptr, nullptr};
  std::memcpy(file->name, name.c_str(), name.size() + 1);
  SignalsBlocked blocked;
  if (g_unfinished_index == nullptr) {
    g_unfinished_index = new std::unordered_map<std::string, UnfinishedFile*>();
  }
  auto [it, added] = g_unfinished_index->emplace(IndexKey(folder_fd, name), file);
  // The same folder and name are listed already: the first entry stands and the spare one is
  // freed.
  if (!added) {
    delete file;
    return;
  }
  file->next = g_unfinished;
  if (g_unfinished != nullptr) g_unfinished->previous = file;
  g_unfinished = file;
}

// Finds the entry through the index and unlinks it without a walk. A name that is not listed is
// left alone, so Rename and Remove may pass any file.
void DropUnfinished(int folder_fd, const std::string& name) {
  UnfinishedFile* found = nullptr;
  {
    SignalsBlocked blocked;
    if (g_unfinished_index == nullptr) return;
    auto it = g_unfinished_index->find(IndexKey(folder_fd, name));
    if (it == g_unfinished_index->end()) return;
    found = it->second;
    g_unfinished_index->erase(it);
    if (found->previous != nullptr) found->previous->next = found->next;
    if (found->next != nullptr) found->next->previous = found->previous;
    if (g_unfinished == found) g_unfinished = found->next;
  }
  // No list pointer leads to the entry any more, so a handler that runs once the signals are
  // unblocked cannot meet it.
  delete found;
}

}  // namespace

// Keeps to unlinkat, which a signal handler may call, and neither allocates nor frees entries.
// Failures are ignored, since a listed file may not have been created yet.
void PosixFileSystem::RemoveUnfinishedFiles() {
  for (UnfinishedFile* file = g_unfinished; file != nullptr; file = file->next) {
    ::unlinkat(file->folder_fd, file->name, 0);
  }
}

PosixFileSystem::PosixFileSystem() : folder_fd_(AT_FDCWD) {}

PosixFileSystem::PosixFileSystem(int folder_fd) : folder_fd_(folder_fd) {}

PosixFileSystem::~PosixFileSystem() {
  // AT_FDCWD is a marker for the current folder, not an open descriptor.
  if (folder_fd_ != AT_FDCWD) ::close(folder_fd_);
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
  // A link counts as existing even when its target is missing.
  return ::fstatat(folder_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int PosixFileSystem::ListFolder(std::vector<std::string>* names) {
  names->clear();
  // closedir also closes the descriptor given to fdopendir, so a fresh one is opened and
  // folder_fd_ stays usable.
  const int fd = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  // readdir returns null both at the end and on failure; only errno tells them apart, so it is
  // cleared first.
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
  // Opening a folder for reading succeeds, so the type has to be checked afterwards.
  if (::fstat(*fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(*fd);
    *fd = -1;
    return EISDIR;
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

int PosixFileSystem::CreateNew(const std::string& name, int* fd) {
  // Listed before it exists, so that a signal between the two never leaves
  // it behind.
  AddUnfinished(folder_fd_, name);
  *fd = ::openat(folder_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (*fd >= 0) return 0;
  // Saved first, since DropUnfinished may change errno.
  const int err = errno;
  DropUnfinished(folder_fd_, name);
  return err;
}

int PosixFileSystem::Write(int fd, std::string_view bytes) {
  // write may take fewer bytes than asked: if 4096 of 5000 are taken, the next round offers the
  // remaining 904.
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
  // On Linux the descriptor is gone even after EINTR, and a second close could hit one that
  // another thread has just been given.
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
  // A rename needs write permission on the folder, not on the file it replaces, so a
  // write-protected file is caught only by this test.
  return ::faccessat(folder_fd_, name.c_str(), W_OK, 0) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::renameat(folder_fd_, from.c_str(), folder_fd_, to.c_str()) != 0) return errno;
  // Only after success: when the rename fails, the file stays listed for removal.
  DropUnfinished(folder_fd_, from);
  return 0;
}

int PosixFileSystem::Remove(const std::string& name) {
  if (::unlinkat(folder_fd_, name.c_str(), 0) != 0) return errno;
  DropUnfinished(folder_fd_, name);
  return 0;
}

int PosixFileSystem::SyncAll() {
  // syncfs needs a real descriptor, which AT_FDCWD is not.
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

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, bytes from 0x80 on would be negative and count as control characters
    // without this cast.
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

std::optional<std::string> FindCaseVariant(FileSystem& files, const std::string& name) {
  std::vector<std::string> names;
  if (files.ListFolder(&names) != 0) return std::nullopt;
  // Folder order is not fixed, so sorting settles the choice: for "a.txt", the entry "A.TXT" wins
  // over "a.TXT" because "A" is the lower byte.
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names) {
    if (SameIgnoringAsciiCase(candidate, name)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindFileIgnoringCase(FileSystem& files, const std::string& name) {
  if (files.Exists(name)) return name;
  return FindCaseVariant(files, name);
}

int OpenIgnoringCase(FileSystem& files, const std::string& name, int* fd,
                     std::string* opened_name) {
  int err = files.OpenRead(name, fd);
  if (err == 0) {
    *opened_name = name;
    return 0;
  }
  // Only a missing file starts the search; one that exists but cannot be opened is reported, not
  // swapped for a variant.
  if (err != ENOENT) return err;
  std::optional<std::string> variant = FindCaseVariant(files, name);
  if (!variant) return ENOENT;
  err = files.OpenRead(*variant, fd);
  if (err == 0) *opened_name = *variant;
  return err;
}

}  // namespace torvik2pat
