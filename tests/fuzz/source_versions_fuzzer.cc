// Fuzzes SourceVersions with the scripted folder watcher: a folder in memory
// where writers write the source in place (under its name or a name in
// another case), versions are renamed, linked or put in place without
// events (the kernel's lost events), names go or become folders, reads
// fail, and each version handed up is committed or fails, for its bytes or
// for a reason of the folder. Each change is made as its step comes (while
// the follower waits, right after a read, or while the version before was
// converted) with the events the kernel gives for it.
//
// When every writer is done and something happened in the folder since,
// what the source's name holds (the exact name, else the first name in
// another case) must have been handed up, the last version handed up must
// hold the bytes of its hash, and a version that failed for a reason of
// the folder must have been converted again.
//
// Input: a byte for the source at the start; per step a byte for where it
// comes, one for what happens, one for the name and one for the content;
// then a byte per version handed up for what its conversion does.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/source_versions_fuzzer FILE
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "base/error.h"
#include "follow/source_versions.h"
#include "fuzz/broken_invariant.h"
#include "support/memory_file_system.h"
#include "support/scripted_watcher.h"

namespace torvik2pat {
namespace {

constexpr const char* kNames[] = {"nif1224.jra", "NIF1224.JRA", "Nif1224.Jra"};
constexpr size_t kMostSteps = 64;

using Events = std::vector<FolderEvent>;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Take() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A version's content: never empty, as a download never is.
std::string Content(std::uint8_t b) {
  return "version " + std::to_string(b % 8) + std::string(b % 3, '\r') + "\n";
}

FolderEvent Event(FolderChange change, const std::string& name) { return {change, ".", name}; }

std::string AllBytes(const SourceVersion& version) {
  std::unique_ptr<ByteInput> input = version.Input();
  std::string bytes;
  char piece[256];
  size_t got = 0;
  while (input->Read(piece, sizeof piece, &got) == 0 && got > 0) bytes.append(piece, got);
  return bytes;
}

// The folder and its writers at work.
class Folder {
 public:
  explicit Folder(MemoryFileSystem& files) : files_(files) {}

  // Makes the change `what` to `name`; returns its events.
  Events Happen(std::uint8_t what, const std::string& name, const std::string& content) {
    const bool file = files_.files.contains(name);
    const bool folder = files_.folders.contains(name);
    switch (what % 10) {
      case 0: {  // a writer starts, and has written half
        if (folder) return {};
        Events events;
        if (!file) events.push_back(Event(FolderChange::kCreated, name));
        events.push_back(Event(FolderChange::kWritten, name));
        writers_[name] = content;
        files_.files[name] = content.substr(0, content.size() / 2);
        return events;
      }
      case 1:  // a writer is done
        return Finish(name);
      case 2:  // renamed into place
        if (folder) return {};
        writers_.erase(name);
        files_.files[name] = content;
        return {Event(FolderChange::kRemoved, ".download"), Event(FolderChange::kMovedIn, name)};
      case 3: {  // linked into place, after the name was removed
        if (folder) return {};
        Events events;
        if (file) events.push_back(Event(FolderChange::kRemoved, name));
        events.push_back(Event(what & 0x80 ? FolderChange::kLinked : FolderChange::kCreated, name));
        writers_.erase(name);
        files_.files[name] = content;
        return events;
      }
      case 4:  // removed
        if (!file && !folder) return {};
        writers_.erase(name);
        files_.files.erase(name);
        files_.folders.erase(name);
        return {Event(FolderChange::kRemoved, name)};
      case 5:  // another name's change, or one of this program's own files
        return {Event(what & 0x80 ? FolderChange::kClosed : FolderChange::kRemoved,
                      what & 0x40 ? "other.jra" : ".zo-06801.jra.part1-1")};
      case 6:  // changed, but the kernel lost the events
        if (folder) return {};
        writers_.erase(name);
        files_.files[name] = content;
        return {Event(FolderChange::kLost, "")};
      case 7:  // the next read fails
        files_.FailAt(what & 0x80 ? MemoryFileSystem::Op::kRead : MemoryFileSystem::Op::kOpenRead,
                      1, what & 0x40 ? EIO : EACCES);
        return {};
      case 8:  // time passes
        return {};
      default: {  // the name becomes a folder
        Events events;
        if (file) events.push_back(Event(FolderChange::kRemoved, name));
        if (!folder) events.push_back(Event(FolderChange::kCreated, name));
        writers_.erase(name);
        files_.files.erase(name);
        files_.folders[name] = true;
        return events;
      }
    }
  }

  // Every writer is done, and reads fail no more.
  Events FinishAll() {
    files_.FailAt(MemoryFileSystem::Op::kOpenRead, 0, 0);
    Events events;
    while (!writers_.empty()) {
      const std::string name = writers_.begin()->first;
      for (FolderEvent& event : Finish(name)) events.push_back(event);
    }
    return events;
  }

