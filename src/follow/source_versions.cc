#include "follow/source_versions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/content_hash.h"
#include "base/file_system.h"
#include "base/system.h"

namespace torvik2pat {

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

SourceVersions::SourceVersions(FolderWatcher& watcher, FileSystem& files, std::string path,
                               std::vector<std::string> folders)
    : watcher_(watcher),
      files_(files),
      path_(std::move(path)),
      folder_(FolderOfPath(path_)),
      name_(NameOfPath(path_)) {
  for (std::string& folder : folders) folders_.push_back({std::move(folder), "", "", 0, 0});
}

int SourceVersions::Start(std::string* failed) {
  *failed = folder_;
  if (int err = watcher_.Watch(folder_, true); err != 0) return err;
  for (Folder& folder : folders_) {
    *failed = folder.path;
    struct stat st {};
    std::string full;
    if (int err = AbsolutePath(folder.path, &full); err != 0) return err;
    if (::stat(full.c_str(), &st) != 0) return errno;
    folder.device = st.st_dev;
    folder.inode = st.st_ino;
    if (int err = watcher_.Watch(folder.path, false); err != 0) return err;
    if (full == "/") continue;
    folder.parent = FolderOfPath(full);
    folder.name = NameOfPath(full);
    if (int err = watcher_.Watch(folder.parent, true); err != 0) return err;
  }
  return 0;
}

void SourceVersions::CheckFolders() const {
  for (const Folder& folder : folders_) {
    struct stat st {};
    if (::stat(folder.path.c_str(), &st) != 0 || st.st_dev != folder.device ||
        st.st_ino != folder.inode || st.st_nlink == 0) {
      throw RunError(kPathNotFound, folder.path, ENOENT);
    }
    if (::access(folder.path.c_str(), W_OK) != 0) {
      const int err = errno;
      throw RunError(ErrorNumberForErrno(err), folder.path, err);
    }
  }
}

void SourceVersions::Take(const std::vector<FolderEvent>& events) {
  bool check = false;
  for (const FolderEvent& event : events) {
    switch (event.change) {
      case FolderChange::kFolderGone:
      case FolderChange::kFolderModes:
        check = true;
        break;
      case FolderChange::kLost:
        check = true;
        landed_ = true;
        writing_ = false;
        break;
      default:
        if (event.change == FolderChange::kRemoved) {
          for (const Folder& folder : folders_) {
            check = check || (event.folder == folder.parent && event.name == folder.name);
          }
        }
        if (event.folder != folder_ || event.name != name_) break;
        if (event.change == FolderChange::kWritten) {
          writing_ = true;
        } else if (event.change == FolderChange::kRemoved) {
          landed_ = false;
          writing_ = false;
        } else {
          // Closed after writing, or renamed into place: whole, for now.
          landed_ = true;
          writing_ = false;
        }
        break;
    }
  }
  if (check) CheckFolders();
}

bool SourceVersions::Read(SourceVersion* version) {
  *version = SourceVersion{};
  const int err = ReadFileBytes(files_, path_, &version->bytes);
  if (err == ENOENT) return false;
  if (err != 0) {
    version->read_error = RunError(ErrorNumberForErrno(err), path_, err);
  } else {
    version->hash = ContentHash(version->bytes);
  }
  return true;
}

SourceVersion SourceVersions::Next(const ChangeTest& change) {
  std::vector<FolderEvent> events;
  if (!started_) {
    started_ = true;
    landed_ = true;
  }
  for (;;) {
    if (!landed_ || writing_) {
      if (int err = watcher_.Wait(&events); err != 0) RaiseSystemError(err, folder_);
      Take(events);
      continue;
    }
    SourceVersion version;
    const bool there = Read(&version);
    landed_ = false;
    // Anything that happened to the source while it was read may have
    // mixed two versions: what was read goes, and the source is read again
    // once its writer is done.
    if (int err = watcher_.Poll(&events); err != 0) RaiseSystemError(err, folder_);
    Take(events);
    if (landed_ || writing_) continue;
    if (!there) continue;
    if (version.read_error || change.IsNew(version.hash)) return version;
  }
}

}  // namespace torvik2pat
