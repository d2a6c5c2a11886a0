// The folder watcher on Windows (ReadDirectoryChangesW). Windows tells no
// "closed after writing": a file written to counts as closed once no
// program holds it open for writing and its size and time have stayed the
// same for kStillMs (0.3 s); until then it is looked at every kLookMs. A
// file renamed into place is taken at once (kMovedIn), as on Linux. A
// watched folder that goes is seen when the system ends its watch, or at
// the next look.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <optional>

#include "base/utf16.h"
#include "base/windows_errors.h"
#include "follow/folder_watcher.h"

namespace torvik2pat {
namespace {

constexpr int kStillMs = 300;
constexpr int kLookMs = 100;
constexpr DWORD kBufferBytes = 64 * 1024;

using Clock = std::chrono::steady_clock;

DWORD FilterOf(WatchedChanges changes) {
  DWORD filter = FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES;
  if (changes != WatchedChanges::kItself) filter |= FILE_NOTIFY_CHANGE_FILE_NAME;
  if (changes == WatchedChanges::kEntries) {
    filter |= FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
  }
  return filter;
}

// A file's size and time of last writing.
struct Stamp {
  ULONGLONG size = 0;
  FILETIME written{};
  bool operator==(const Stamp& other) const {
    return size == other.size && written.dwLowDateTime == other.written.dwLowDateTime &&
           written.dwHighDateTime == other.written.dwHighDateTime;
  }
};

std::optional<Stamp> StampOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  Stamp stamp;
  stamp.size = (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  stamp.written = data.ftLastWriteTime;
  return stamp;
}

// Whether a program holds the file open for writing: an open that lets
// others only read fails then.
bool HeldForWriting(const std::wstring& path) {
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
  ::CloseHandle(handle);
  return false;
}

class WindowsFolderWatcher : public FolderWatcher {
 public:
  WindowsFolderWatcher() = default;
  ~WindowsFolderWatcher() override {
    for (Watched& watched : watched_) {
      if (watched.handle != INVALID_HANDLE_VALUE) {
        ::CancelIoEx(watched.handle, &watched.overlapped);
        DWORD ignored = 0;
        ::GetOverlappedResult(watched.handle, &watched.overlapped, &ignored, TRUE);
        ::CloseHandle(watched.handle);
      }
      ::CloseHandle(watched.overlapped.hEvent);
    }
  }
  WindowsFolderWatcher(const WindowsFolderWatcher&) = delete;
  WindowsFolderWatcher& operator=(const WindowsFolderWatcher&) = delete;

  int Watch(const std::string& folder, WatchedChanges changes) override {
    for (Watched& watched : watched_) {
      if (watched.folder == folder) {
        if (changes <= watched.changes || watched.gone) return 0;
        // The read under way asks for less: it starts again.
        watched.changes = changes;
        ::CancelIoEx(watched.handle, &watched.overlapped);
        DWORD ignored = 0;
        ::GetOverlappedResult(watched.handle, &watched.overlapped, &ignored, TRUE);
        return StartRead(watched) ? 0 : ErrnoOfLastWindowsError();
      }
    }
    if (watched_.size() >= MAXIMUM_WAIT_OBJECTS) return EMFILE;
    const std::optional<std::wstring> wide = Utf16OfUtf8(folder);
    if (!wide) return EINVAL;
    HANDLE handle = ::CreateFileW(
        wide->c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOfLastWindowsError();
    Watched& watched = watched_.emplace_back();
    watched.folder = folder;
    watched.path = *wide;
    watched.changes = changes;
    watched.handle = handle;
    watched.overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watched.buffer.resize(kBufferBytes / sizeof(DWORD));
    if (!StartRead(watched)) return ErrnoOfLastWindowsError();
    return 0;
  }

  int Wait(std::vector<FolderEvent>* events) override { return Take(-1, events); }
  int WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) override {
    return Take(std::max(milliseconds, 0), events);
  }
  int Poll(std::vector<FolderEvent>* events) override { return Take(0, events); }

 private:
  struct Watched {
    std::string folder;
    std::wstring path;
    WatchedChanges changes = WatchedChanges::kItself;
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer;  // DWORD-aligned, as the system writes it
    bool gone = false;
  };
  // A file written to, not yet taken as closed.
  struct Writing {
    std::string folder;
    std::string name;
    std::wstring path;
    std::optional<Stamp> stamp;
    Clock::time_point still_since;
  };

  bool StartRead(Watched& watched) {
    ::ResetEvent(watched.overlapped.hEvent);
    return ::ReadDirectoryChangesW(watched.handle, watched.buffer.data(),
                                   static_cast<DWORD>(watched.buffer.size() * sizeof(DWORD)), FALSE,
                                   FilterOf(watched.changes), nullptr, &watched.overlapped,
                                   nullptr) != 0;
  }

  void Gone(Watched& watched, std::vector<FolderEvent>* events) {
    if (watched.gone) return;
    watched.gone = true;
    events->push_back({FolderChange::kFolderGone, watched.folder, ""});
  }

