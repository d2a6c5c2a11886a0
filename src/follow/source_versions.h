// The versions of one odds source as they land in its folder: a downloader
// writes the file in place and closes it, or writes it under another name
// and renames it into place. Each version is read whole into memory once
// its writer is done, so that a conversion never sees half of one.
#ifndef TORVIK2PAT_FOLLOW_SOURCE_VERSIONS_H_
#define TORVIK2PAT_FOLLOW_SOURCE_VERSIONS_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "follow/folder_watcher.h"

namespace torvik2pat {

class FileSystem;

// The folder part of a path as the user gave it ("." for a bare name) and
// the name within it.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

// One version of the source.
struct SourceVersion {
  std::string bytes;
  // ContentHash of the bytes.
  std::string hash;
  // Set when the source was there but could not be read (the version is
  // then its failure: bytes and hash empty).
  std::optional<RunError> read_error;
};

// Remembers the last committed and the last failed version: a version with
// the bytes of either is no news. A failed version that replaced target
// files before its error leaves a folder that no longer holds the last
// committed version, so that version's bytes are news again.
class ChangeTest {
 public:
  bool IsNew(const std::string& hash) const { return hash != committed_ && hash != failed_; }
  void Committed(const std::string& hash) { committed_ = hash; }
  void Failed(const std::string& hash, bool replaced_files) {
    failed_ = hash;
    if (replaced_files) committed_.clear();
  }

 private:
  std::string committed_;
  std::string failed_;
};

class SourceVersions {
 public:
  // Follows the file at `path` (read through `files`) with `watcher`.
  // `folders` are the folders whose end ends the following: the source's
  // and the target folder.
  SourceVersions(FolderWatcher& watcher, FileSystem& files, std::string path,
                 std::vector<std::string> folders);

  // Starts watching: the entries of the source's folder, each of `folders`
  // and the folder that holds it (where a folder is removed or moved away
  // while something holds it open). Returns 0 or the errno of the failure,
  // and in *failed the folder it concerns. Call it before the first Next,
  // so that nothing written between the two is missed.
  int Start(std::string* failed);

  // Waits for the next version of the source whose bytes pass `change`:
  // the file as it is at the first call when it exists, then the file each
  // time a writer closes it after writing or it is renamed into place, once
  // no writer is at work on it. A version that a writer touched while it
  // was read is read again once that writer is done. A source that is
  // removed is waited for. Raises RunError naming the folder: 76 when one
  // of `folders` is removed or moved away, 70 when it is no longer
  // writable, or the number of a failing watch.
  SourceVersion Next(const ChangeTest& change);

 private:
  struct Folder {
    std::string path;    // as given
    std::string parent;  // the folder holding it, absolute; empty for "/"
    std::string name;    // its name there
    dev_t device = 0;
    ino_t inode = 0;
  };

  // Takes events into the state below; raises for the end of a folder.
  void Take(const std::vector<FolderEvent>& events);
  // Raises when one of the folders is gone, replaced or no longer writable.
  void CheckFolders() const;
  // Reads the source whole; false when it is not there.
  bool Read(SourceVersion* version);

  FolderWatcher& watcher_;
  FileSystem& files_;
  std::string path_;
  std::string folder_;
  std::string name_;
  std::vector<Folder> folders_;
  bool started_ = false;
  // The source may hold a new version (a writer closed it, or it was moved
  // in, or events were lost).
  bool landed_ = false;
  // A writer has written to it since it was last closed.
  bool writing_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FOLLOW_SOURCE_VERSIONS_H_