  // The name the source has: the exact one, else the first in another case
  // (in byte order).
  std::optional<std::string> SourceName() const {
    for (const char* name : {kNames[0], kNames[1], kNames[2]}) {
      if (files_.files.contains(name) || files_.folders.contains(name)) return name;
    }
    return std::nullopt;
  }

 private:
  Events Finish(const std::string& name) {
    const auto writer = writers_.find(name);
    if (writer == writers_.end()) return {};
    files_.files[name] = writer->second;
    writers_.erase(writer);
    return {Event(FolderChange::kWritten, name), Event(FolderChange::kClosed, name)};
  }

  MemoryFileSystem& files_;
  // The writers at work, by name, with what they write.
  std::map<std::string, std::string> writers_;
};

enum class Outcome { kCommitted, kFailedForItsBytes, kFailedForTheFolder };

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace torvik2pat;
  Bytes in(data, size);
  MemoryFileSystem files;
  ScriptedWatcher watcher;
  Folder folder(files);
  if (const std::uint8_t first = in.Take(); first & 1) files.files[kNames[0]] = Content(first >> 1);
  for (size_t step = 0; step < kMostSteps && !in.empty(); ++step) {
    const std::uint8_t where = in.Take();
    const std::uint8_t what = in.Take();
    const std::string name = kNames[in.Take() % 3];
    const std::string content = Content(in.Take());
    (where & 1 ? watcher.polls : watcher.script)
        .push_back({nullptr, {}, [&folder, what, name, content] {
                      return folder.Happen(what, name, content);
                    }});
  }
  // Then every writer is done, time passes, and something happens.
  bool quiet = false;
  watcher.script.push_back({nullptr, {}, [&] {
                              quiet = true;
                              // What was to come at reads does not come now.
                              watcher.polls.clear();
                              return folder.FinishAll();
                            }});
  // Each name's while can end in a wait of its own.
  for (size_t name = 0; name < std::size(kNames); ++name) watcher.script.push_back({});
  watcher.script.push_back({nullptr, {Event(FolderChange::kClosed, "other.jra")}});
  const size_t steps = watcher.script.size() + watcher.polls.size();

  SourceVersions versions(watcher, files, kNames[0], {});
  ChangeTest change;
  // What the folder holds as the conversions left it: the bytes of the last
  // version committed (none once a failure replaced files), and of the last
  // that failed for its bytes.
  std::string committed;
  std::string failed;
  std::optional<SourceVersion> last;
  size_t handed_up = 0;
  for (;;) {
    SourceVersion version;
    try {
      version = versions.Next(change);
    } catch (const RunError& error) {
      if (error.system_error() != ETIMEDOUT) Broken("Next raised", error.what());
      break;
    }
    if (++handed_up > 4 * steps + 4) Broken("versions without end");
    if (version.not_regular) continue;
    // The input decides what the conversions do until the folder is quiet;
    // from then on each commits.
    const std::uint8_t does = quiet ? 0 : in.Take();
    Outcome outcome = static_cast<Outcome>(does % 3);
    if (version.read_error) {
      outcome = FailsForItsBytes(*version.read_error) ? Outcome::kFailedForItsBytes
                                                      : Outcome::kFailedForTheFolder;
    }
    const bool replaced = does & 0x80;
    switch (outcome) {
      case Outcome::kCommitted:
        change.Committed(version.hash);
        committed = version.hash;
        break;
      case Outcome::kFailedForItsBytes:
        change.Failed(version.hash, replaced, RunError(kInputPastEnd, kNames[0]));
        failed = version.hash;
        break;
      case Outcome::kFailedForTheFolder:
        change.Failed(
            version.hash, replaced,
            version.read_error ? *version.read_error : RunError(kDiskFull, "zo-06801.jra", ENOSPC));
        break;
    }
    if (outcome != Outcome::kCommitted && replaced) committed.clear();
    last = std::move(version);
  }

  if (!quiet) Broken("the script was not played to its end");
  const std::optional<std::string> name = folder.SourceName();
  if (!name || !files.files.contains(*name)) return 0;
  // What the source holds is what the folder holds, or failed for its
  // bytes: nothing is left to do. (A version that failed for a reason of
  // the folder and was not converted again is neither.)
  const std::string& content = files.files[*name];
  if (ContentHash(content) != committed && ContentHash(content) != failed) {
    Broken("the source's content not handed up or not retried", Escaped(content));
  }
  if (last && !last->read_error && last->hash == ContentHash(content) &&
      AllBytes(*last) != content) {
    Broken("the last version is not the bytes of its hash", Escaped(AllBytes(*last)));
  }
  return 0;
}
