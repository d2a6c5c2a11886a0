// The spool on Windows: a file of the temporary folder that the system
// removes when it is closed, or when the program ends in any way.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "base/spool_file.h"
#include "base/utf16.h"
#include "base/windows_errors.h"

namespace torvik2pat {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::_close(fd_);
}

std::vector<std::string> SpoolFile::Folders() {
  wchar_t path[MAX_PATH + 2];
  const DWORD size = ::GetTempPathW(MAX_PATH + 2, path);
  // On success the size leaves out the closing null; a number above MAX_PATH + 1 is the room
  // needed, with nothing usable in path, so the current folder serves instead.
  if (size == 0 || size > MAX_PATH + 1) return {"."};
  return {Utf8OfUtf16(std::wstring_view(path, size))};
}

int SpoolFile::CreateInFolder(const std::string& folder_path) {
  const std::optional<std::wstring> folder = Utf16OfUtf8(folder_path);
  if (!folder) return EINVAL;
  wchar_t name[MAX_PATH + 16];
  if (::GetTempFileNameW(folder->c_str(), L"t2p", 0, name) == 0) return ErrnoOfLastWindowsError();
  // GetTempFileNameW, given 0, has already made an empty file to claim the name, so CREATE_ALWAYS
  // opens over it. Delete-on-close belongs to this handle, which is why a failed open has to
  // delete the file by name.
  HANDLE handle = ::CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int err = ErrnoOfLastWindowsError();
    ::DeleteFileW(name);
    return err;
  }
  // From here the descriptor owns the handle: _close in the destructor closes both, and that
  // removes the file.
  fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd_ < 0) {
    ::CloseHandle(handle);
    return EMFILE;
  }
  return 0;
}

int SpoolFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    // WriteFile counts in 32 bits: without the cap, 4 GiB left would become 0 and the loop would
    // never end. 3 GiB goes in three turns or more.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(HandleOf(fd_), bytes.data(), want, &wrote, nullptr))
      return ErrnoOfLastWindowsError();
    bytes.remove_prefix(wrote);
  }
  return 0;
}

int SpoolFile::Rewind() {
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(HandleOf(fd_), start, nullptr, FILE_BEGIN) ? 0
                                                                       : ErrnoOfLastWindowsError();
}

int SpoolFile::Read(char* buffer, size_t size, size_t* got) {
  DWORD read = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!::ReadFile(HandleOf(fd_), buffer, want, &read, nullptr)) {
    *got = 0;
    // The end of the file normally comes as a success with 0 bytes; ERROR_HANDLE_EOF is given the
    // same meaning.
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : ErrnoOfLastWindowsError();
  }
  *got = read;
  return 0;
}

}  // namespace torvik2pat
