// The file system through the Win32 calls: names in UTF-8 inside, UTF-16 to
// the system; descriptors are the C library's, in binary mode, over the
// system's handles.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "base/file_system.h"
#include "base/folder_lock.h"
#include "base/utf16.h"
#include "base/windows_errors.h"

namespace torvik2pat {
namespace {

// A target file that another program (mkb) holds open cannot be replaced
// on Windows until it lets go: the rename is tried again every
// kReplaceRetryMs for kReplaceRetries times (two seconds in all), then
// fails with EBUSY.
constexpr int kReplaceRetries = 20;
constexpr DWORD kReplaceRetryMs = 100;

constexpr int kCurrentFolder = -100;

// The folders a file system is rooted at, by the number it holds: they are
// named by their full path, so that a change of the current folder does not
// move them.
std::mutex g_folders_mutex;
std::vector<std::wstring> g_folders;

std::wstring FolderPath(int folder) {
  if (folder == kCurrentFolder) return std::wstring();
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  return g_folders[static_cast<size_t>(folder)];
}

bool IsAbsolute(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && name[1] == ':';
}

// The system's name of `name` in the folder; nothing when it is no UTF-8.
std::optional<std::wstring> WideName(int folder, const std::string& name) {
  std::optional<std::wstring> wide = Utf16OfUtf8(name);
  if (!wide || name.find('\0') != std::string::npos) return std::nullopt;
  if (folder == kCurrentFolder || IsAbsolute(name)) return wide;
  std::wstring path = FolderPath(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + *wide;
}

// The files of the folders that a stop removes, and whether a stop is on
// its way: a file being made when it comes is waited for.
struct StopMark {
  int folder;
  std::string mark;
};
std::mutex g_marks_mutex;
std::vector<StopMark> g_stop_marks;
std::mutex g_making_mutex;
std::atomic<bool> g_stopping{false};

// The descriptors of files this process writes, made durable as they close.
std::mutex g_written_mutex;
std::set<int> g_written;

int DescriptorOf(HANDLE handle, int flags) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

DWORD Attributes(int folder, const std::string& name) {
  const std::optional<std::wstring> wide = WideName(folder, name);
  return wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

bool Holds(const std::string& name, const std::string& mark) {
  return name.find(mark) != std::string::npos;
}

}  // namespace

void PosixFileSystem::RemoveUnfinishedFiles() {
  g_stopping.store(true);
  // A file being made on another thread is waited for, so that the listing
  // below finds it.
  std::lock_guard<std::mutex> making(g_making_mutex);
  std::vector<StopMark> marks;
  {
    std::lock_guard<std::mutex> lock(g_marks_mutex);
    marks = g_stop_marks;
  }
  for (const StopMark& entry : marks) {
    PosixFileSystem folder(entry.folder);
    std::vector<std::string> names;
    if (folder.ListFolder(&names) == 0) {
      for (const std::string& name : names) {
        if (name[0] == '.' && Holds(name, entry.mark)) folder.Remove(name);
      }
    }
  }
}

void PosixFileSystem::RemoveOnStop(std::string_view mark) {
  if (mark.empty()) return;
  std::lock_guard<std::mutex> lock(g_marks_mutex);
  for (const StopMark& entry : g_stop_marks) {
    if (entry.folder == folder_fd_ && entry.mark == mark) return;
  }
  g_stop_marks.push_back({folder_fd_, std::string(mark)});
}

PosixFileSystem::PosixFileSystem() : folder_fd_(kCurrentFolder) {}

PosixFileSystem::PosixFileSystem(int folder_fd) : folder_fd_(folder_fd) {}

// A folder's entry is kept for as long as the process lives: a stop may
// still need its path.
PosixFileSystem::~PosixFileSystem() { UnlockFolderOf(this); }

// A named mutex of the machine stands for the folder (base/folder_lock.h).
int PosixFileSystem::LockFolder() {
  const std::wstring path = FolderPath(folder_fd_);
  return LockFolderFor(this, path.empty() ? L"." : path);
}

std::unique_ptr<PosixFileSystem> PosixFileSystem::OpenFolder(const std::string& path, int* err) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide || path.empty()) {
    *err = path.empty() ? ENOENT : EINVAL;
    return nullptr;
  }
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *err = ErrnoOfLastWindowsError();
    return nullptr;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *err = ENOTDIR;
    return nullptr;
  }
  const DWORD size = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD got = size == 0 ? 0 : ::GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) {
    *err = ErrnoOfLastWindowsError();
    return nullptr;
  }
  full.resize(got);
  int folder = 0;
  {
    std::lock_guard<std::mutex> lock(g_folders_mutex);
    g_folders.push_back(full);
    folder = static_cast<int>(g_folders.size() - 1);
  }
  *err = 0;
  return std::unique_ptr<PosixFileSystem>(new PosixFileSystem(folder));
}

bool PosixFileSystem::Exists(const std::string& name) {
  return Attributes(folder_fd_, name) != INVALID_FILE_ATTRIBUTES;
}

int PosixFileSystem::ListFolder(std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern = FolderPath(folder_fd_);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : ErrnoOfLastWindowsError();
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names->push_back(Utf8OfUtf16(name));
  } while (::FindNextFileW(find, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  return error == ERROR_NO_MORE_FILES ? 0 : ErrnoOfWindowsError(error);
}

int PosixFileSystem::OpenRead(const std::string& name, int* fd) {
  *fd = -1;
  const std::optional<std::wstring> wide = WideName(folder_fd_, name);
  if (!wide) return EINVAL;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EISDIR;
  }
  HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ErrnoOfLastWindowsError();
  *fd = DescriptorOf(handle, _O_RDONLY);
  return *fd < 0 ? EMFILE : 0;
}

