// The versions of one odds source as they land in its folder: a downloader
// writes the file in place and closes it, writes it under another name and
// renames it into place, or links it into place. Each version is read once
// its writer is done and kept apart from the file (its first MiB in memory,
// the rest in a spool file), so that a conversion never sees half of one.
#ifndef TORVIK2PAT_FOLLOW_SOURCE_VERSIONS_H_
#define TORVIK2PAT_FOLLOW_SOURCE_VERSIONS_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/spool_file.h"
#include "follow/folder_watcher.h"
#include "odds/source_reader.h"

namespace torvik2pat {

class FileSystem;

// The most bytes a version may have, as the most a source that cannot go
// back may hold before its line ends are known: a larger one is error 7.
inline constexpr std::uint64_t kMostVersionBytes = kMaxSpooledBytes;
// How long a name made in the folder is given for a writer to show itself
// by writing to it: a name that nobody writes to in that while was linked
// into place whole.
inline constexpr std::chrono::milliseconds kCreatedNameWhile{100};

// One version of the source.
struct SourceVersion {
  // The bytes as read: all of them up to kHeldInMemory, the first
  // kHeldInMemory of a larger one.
  std::string bytes;
  // The bytes after those, for a larger version.
  std::unique_ptr<SpoolFile> rest;
  std::uint64_t size = 0;
  // ContentHash of the bytes (for a version over kMostVersionBytes, of
  // those read up to its error).
  std::string hash;
  // Set when the source was there but could not be read whole: error 7
  // (without a system error) for a version over kMostVersionBytes, else
  // the failure of the file system (hash then empty).
  std::optional<RunError> read_error;
  // Set when the source's name is something other than a regular file (a
  // folder, a pipe, a device): nothing was read.
  bool not_regular = false;

  // The bytes from the first, for a conversion: one such input at a time,
  // while the version lives.
  std::unique_ptr<ByteInput> Input() const;
};

// True when `error` of a conversion comes from the source's bytes alone, so
// that the same bytes fail the same way however often they are converted:
// a block cut off (62), a value too wide (6), no race, a bad target name
// (64) or a line too long (7), each without a system error. Anything else
// (a full disk, a permission, a lock, an input/output error, memory that
// ran out) comes from where the files are and may pass.
bool FailsForItsBytes(const RunError& error);

// Remembers the last committed and the last version that failed for its
// bytes alone (FailsForItsBytes): a version with the bytes of either is no
// news. A version that failed for a reason of where its files go (a full
// disk, a permission, a lock) is news again when it lands again, and it is
// to be converted again at the next event even when it does not. A failed
// version that replaced target files before its error leaves a folder that
// no longer holds the last committed version, so that version's bytes are
// news again.
class ChangeTest {
 public:
  bool IsNew(const std::string& hash) const { return hash != committed_ && hash != failed_; }
  // True when the last version failed for a reason that may pass.
  bool retry_due() const { return retry_due_; }
  void Committed(const std::string& hash) {
    committed_ = hash;
    retry_due_ = false;
  }
  void Failed(const std::string& hash, bool replaced_files, const RunError& error);

 private:
  std::string committed_;
  std::string failed_;
  bool retry_due_ = false;
};

class SourceVersions {
 public:
  // Follows the source at `path` (as the user gave it; for messages and the
  // watches) with `watcher`, reading it through `files`, which is rooted at
  // the source's folder. The source is the file of its name, or when there
  // is none, of a name that differs from it only in ASCII letter case (the
  // first in byte order). `folders` are the folders whose end ends the
  // following: the source's (first; it need only be read) and the target
  // folder (which must stay writable).
  // `most_bytes`: the largest version read (tests give less).
  SourceVersions(FolderWatcher& watcher, FileSystem& files, std::string path,
                 std::vector<std::string> folders, std::uint64_t most_bytes = kMostVersionBytes);

