/*
 * Gives the Windows answers to the same questions as the POSIX twin, in the same terms: UTF-8
 * names and errno values. Names pass through Utf16OfUtf8 before a wide system call, and one that
 * is not whole UTF-8 ends as EILSEQ where an errno is returned. Results come back through
 * Utf8OfUtf16. Handles and system buffers are released within the function that got them.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/system.h"
#include "base/utf16.h"
#include "base/windows_errors.h"

namespace torvik2pat {

// The words of Linux's C library for the errno values the program meets:
// the C library of Windows has other words for some ("Resource device" for
// EBUSY) and none for the newer ones ("Unknown error").
std::string SystemErrorText(int err) {
  static constexpr struct {
    int err;
    const char* text;
  } kLinuxWords[] = {
      {EPERM, "Operation not permitted"},
      {ENOENT, "No such file or directory"},
      {EIO, "Input/output error"},
      {ENXIO, "No such device or address"},
      {EBADF, "Bad file descriptor"},
      {EAGAIN, "Resource temporarily unavailable"},
      {ENOMEM, "Cannot allocate memory"},
      {EACCES, "Permission denied"},
      {EBUSY, "Device or resource busy"},
      {EEXIST, "File exists"},
      {EXDEV, "Invalid cross-device link"},
      {ENODEV, "No such device"},
      {ENOTDIR, "Not a directory"},
      {EISDIR, "Is a directory"},
      {EINVAL, "Invalid argument"},
      {EMFILE, "Too many open files"},
      {EFBIG, "File too large"},
      {ENOSPC, "No space left on device"},
      {EROFS, "Read-only file system"},
      {EPIPE, "Broken pipe"},
      {ENAMETOOLONG, "File name too long"},
      {ENOTEMPTY, "Directory not empty"},
      {ELOOP, "Too many levels of symbolic links"},
      {EILSEQ, "Invalid or incomplete multibyte or wide character"},
      {ENOTSUP, "Operation not supported"},
      {EAFNOSUPPORT, "Address family not supported by protocol"},
      {EADDRINUSE, "Address already in use"},
      {EADDRNOTAVAIL, "Cannot assign requested address"},
      {ENOBUFS, "No buffer space available"},
      {ECONNRESET, "Connection reset by peer"},
      {ETIMEDOUT, "Connection timed out"},
      {ECONNREFUSED, "Connection refused"},
      {ECANCELED, "Operation canceled"},
  };
  // The table is searched from the top, and a value it lacks falls through to the C library's own
  // words.
  for (const auto& words : kLinuxWords) {
    if (words.err == err) return words.text;
  }
  return std::strerror(err);
}

// The table's words are English already, so no locale has to be set up as on POSIX.
std::string EnglishSystemMessage(int err) { return SystemErrorText(err); }

int UtcOffsetMinutes(std::time_t moment) {
  std::tm local{};
  if (::localtime_s(&local, &moment) != 0) return 0;
  // The same fields read as UTC give a moment as far from `moment` as local
  // time is from UTC.
  const std::time_t as_utc = ::_mkgmtime(&local);
  // At UTC+9 the moment 0 has the local fields 09:00, which read as UTC give 32400; (32400 - 0) /
  // 60 is 540. A failed conversion counts as no offset.
  return as_utc == static_cast<std::time_t>(-1) ? 0 : static_cast<int>((as_utc - moment) / 60);
}

bool ProcessIsGone(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // OpenProcess reports ERROR_INVALID_PARAMETER for a pid that no process has. Other failures,
  // such as denied access, do not show that the process is gone.
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // An ended process can still be opened while somebody holds a handle to it, so opening it proves
  // nothing and the exit code decides. If the code cannot be read, the process counts as still
  // there.
  const bool ended = ::GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

long ThisProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

int AbsolutePath(const std::string& path, std::string* absolute) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide) return EILSEQ;
  // Asked with no buffer, the call returns the size needed with the closing null; the second call
  // returns the length without it. For "C:\a" that is 5, then 4.
  const DWORD size = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return EINVAL;
  std::wstring full(size, L'\0');
  const DWORD got = ::GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  // A result of `size` or more means that the path outgrew the buffer between the two calls, as
  // when the current folder changed.
  if (got == 0 || got >= size) return EINVAL;
  full.resize(got);
  // GetFullPathNameW works on the text alone, so existence is asked for separately, to fail for a
  // missing file as realpath does.
  if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return ENOENT;
  *absolute = Utf8OfUtf16(full);
  return 0;
}

// GetFullPathNameW resolves no link: a link's folder is the one followed.
bool SymbolicLinkTarget(const std::string&, std::string*) { return false; }

int IdentifyPath(const std::string& path, PathIdentity* identity) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide) return EILSEQ;
  // Access 0 is enough to query a file's identity, and sharing everything keeps the handle from
  // hindering other users. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
  HANDLE handle =
      ::CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ErrnoOfLastWindowsError();
  BY_HANDLE_FILE_INFORMATION info{};
  // The error is taken before CloseHandle, which could replace the thread's last error.
  const int err = ::GetFileInformationByHandle(handle, &info) ? 0 : ErrnoOfLastWindowsError();
  ::CloseHandle(handle);
  if (err != 0) return err;
  identity->device = info.dwVolumeSerialNumber;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 4294967298.
  identity->inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity->named = info.nNumberOfLinks != 0;
  return 0;
}

// A folder's read-only attribute means nothing to Windows: what exists may
// be written, as far as can be told before trying.
int CheckWritable(const std::string& path) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide) return EILSEQ;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ENOENT;
  // The read-only attribute counts for files alone; a folder carrying it passes.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return EACCES;
  }
  return 0;
}

std::filesystem::path FileSystemPathOf(const std::string& name) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(name);
  // A name that is not whole UTF-8 is left to the path class, which reads it in the system's
  // narrow encoding.
  return wide ? std::filesystem::path(*wide) : std::filesystem::path(name);
}

std::string NameOfFileSystemPath(const std::filesystem::path& path) {
  // The native form is already UTF-16; path.string() would go through the narrow encoding, which
  // may lack some characters.
  return Utf8OfUtf16(path.native());
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  // argv holds the arguments in the narrow encoding, so the command line is split again from its
  // UTF-16 form. argc and argv serve only when that fails.
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8OfUtf16(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace torvik2pat