int PosixFileSystem::OpenRegular(const std::string& name, int* fd, bool* regular) {
  *fd = -1;
  *regular = false;
  const std::optional<std::wstring> wide = WideName(folder_fd_, name);
  if (!wide) return EINVAL;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOfLastWindowsError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  if (int err = OpenRead(name, fd); err != 0) return err;
  *regular = ::GetFileType(HandleOf(*fd)) == FILE_TYPE_DISK;
  if (!*regular) {
    ::_close(*fd);
    *fd = -1;
  }
  return 0;
}

int PosixFileSystem::Read(int fd, char* buffer, size_t size, size_t* got) {
  *got = 0;
  HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  DWORD read = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!::ReadFile(handle, buffer, want, &read, nullptr)) {
    const DWORD error = ::GetLastError();
    // The writer of a pipe went away: its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return ErrnoOfWindowsError(error);
  }
  *got = read;
  return 0;
}

int PosixFileSystem::Rewind(int fd) {
  HANDLE handle = HandleOf(fd);
  if (::GetFileType(handle) != FILE_TYPE_DISK) return ESPIPE;
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) ? 0 : ErrnoOfLastWindowsError();
}

int PosixFileSystem::StoredSize(int fd, std::optional<std::uint64_t>* size) {
  size->reset();
  HANDLE handle = HandleOf(fd);
  if (::GetFileType(handle) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER bytes{};
  if (!::GetFileSizeEx(handle, &bytes)) return ErrnoOfLastWindowsError();
  if (bytes.QuadPart > 0) *size = static_cast<std::uint64_t>(bytes.QuadPart);
  return 0;
}

bool PosixFileSystem::HoldsBytes(const std::string& name, std::string_view bytes) {
  const std::optional<std::wstring> wide = WideName(folder_fd_, name);
  if (!wide) return false;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return false;
  }
  HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool same = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &size) &&
              static_cast<unsigned long long>(size.QuadPart) == bytes.size();
  char buffer[16384];
  size_t at = 0;
  while (same) {
    // One byte more than is left, to see a file that grew meanwhile.
    const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, bytes.size() - at + 1));
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, want, &got, nullptr)) {
      same = false;
    } else if (got == 0) {
      same = at == bytes.size();
      break;
    } else {
      same = got <= bytes.size() - at && std::memcmp(buffer, bytes.data() + at, got) == 0;
      at += got;
    }
  }
  ::CloseHandle(handle);
  return same;
}

int PosixFileSystem::CreateNew(const std::string& name, int* fd) {
  *fd = -1;
  std::lock_guard<std::mutex> making(g_making_mutex);
  if (g_stopping.load()) return ECANCELED;
  const std::optional<std::wstring> wide = WideName(folder_fd_, name);
  if (!wide) return EINVAL;
  // Others may read it, and a stop may remove it while it is open.
  HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ErrnoOfLastWindowsError();
  *fd = DescriptorOf(handle, _O_WRONLY);
  if (*fd < 0) return EMFILE;
  std::lock_guard<std::mutex> lock(g_written_mutex);
  g_written.insert(*fd);
  return 0;
}

int PosixFileSystem::Write(int fd, std::string_view bytes) {
  HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), want, &wrote, nullptr)) return ErrnoOfLastWindowsError();
    bytes.remove_prefix(wrote);
  }
  return 0;
}

int PosixFileSystem::Close(int fd) {
  bool written = false;
  {
    std::lock_guard<std::mutex> lock(g_written_mutex);
    written = g_written.erase(fd) > 0;
  }
  // Windows has no sync of a whole file system: a file written is made
  // durable as it closes.
  int err = 0;
  if (written && !::FlushFileBuffers(HandleOf(fd))) err = ErrnoOfLastWindowsError();
  if (::_close(fd) != 0 && err == 0) err = errno;
  return err;
}

int PosixFileSystem::CheckReplaceable(const std::string& name) {
  const DWORD attributes = Attributes(folder_fd_, name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int err = ErrnoOfLastWindowsError();
    return err == ENOENT ? 0 : err;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return 0;
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? EACCES : 0;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::optional<std::wstring> wide_from = WideName(folder_fd_, from);
  const std::optional<std::wstring> wide_to = WideName(folder_fd_, to);
  if (!wide_from || !wide_to) return EINVAL;
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(wide_from->c_str(), wide_to->c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const DWORD error = ::GetLastError();
    // A file held open by another program refuses to be replaced, as
    // "denied" or as "shared": it may let go in a moment.
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      (error == ERROR_ACCESS_DENIED && CheckReplaceable(to) == 0 && Exists(to));
    if (!held) return ErrnoOfWindowsError(error);
    if (attempt == kReplaceRetries) return EBUSY;
    ::Sleep(kReplaceRetryMs);
  }
}

int PosixFileSystem::Hold(const std::string& name, int* fd) {
  (void)name;
  *fd = -1;
  return ENOTSUP;
}

int PosixFileSystem::Remove(const std::string& name) {
  const std::optional<std::wstring> wide = WideName(folder_fd_, name);
  if (!wide) return EINVAL;
  return ::DeleteFileW(wide->c_str()) ? 0 : ErrnoOfLastWindowsError();
}

// Each file is made durable as it closes.
int PosixFileSystem::SyncAll() { return 0; }

// A rename is written through to the disk by MoveFileExW itself.
int PosixFileSystem::SyncFolder() { return 0; }

}  // namespace torvik2pat