  void Add(Watched& watched, DWORD action, const std::string& name,
           std::vector<FolderEvent>* events) {
    if (watched.changes == WatchedChanges::kItself) return;
    std::optional<FolderChange> change;
    switch (action) {
      case FILE_ACTION_ADDED:
        change = FolderChange::kCreated;
        break;
      case FILE_ACTION_MODIFIED:
        change = FolderChange::kWritten;
        break;
      case FILE_ACTION_REMOVED:
      case FILE_ACTION_RENAMED_OLD_NAME:
        change = FolderChange::kRemoved;
        break;
      case FILE_ACTION_RENAMED_NEW_NAME:
        change = FolderChange::kMovedIn;
        break;
      default:
        break;
    }
    if (!change) return;
    const bool of_names = *change == FolderChange::kRemoved || *change == FolderChange::kMovedIn;
    if (!of_names && watched.changes != WatchedChanges::kEntries) return;
    const std::wstring path = watched.path + L"\\" + Utf16OfUtf8(name).value_or(L"");
    if (*change == FolderChange::kCreated || *change == FolderChange::kWritten) {
      // A modification of a folder entry's own (its contents) says nothing.
      const DWORD attributes = ::GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          *change == FolderChange::kWritten) {
        return;
      }
      Writing& writing = writing_[watched.folder + '\0' + name];
      writing.folder = watched.folder;
      writing.name = name;
      writing.path = path;
      writing.stamp = StampOf(path);
      writing.still_since = Clock::now();
    } else {
      writing_.erase(watched.folder + '\0' + name);
    }
    events->push_back({*change, watched.folder, name});
  }

  void TakeCompleted(Watched& watched, std::vector<FolderEvent>* events) {
    DWORD bytes = 0;
    if (!::GetOverlappedResult(watched.handle, &watched.overlapped, &bytes, FALSE)) {
      Gone(watched, events);
      return;
    }
    if (bytes == 0) {
      // More happened than the buffer held.
      events->push_back({FolderChange::kLost, "", ""});
    } else {
      const char* at = reinterpret_cast<const char*>(watched.buffer.data());
      for (;;) {
        FILE_NOTIFY_INFORMATION info;
        std::memcpy(&info, at, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const auto* name =
            reinterpret_cast<const wchar_t*>(at + offsetof(FILE_NOTIFY_INFORMATION, FileName));
        Add(watched, info.Action,
            Utf8OfUtf16(std::wstring_view(name, info.FileNameLength / sizeof(wchar_t))), events);
        if (info.NextEntryOffset == 0) break;
        at += info.NextEntryOffset;
      }
    }
    if (!StartRead(watched)) Gone(watched, events);
  }

  // The files written to that have come to rest, as kClosed; the folders
  // that went, as kFolderGone.
  void Look(std::vector<FolderEvent>* events) {
    const Clock::time_point now = Clock::now();
    for (auto it = writing_.begin(); it != writing_.end();) {
      Writing& writing = it->second;
      const std::optional<Stamp> stamp = StampOf(writing.path);
      if (!stamp) {
        it = writing_.erase(it);
        continue;
      }
      if (!writing.stamp || !(*stamp == *writing.stamp)) {
        writing.stamp = stamp;
        writing.still_since = now;
      } else if (now - writing.still_since >= std::chrono::milliseconds(kStillMs) &&
                 !HeldForWriting(writing.path)) {
        events->push_back({FolderChange::kClosed, writing.folder, writing.name});
        it = writing_.erase(it);
        continue;
      }
      ++it;
    }
    for (Watched& watched : watched_) {
      if (!watched.gone && ::GetFileAttributesW(watched.path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Gone(watched, events);
      }
    }
  }

  int Take(int timeout_ms, std::vector<FolderEvent>* events) {
    events->clear();
    const Clock::time_point start = Clock::now();
    for (;;) {
      std::vector<HANDLE> waits;
      std::vector<Watched*> of_wait;
      for (Watched& watched : watched_) {
        if (watched.gone) continue;
        waits.push_back(watched.overlapped.hEvent);
        of_wait.push_back(&watched);
      }
      long left = timeout_ms;
      if (timeout_ms >= 0) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        left = std::max<long>(0, timeout_ms - static_cast<long>(spent.count()));
      }
      // Files at work, and the folders' own ends, are looked at in turn.
      const DWORD wait = left < 0 ? kLookMs : static_cast<DWORD>(std::min<long>(left, kLookMs));
      DWORD got = WAIT_TIMEOUT;
      if (waits.empty()) {
        ::Sleep(wait);
      } else {
        got = ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, wait);
      }
      if (got == WAIT_FAILED) return EIO;
      if (got < WAIT_OBJECT_0 + waits.size()) {
        // Every folder whose read completed, not only the first.
        for (size_t i = got - WAIT_OBJECT_0; i < waits.size(); ++i) {
          if (::WaitForSingleObject(waits[i], 0) == WAIT_OBJECT_0) {
            TakeCompleted(*of_wait[i], events);
          }
        }
      }
      Look(events);
      if (!events->empty()) return 0;
      if (timeout_ms >= 0 && left <= static_cast<long>(wait)) return 0;
    }
  }

  // A deque: the folders must not move once their reads are under way.
  std::deque<Watched> watched_;
  std::map<std::string, Writing> writing_;
};

}  // namespace

std::unique_ptr<FolderWatcher> MakeKernelFolderWatcher(int* err) {
  *err = 0;
  return std::make_unique<WindowsFolderWatcher>();
}

}  // namespace torvik2pat
