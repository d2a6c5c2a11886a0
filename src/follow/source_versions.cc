#include "follow/source_versions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/content_hash.h"
#include "base/file_system.h"
#include "base/system.h"
#include "files/other_target_files.h"

namespace torvik2pat {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 16;

// A version's bytes as it holds them: memory first, then its spool file.
class VersionInput : public ByteInput {
 public:
  explicit VersionInput(const SourceVersion& version) : version_(version) {}

  int Read(char* buffer, size_t size, size_t* got) override {
    const std::string& bytes = version_.bytes;
    if (at_ < bytes.size()) {
      *got = std::min(size, bytes.size() - at_);
      std::memcpy(buffer, bytes.data() + at_, *got);
      at_ += *got;
      return 0;
    }
    if (version_.rest == nullptr) {
      *got = 0;
      return 0;
    }
    return version_.rest->Read(buffer, size, got);
  }
  int Rewind() override {
    at_ = 0;
    return version_.rest == nullptr ? 0 : version_.rest->Rewind();
  }

 private:
  const SourceVersion& version_;
  size_t at_ = 0;
};

// A target file or the temporary name of one, as this program makes them.
bool IsOwnFileName(const std::string& name) {
  return IsTargetFileName(name) || (name.starts_with(".") && name.find(".part") != name.npos);
}

}  // namespace

std::unique_ptr<ByteInput> SourceVersion::Input() const {
  auto input = std::make_unique<VersionInput>(*this);
  input->Rewind();
  return input;
}

bool FailsForItsBytes(const RunError& error) {
  if (error.system_error() != 0) return false;
  switch (error.error_number()) {
    case kInputPastEnd:
    case kOverflow:
    case kNoRace:
    case kBadFileName:
    case kOutOfMemory:
      return true;
  }
  return false;
}

void ChangeTest::Failed(const std::string& hash, bool replaced_files, const RunError& error) {
  retry_due_ = !FailsForItsBytes(error);
  if (!retry_due_) failed_ = hash;
  if (replaced_files) committed_.clear();
}

SourceVersions::SourceVersions(FolderWatcher& watcher, FileSystem& files, std::string path,
                               std::vector<std::string> folders, std::uint64_t most_bytes)
    : watcher_(watcher),
      files_(files),
      path_(std::move(path)),
      folder_(FolderOfPath(path_)),
      name_(NameOfPath(path_)),
      most_bytes_(most_bytes) {
  for (std::string& folder : folders) folders_.push_back({std::move(folder), "", "", 0, 0});
}

int SourceVersions::Start(std::string* failed) {
  *failed = folder_;
  if (int err = watcher_.Watch(folder_, WatchedChanges::kEntries); err != 0) return err;
  for (Folder& folder : folders_) {
    *failed = folder.path;
    std::string full;
    if (int err = AbsolutePath(folder.path, &full); err != 0) return err;
    PathIdentity identity;
    if (int err = IdentifyPath(full, &identity); err != 0) return err;
    folder.device = identity.device;
    folder.inode = identity.inode;
    if (int err = watcher_.Watch(folder.path, WatchedChanges::kItself); err != 0) return err;
    if (full == "/") continue;
    folder.parent = FolderOfPath(full);
    folder.name = NameOfPath(full);
    if (int err = watcher_.Watch(folder.parent, WatchedChanges::kNames); err != 0) return err;
  }
  // A link may point where no file is yet.
  return FollowLink(CurrentName().value_or(name_), failed);
}

int SourceVersions::FollowLink(const std::string& name, std::string* failed) {
  std::string target;
  if (!SymbolicLinkTarget(PathOf(name), &target)) {
    link_name_.clear();
    return 0;
  }
  link_name_ = name;
  link_target_name_ = NameOfPath(target);
  const std::string folder = FolderOfPath(target);
  if (folder == link_folder_) return 0;
  // The source's own folder is watched already, under the name given.
  PathIdentity own;
  PathIdentity there;
  if (IdentifyPath(folder_, &own) == 0 && IdentifyPath(folder, &there) == 0 &&
      own.device == there.device && own.inode == there.inode) {
    link_folder_ = folder_;
    return 0;
  }
  if (int err = watcher_.Watch(folder, WatchedChanges::kEntries); err != 0) {
    *failed = folder;
    link_name_.clear();
    return err;
  }
  link_folder_ = folder;
  return 0;
}

