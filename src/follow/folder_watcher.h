// What happens to the names of a folder, as the kernel tells it: behind an
// interface, so that a test can hand the follower events of its own.
#ifndef TORVIK2PAT_FOLLOW_FOLDER_WATCHER_H_
#define TORVIK2PAT_FOLLOW_FOLDER_WATCHER_H_

#include <memory>
#include <string>
#include <vector>

namespace torvik2pat {

enum class FolderChange {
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

class FolderWatcher {
 public:
  virtual ~FolderWatcher() = default;
  // Starts watching `folder`: the changes of its entries when `entries`,
  // else only the folder's own (kFolderGone, kFolderModes). A folder may be
  // watched for both. Returns 0 or the errno of the failure.
  virtual int Watch(const std::string& folder, bool entries) = 0;
  // Waits, as long as it takes, for at least one event and stores the
  // events there are in *events, in the order they happened. Returns 0 or
  // an errno.
  virtual int Wait(std::vector<FolderEvent>* events) = 0;
  // Stores the events there are now in *events, without waiting (none may
  // be there). Returns 0 or an errno.
  virtual int Poll(std::vector<FolderEvent>* events) = 0;
};

// The kernel's file-change notification (inotify); nothing, with the errno
// in *err, when it cannot be had.
std::unique_ptr<FolderWatcher> MakeKernelFolderWatcher(int* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FOLLOW_FOLDER_WATCHER_H_
