// A database file's state and its volume through the Win32 calls: the
// file's index number stands for its inode, its volume's serial number for
// its device; SQLite's system errors, Windows' codes, made errno values.
#include <windows.h>

#include <cerrno>

#include "base/utf16.h"
#include "base/windows_errors.h"
#include "history/sqlite_odds_history.h"

namespace torvik2pat {
namespace {

// The file's volume, index and, when asked, size and time of writing; false
// when it cannot be opened.
bool Identity(const std::string& path, FileState* state, bool whole) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide) return false;
  HANDLE handle =
      ::CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!got) return false;
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  if (!whole) {
    state->wal_inode = index;
    return true;
  }
  state->device = info.dwVolumeSerialNumber;
  state->inode = index;
  state->size =
      static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  // 100 ns since 1601.
  const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                              info.ftLastWriteTime.dwLowDateTime;
  state->modified_ns = static_cast<std::int64_t>(ticks) * 100;
  return true;
}

}  // namespace

FileState FileStateOf(const std::string& path) {
  FileState state;
  Identity(path, &state, true);
  FileState side;
  if (Identity(path + "-wal", &side, false)) state.wal_inode = side.wal_inode;
  if (Identity(path + "-shm", &side, false)) state.shm_inode = side.wal_inode;
  return state;
}

int StatPath(const std::string& path, bool* regular, std::int64_t* size) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide) return EILSEQ;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
    return ErrnoOfLastWindowsError();
  }
  *regular = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  *size = static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  return 0;
}

bool OnReadOnlyMount(const std::string& folder) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(folder);
  if (!wide) return false;
  wchar_t volume[MAX_PATH + 1];
  if (!::GetVolumePathNameW(wide->c_str(), volume, MAX_PATH + 1)) return false;
  DWORD flags = 0;
  if (!::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
    return false;
  }
  return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

int SqliteSystemErrno(sqlite3* db) {
  const int error = sqlite3_system_errno(db);
  return error == 0 ? 0 : ErrnoOfWindowsError(static_cast<DWORD>(error));
}

}  // namespace torvik2pat