void SourceVersions::CheckFolders() const {
  for (size_t at = 0; at < folders_.size(); ++at) {
    const Folder& folder = folders_[at];
    PathIdentity identity;
    if (IdentifyPath(folder.path, &identity) != 0 || identity.device != folder.device ||
        identity.inode != folder.inode || !identity.named) {
      throw RunError(kPathNotFound, folder.path, ENOENT);
    }
    // The source's own folder, first, is only read.
    if (at == 0) continue;
    if (int err = CheckWritable(folder.path); err != 0) {
      throw RunError(ErrorNumberForErrno(err), folder.path, err);
    }
  }
}

void SourceVersions::TakeSourceEvent(const FolderEvent& event) {
  NameState& state = names_[event.name];
  switch (event.change) {
    case FolderChange::kCreated:
      state.writing = false;
      state.created_until = std::chrono::steady_clock::now() + kCreatedNameWhile;
      state.unwritten = true;
      not_regular_said_ = false;
      break;
    case FolderChange::kWritten:
      state.writing = true;
      state.created_until.reset();
      state.unwritten = false;
      break;
    case FolderChange::kRemoved:
      // Another name of the source may be the one now.
      names_.erase(event.name);
      landed_ = true;
      landed_by_while_ = false;
      not_regular_said_ = false;
      break;
    default:
      // Closed after writing, renamed or linked into place: whole, for now.
      state.writing = false;
      state.created_until.reset();
      state.unwritten = false;
      landed_ = true;
      landed_by_while_ = false;
      if (event.change != FolderChange::kClosed) not_regular_said_ = false;
      break;
  }
}

void SourceVersions::Take(const std::vector<FolderEvent>& events, Retry retry) {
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
        landed_by_while_ = false;
        names_.clear();
        not_regular_said_ = false;
        break;
      default:
        if (event.change == FolderChange::kRemoved || event.change == FolderChange::kMovedIn) {
          for (const Folder& folder : folders_) {
            check = check || (event.folder == folder.parent && event.name == folder.name);
          }
        }
        if (event.folder == folder_ && SameIgnoringAsciiCase(event.name, name_)) {
          TakeSourceEvent(event);
        } else if (!link_name_.empty() && event.folder == link_folder_ &&
                   event.name == link_target_name_) {
          // The file behind the link.
          FolderEvent behind = event;
          behind.name = link_name_;
          TakeSourceEvent(behind);
        }
        break;
    }
  }
  for (const FolderEvent& event : events) {
    if (retry == Retry::kNo) break;
    // A writer at work is no cause until its close: the program's own
    // failure line, going to a log in the folder, would start the next try.
    if (event.change == FolderChange::kWritten) continue;
    const bool own =
        (event.folder == folder_ || event.folder == link_folder_) && IsOwnFileName(event.name);
    if (retry == Retry::kOnAny || !own) {
      landed_ = true;
      landed_by_while_ = false;
    }
  }
  if (check) CheckFolders();
}

void SourceVersions::WaitAndTake(Retry retry) {
  std::optional<std::chrono::steady_clock::time_point> until;
  for (const auto& [name, state] : names_) {
    if (state.created_until && (!until || *state.created_until < *until)) {
      until = state.created_until;
    }
  }
  std::vector<FolderEvent> events;
  int err = 0;
  if (!until) {
    err = watcher_.Wait(&events);
  } else {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
    err = watcher_.WaitAtMost(static_cast<int>(std::max<std::int64_t>(left.count(), 0)), &events);
  }
  if (err != 0) RaiseSystemError(err, folder_);
  Take(events, retry);
  if (!until) return;
  // The made names nobody wrote to in their while were linked into place.
  // No event in the time asked means the while of the first one ended.
  const auto now = std::chrono::steady_clock::now();
  for (auto& [name, state] : names_) {
    if (!state.created_until) continue;
    if (*state.created_until <= now || (events.empty() && *state.created_until <= *until)) {
      state.created_until.reset();
      if (!landed_) landed_by_while_ = true;
      landed_ = true;
    }
  }
}

bool SourceVersions::Busy(const std::string& name) const {
  const auto found = names_.find(name);
  return found != names_.end() && (found->second.writing || found->second.created_until);
}

std::optional<std::string> SourceVersions::CurrentName() {
  return FindFileIgnoringCase(files_, name_);
}