  // Starts watching: the entries of the source's folder, each of `folders`
  // itself and the names of the folder that holds it (where a folder is
  // removed or moved away while something holds it open), and for a source
  // that is a symbolic link, the entries of its target's folder (the link
  // resolved again before each read: a link put in its place may point
  // elsewhere), so that a version written or renamed into place behind the
  // link is a landing. Returns 0 or the
  // errno of the failure, and in *failed the folder it concerns. Call it
  // before the first Next, so that nothing written between the two is
  // missed.
  int Start(std::string* failed);

  // Waits for the next version of the source whose bytes pass `change`:
  // the file as it is at the first call when it exists, then the file each
  // time a writer closes it after writing, it is renamed or linked into
  // place, or a name made for it is not written to within
  // kCreatedNameWhile, once no writer is at work on it; when a retry is due
  // (ChangeTest::retry_due), also at any event after this call but a write (a writer at work on
  // another file, such as a log of this program, is no cause until it closes). A version that a
  // writer touched while it was read is read again once that writer is done. A source that is
  // removed is waited for; one that is not a regular file is handed up once (not_regular), then
  // waited for until a file comes to its name. Raises RunError naming the folder: 76 when one of
  // `folders` is removed or moved away, 70 when the target folder is no longer writable, or the
  // number of a failing watch.
  SourceVersion Next(const ChangeTest& change);

 private:
  struct Folder {
    std::string path;    // as given
    std::string parent;  // the folder holding it, absolute; empty for "/"
    std::string name;    // its name there
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  // What is known of a name of the source (itself or a variant in case).
  struct NameState {
    // A writer has written to it since it was last closed.
    bool writing = false;
    // Made, and not yet written to nor closed: until when it is waited for.
    std::optional<std::chrono::steady_clock::time_point> created_until;
    // Made, and not yet written to nor closed, whatever the time: empty, it
    // is a writer that has not written yet.
    bool unwritten = false;
  };

  // Which events are a landing, besides those of the source, when a retry
  // is due.
  enum class Retry {
    kNo,
    // Those of another name than this program's own files (target files
    // and their temporary names): while it converted, it made events of
    // its own.
    kOnOthers,
    kOnAny,
  };
  // Takes events into the state below; raises for the end of a folder.
  void Take(const std::vector<FolderEvent>& events, Retry retry);
  void TakeSourceEvent(const FolderEvent& event);
  // Raises when one of the folders is gone, replaced or no longer writable.
  void CheckFolders() const;
  // Waits for events (at most until the first made name's while ends) and
  // takes them.
  void WaitAndTake(Retry retry);
  // True when a writer is at work on `name`, or it was made a moment ago.
  bool Busy(const std::string& name) const;
  // The name the source has now (nothing when none has it).
  std::optional<std::string> CurrentName();
  // Reads the version under `name`; false when it is not there.
  bool Read(const std::string& name, SourceVersion* version);
  // The path of `name` for messages.
  std::string PathOf(const std::string& name) const;
  // When the source's name `name` is a symbolic link, watches the entries
  // of its target's folder, whose events of the target's name are then the
  // source's (also while no file is there yet).
  // Returns 0 or the errno of a failing watch, and in *failed the folder.
  int FollowLink(const std::string& name, std::string* failed);

  FolderWatcher& watcher_;
  FileSystem& files_;
  std::string path_;
  std::string folder_;
  std::string name_;
  std::vector<Folder> folders_;
  // For a source that is a symbolic link: the link's name, and the folder
  // (absolute, or folder_ when it is the same) and name of its target.
  std::string link_name_;
  std::string link_folder_;
  std::string link_target_name_;
  std::uint64_t most_bytes_;
  bool started_ = false;
  // The source may hold a new version (a writer closed it, it was moved or
  // linked in, or events were lost).
  bool landed_ = false;
  // The only landing since the last read is a made name's while that
  // ended: an empty file then is a writer that has not written yet.
  bool landed_by_while_ = false;
  // What is known of each name of the source, by name.
  std::map<std::string, NameState> names_;
  // The source's name was found not to be a regular file, and said so; not
  // said again until a file comes to the name.
  bool not_regular_said_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FOLLOW_SOURCE_VERSIONS_H_
