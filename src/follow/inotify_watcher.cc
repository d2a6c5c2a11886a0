// The folder watcher on inotify: it sleeps in the kernel until an event
// comes, and never polls.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>

#include "follow/folder_watcher.h"

namespace torvik2pat {
namespace {

// The folder's end; its modes (IN_ATTRIB also comes for every entry whose
// modes or times change, so only a folder whose modes matter asks for it).
constexpr std::uint32_t kEndEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kNameEvents = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kEntryEvents = kNameEvents | IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE;

std::uint32_t MaskOf(WatchedChanges changes) {
  switch (changes) {
    case WatchedChanges::kItself:
      return kEndEvents | IN_ATTRIB;
    case WatchedChanges::kNames:
      return kEndEvents | kNameEvents;
    case WatchedChanges::kEntries:
      return kEndEvents | IN_ATTRIB | kEntryEvents;
  }
  return kEndEvents;
}

class InotifyWatcher : public FolderWatcher {
 public:
  explicit InotifyWatcher(int fd) : fd_(fd) {}
  ~InotifyWatcher() override { ::close(fd_); }
  InotifyWatcher(const InotifyWatcher&) = delete;
  InotifyWatcher& operator=(const InotifyWatcher&) = delete;

  int Watch(const std::string& folder, WatchedChanges changes) override {
    // The kernel gives a folder watched again (under any of its names) the
    // watch it has; what it was watched for before is kept.
    const int wd =
        ::inotify_add_watch(fd_, folder.c_str(), MaskOf(changes) | IN_ONLYDIR | IN_MASK_ADD);
    if (wd < 0) return errno;
    std::vector<Name>& names = watched_[wd];
    for (Name& name : names) {
      if (name.folder == folder) {
        name.changes = std::max(name.changes, changes);
        return 0;
      }
    }
    names.push_back({folder, changes});
    return 0;
  }

  int Wait(std::vector<FolderEvent>* events) override { return Take(-1, events); }
  int WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) override {
    return Take(std::max(milliseconds, 0), events);
  }
  int Poll(std::vector<FolderEvent>* events) override { return Take(0, events); }

 private:
  // A name the folder was watched under, and what for.
  struct Name {
    std::string folder;
    WatchedChanges changes = WatchedChanges::kItself;
  };

  int Take(int timeout_ms, std::vector<FolderEvent>* events) {
    events->clear();
    pollfd ready{fd_, POLLIN, 0};
    for (;;) {
      const int n = ::poll(&ready, 1, timeout_ms);
      if (n > 0) break;
      // Reached only from Poll: with the timeout of -1 that Wait passes, poll does not run out.
      if (n == 0) return 0;
      if (errno != EINTR) return errno;
    }
    // Room for 64 events with the longest name. A buffer too small for even one event would make
    // read fail.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    ssize_t got;
    do {
      got = ::read(fd_, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: `len` counts the name with its padding and is 0 when there is no
      // name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      Add(*event, events);
    }
    return 0;
  }

  void Add(const inotify_event& event, std::vector<FolderEvent>* events) {
    if (event.mask & IN_Q_OVERFLOW) {
      events->push_back({FolderChange::kLost, "", ""});
      return;
    }
    const auto found = watched_.find(event.wd);
    if (found == watched_.end()) return;
    for (const Name& watched : found->second) {
      if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        events->push_back({FolderChange::kFolderGone, watched.folder, ""});
      } else if (event.len == 0) {
        if (event.mask & IN_ATTRIB) {
          events->push_back({FolderChange::kFolderModes, watched.folder, ""});
        }
      } else if (watched.changes != WatchedChanges::kItself) {
        const std::string name = event.name;  // NUL-padded by the kernel
        const std::optional<FolderChange> change = EntryChange(event.mask, watched.folder, name);
        if (!change) continue;
        const bool of_names =
            *change == FolderChange::kRemoved || *change == FolderChange::kMovedIn;
        if (of_names || watched.changes == WatchedChanges::kEntries) {
          events->push_back({*change, watched.folder, name});
        }
      }
    }
  }

  static std::optional<FolderChange> EntryChange(std::uint32_t mask, const std::string& folder,
                                                 const std::string& name) {
    if (mask & IN_MODIFY) return FolderChange::kWritten;
    if (mask & IN_CLOSE_WRITE) return FolderChange::kClosed;
    if (mask & IN_MOVED_TO) return FolderChange::kMovedIn;
    if (mask & (IN_DELETE | IN_MOVED_FROM)) return FolderChange::kRemoved;
    if (mask & IN_CREATE) {
      // A link (hard or symbolic) names a file that is whole already; a
      // writer's new file has only this name.
      struct stat st {};
      const std::string path = folder + "/" + name;
      if (::lstat(path.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_nlink > 1)) {
        return FolderChange::kLinked;
      }
      return FolderChange::kCreated;
    }
    return std::nullopt;
  }

  int fd_;
  std::map<int, std::vector<Name>> watched_;
};

}  // namespace

std::unique_ptr<FolderWatcher> MakeKernelFolderWatcher(int* err) {
  // Non-blocking, so that a read finding no events returns an error instead of sleeping past the
  // timeout poll was given.
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) {
    *err = errno;
    return nullptr;
  }
  *err = 0;
  return std::make_unique<InotifyWatcher>(fd);
}

}  // namespace torvik2pat