std::string SourceVersions::PathOf(const std::string& name) const {
  return path_.substr(0, path_.size() - name_.size()) + name;
}

bool SourceVersions::Read(const std::string& name, SourceVersion* version) {
  *version = SourceVersion{};
  int fd = -1;
  bool regular = false;
  const int err = files_.OpenRegular(name, &fd, &regular);
  if (err == ENOENT) return false;
  if (err != 0) {
    version->read_error = RunError(ErrorNumberForErrno(err), PathOf(name), err);
    return true;
  }
  if (!regular) {
    version->not_regular = true;
    return true;
  }
  ContentHasher hasher;
  auto piece = std::make_unique<char[]>(kPieceBytes);
  for (;;) {
    size_t got = 0;
    if (int read_err = files_.Read(fd, piece.get(), kPieceBytes, &got); read_err != 0) {
      version->read_error = RunError(ErrorNumberForErrno(read_err), PathOf(name), read_err);
      break;
    }
    if (got == 0) break;
    std::string_view bytes(piece.get(), got);
    hasher.Add(bytes);
    version->size += got;
    if (version->size > most_bytes_) {
      version->read_error = RunError(kOutOfMemory, PathOf(name));
      break;
    }
    const size_t held =
        std::min(bytes.size(), kHeldInMemory - std::min(kHeldInMemory, version->bytes.size()));
    version->bytes.append(bytes.substr(0, held));
    bytes.remove_prefix(held);
    if (bytes.empty()) continue;
    int spool_err = 0;
    if (version->rest == nullptr) {
      version->rest = std::make_unique<SpoolFile>();
      spool_err = version->rest->Create();
    }
    if (spool_err == 0) spool_err = version->rest->Write(bytes);
    if (spool_err != 0) {
      version->read_error =
          RunError(ErrorNumberForErrno(spool_err), version->rest->FailedPath(), spool_err);
      break;
    }
  }
  files_.Close(fd);
  if (version->read_error && version->read_error->system_error() != 0) {
    // What was read is no version: only the failure is handed up.
    std::optional<RunError> error = std::move(version->read_error);
    *version = SourceVersion{};
    version->read_error = std::move(error);
    return true;
  }
  version->hash = hasher.Finish();
  if (version->read_error) {
    version->bytes.clear();
    version->rest.reset();
  }
  return true;
}

SourceVersion SourceVersions::Next(const ChangeTest& change) {
  std::vector<FolderEvent> events;
  if (!started_) {
    started_ = true;
    landed_ = true;
  } else {
    // What came while the version before was converted is taken, but this
    // program's own files among it are no cause for a retry.
    do {
      if (int err = watcher_.Poll(&events); err != 0) RaiseSystemError(err, folder_);
      Take(events, change.retry_due() ? Retry::kOnOthers : Retry::kNo);
    } while (!events.empty());
  }
  const Retry retry = change.retry_due() ? Retry::kOnAny : Retry::kNo;
  for (;;) {
    if (!landed_) {
      WaitAndTake(retry);
      continue;
    }
    const std::optional<std::string> name = CurrentName();
    if (name && Busy(*name)) {
      WaitAndTake(retry);
      continue;
    }
    std::string failed;
    if (int err = FollowLink(name.value_or(name_), &failed); err != 0) {
      RaiseSystemError(err, failed);
    }
    SourceVersion version;
    const bool there = name && Read(*name, &version);
    // The landing may also be an earlier one (the source removed just
    // before the name was made again): the name's own state tells.
    const auto state = name ? names_.find(*name) : names_.end();
    const bool by_while = landed_by_while_ || (state != names_.end() && state->second.unwritten);
    landed_ = false;
    landed_by_while_ = false;
    // Anything that happened to the source while it was read may have
    // mixed two versions: what was read goes, and the source is read again
    // once its writer is done.
    if (int err = watcher_.Poll(&events); err != 0) RaiseSystemError(err, folder_);
    Take(events, Retry::kNo);
    if (landed_ || (name && Busy(*name))) continue;
    if (!there) continue;
    if (version.not_regular) {
      if (not_regular_said_) continue;
      not_regular_said_ = true;
      return version;
    }
    not_regular_said_ = false;
    // A made name nobody has written to yet: its writer is still to come.
    if (by_while && version.size == 0 && !version.read_error) continue;
    if (version.read_error || change.IsNew(version.hash)) return version;
  }
}

}  // namespace torvik2pat
