#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

#include "base/folder_lock.h"
#include "base/windows_errors.h"

namespace torvik2pat {
namespace {

struct HeldLock {
  HANDLE mutex;
  std::wstring name;
};

// The folder locks this process holds, by their holder: a second holder of
// the process is refused as one of another process is (the thread that
// holds a mutex could take it again).
std::mutex g_locks_mutex;
std::map<const void*, HeldLock> g_locks;

// The folder's volume and file id: the 128-bit id where the file system has
// one (ReFS ids do not fit in 64 bits), else the 64-bit file index.
int FolderIdentity(HANDLE folder, std::uint64_t* volume, std::uint64_t id[2]) {
  FILE_ID_INFO info{};
  if (::GetFileInformationByHandleEx(folder, FileIdInfo, &info, sizeof info)) {
    *volume = info.VolumeSerialNumber;
    std::memcpy(id, info.FileId.Identifier, sizeof info.FileId.Identifier);
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION by_handle{};
  if (!::GetFileInformationByHandle(folder, &by_handle)) return ErrnoOfLastWindowsError();
  *volume = by_handle.dwVolumeSerialNumber;
  id[0] = (std::uint64_t{by_handle.nFileIndexHigh} << 32) | by_handle.nFileIndexLow;
  id[1] = 0;
  return 0;
}

}  // namespace

int FolderLockName(const std::wstring& path, std::wstring* name) {
  // No access asked: a folder anyone may list is enough, and nothing is
  // kept from other programs.
  HANDLE folder =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return ErrnoOfLastWindowsError();
  std::uint64_t volume = 0;
  std::uint64_t id[2] = {0, 0};
  const int err = FolderIdentity(folder, &volume, id);
  ::CloseHandle(folder);
  if (err != 0) return err;
  // An id of nothing would make every folder of the volume one.
  if (id[0] == 0 && id[1] == 0) return ENOTSUP;
  wchar_t text[96];
  std::swprintf(text, sizeof text / sizeof text[0],
                L"Global\\torvik2pat-folder-%016llx-%016llx%016llx",
                static_cast<unsigned long long>(volume), static_cast<unsigned long long>(id[1]),
                static_cast<unsigned long long>(id[0]));
  *name = text;
  return 0;
}

int LockFolderFor(const void* holder, const std::wstring& path) {
  std::wstring name;
  if (const int err = FolderLockName(path, &name); err != 0) return err;
  std::lock_guard<std::mutex> guard(g_locks_mutex);
  if (g_locks.count(holder) != 0) return 0;
  for (const auto& [other, held] : g_locks) {
    if (held.name == name) return EWOULDBLOCK;
  }
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    // The mutex is there, made by a run this one may not touch (one with
    // more rights): that run holds the folder.
    return ::GetLastError() == ERROR_ACCESS_DENIED ? EWOULDBLOCK : ErrnoOfLastWindowsError();
  }
  // WAIT_ABANDONED: its holder ended without letting go; it is this one's now.
  const DWORD got = ::WaitForSingleObject(mutex, 0);
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
    const int err = got == WAIT_TIMEOUT ? EWOULDBLOCK : ErrnoOfLastWindowsError();
    ::CloseHandle(mutex);
    return err;
  }
  g_locks[holder] = {mutex, name};
  return 0;
}

void UnlockFolderOf(const void* holder) {
  HANDLE mutex = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_locks_mutex);
    const auto found = g_locks.find(holder);
    if (found == g_locks.end()) return;
    mutex = found->second.mutex;
    g_locks.erase(found);
  }
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

}  // namespace torvik2pat
