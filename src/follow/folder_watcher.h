// What happens to the names of a folder, as the kernel tells it: behind an
// interface, so that a test can hand the follower events of its own.
#ifndef TORVIK2PAT_FOLLOW_FOLDER_WATCHER_H_
#define TORVIK2PAT_FOLLOW_FOLDER_WATCHER_H_

#include <memory>
#include <string>
#include <vector>

namespace torvik2pat {

enum class FolderChange {
  kCreated,      // a new name was made: by a writer creating the file, or by a link
  kLinked,       // a new name was made for a file that has another name as well
  kWritten,      // a file of the name was written to: a writer is at work
  kClosed,       // a file of the name was closed after writing
  kMovedIn,      // a file was renamed or moved to the name
  kRemoved,      // the name went: deleted, or moved away
  kFolderGone,   // the watched folder itself was removed or moved away
  kFolderModes,  // the watched folder's owner or permissions changed
  kLost,         // the kernel dropped events: anything may have happened
};

struct FolderEvent {
  FolderChange change = FolderChange::kLost;
  // The folder as given to Watch.
  std::string folder;
  // The entry's name within the folder; empty for the folder's own changes
  // and for kLost.
  std::string name;
};

// What a folder is watched for: each asks the kernel for no more than it
// needs, so that nothing else wakes the follower.
enum class WatchedChanges {
  // The folder's own end and modes (kFolderGone, kFolderModes).
  kItself,
  // The folder's own end, and names that go or come by a removal or a move
  // (kRemoved, kMovedIn): for the folder that holds a followed one.
  kNames,
  // The folder's own end and modes, and every change of its entries
  // (kCreated to kRemoved): for the source's folder.
  kEntries,
};

class FolderWatcher {
 public:
  virtual ~FolderWatcher() = default;
  // Starts watching `folder` for `changes`. A folder may be watched again
  // for more. Returns 0 or the errno of the failure.
  virtual int Watch(const std::string& folder, WatchedChanges changes) = 0;
  // Waits, as long as it takes, for at least one event and stores the
  // events there are in *events, in the order they happened. Returns 0 or
  // an errno.
  virtual int Wait(std::vector<FolderEvent>* events) = 0;
  // As Wait, but for at most `milliseconds`: *events is empty when none
  // came in that time.
  virtual int WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) = 0;
  // Stores the events there are now in *events, without waiting (none may
  // be there). Returns 0 or an errno.
  virtual int Poll(std::vector<FolderEvent>* events) = 0;
};

// The kernel's file-change notification (inotify); nothing, with the errno
// in *err, when it cannot be had.
std::unique_ptr<FolderWatcher> MakeKernelFolderWatcher(int* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FOLLOW_FOLDER_WATCHER_H_
