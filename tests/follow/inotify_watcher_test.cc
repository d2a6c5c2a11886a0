// The kernel's folder watcher on real folders: what each kind of watch
// reports, so that nothing but what the follower needs wakes it. The
// kernel queues an event within the call that causes it, so a Poll right
// after the call finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "follow/folder_watcher.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

// The events of a watched folder "w" as "change name" texts.
std::vector<std::string> Texts(const std::vector<FolderEvent>& events) {
  static constexpr const char* kWords[] = {"created", "linked",       "written",
                                           "closed",  "moved-in",     "removed",
                                           "gone",    "folder-modes", "lost"};
  std::vector<std::string> texts;
  for (const FolderEvent& event : events) {
    texts.push_back(std::string(kWords[static_cast<int>(event.change)]) + " " + event.name);
  }
  return texts;
}

void Write(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  if (!bytes.empty()) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  ::close(fd);
}

TEST(InotifyWatcherTest, EachWatchReportsOnlyWhatItIsFor) {
  using Changes = WatchedChanges;
  struct Case {
    const char* what;
    Changes changes;
    std::function<void()> act;
    std::vector<std::string> events;
  } cases[] = {
      {"a file written, by entries",
       Changes::kEntries,
       [] { Write("w/f", "x"); },
       {"created f", "written f", "closed f"}},
      {"a file written, by names", Changes::kNames, [] { Write("w/f", "x"); }, {}},
      {"a file written, by itself", Changes::kItself, [] { Write("w/f", "x"); }, {}},
      {"a file renamed in, by names",
       Changes::kNames,
       [] { fs::rename("w/old", "w/f"); },
       {"removed old", "moved-in f"}},
      {"a file removed, by names", Changes::kNames, [] { fs::remove("w/old"); }, {"removed old"}},
      {"a file removed, by itself", Changes::kItself, [] { fs::remove("w/old"); }, {}},
      {"a hard link, by entries",
       Changes::kEntries,
       [] { fs::create_hard_link("w/old", "w/f"); },
       {"linked f"}},
      {"a symbolic link, by entries",
       Changes::kEntries,
       [] { fs::create_symlink("old", "w/f"); },
       {"linked f"}},
      {"a hard link, by names", Changes::kNames, [] { fs::create_hard_link("w/old", "w/f"); }, {}},
      {"the folder's modes", Changes::kItself, [] { ::chmod("w", 0500); }, {"folder-modes "}},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    fs::create_directory("w");
    Write("w/old", "old");
    int err = 0;
    std::unique_ptr<FolderWatcher> watcher = MakeKernelFolderWatcher(&err);
    ASSERT_NE(watcher, nullptr) << err;
    ASSERT_EQ(watcher->Watch("w", c.changes), 0);
    c.act();
    std::vector<FolderEvent> events;
    ASSERT_EQ(watcher->Poll(&events), 0);
    EXPECT_EQ(Texts(events), c.events) << c.what;
    ::chmod("w", 0700);
  }
}

TEST(InotifyWatcherTest, AWaitOfLimitedLengthEndsWithNothing) {
  ScratchFolder scratch;
  int err = 0;
  std::unique_ptr<FolderWatcher> watcher = MakeKernelFolderWatcher(&err);
  ASSERT_NE(watcher, nullptr) << err;
  ASSERT_EQ(watcher->Watch(".", WatchedChanges::kEntries), 0);
  std::vector<FolderEvent> events{{FolderChange::kLost, "", ""}};
  ASSERT_EQ(watcher->WaitAtMost(1, &events), 0);
  EXPECT_TRUE(events.empty());
  Write("f", "");
  ASSERT_EQ(watcher->WaitAtMost(10000, &events), 0);
  EXPECT_FALSE(events.empty());
}

// The inotify descriptors the process has open.
std::set<int> InotifyDescriptors() {
  std::set<int> found;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error).string() == "anon_inode:inotify") {
      found.insert(std::stoi(entry.path().filename().string()));
    }
  }
  return found;
}

// What the kernel was asked for: the mask of the one watch of descriptor
// `fd`, as /proc tells it.
std::uint32_t AskedMask(int fd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  std::string word;
  while (info >> word) {
    if (word.starts_with("mask:"))
      return static_cast<std::uint32_t>(std::stoul(word.substr(5), nullptr, 16));
  }
  return 0;
}

// Nothing but what each watch needs wakes the follower: the folder above a
// followed one is not asked for writes, closes, new names or modes (which
// come for every entry), a followed folder itself for none of its entries.
TEST(InotifyWatcherTest, TheKernelIsAskedOnlyForWhatEachWatchNeeds) {
  constexpr std::uint32_t kEntryWork =
      IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE;
  struct Case {
    WatchedChanges changes;
    std::uint32_t asked;
    std::uint32_t not_asked;
  } cases[] = {
      {WatchedChanges::kItself, IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB,
       kEntryWork | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO},
      {WatchedChanges::kNames,
       IN_DELETE_SELF | IN_MOVE_SELF | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO,
       kEntryWork | IN_ATTRIB},
      {WatchedChanges::kEntries,
       IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
           IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE,
       IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    const std::set<int> before = InotifyDescriptors();
    int err = 0;
    std::unique_ptr<FolderWatcher> watcher = MakeKernelFolderWatcher(&err);
    ASSERT_NE(watcher, nullptr) << err;
    ASSERT_EQ(watcher->Watch(".", c.changes), 0);
    std::set<int> made = InotifyDescriptors();
    for (int fd : before) made.erase(fd);
    ASSERT_EQ(made.size(), 1u);
    const std::uint32_t mask = AskedMask(*made.begin());
    const int which = static_cast<int>(c.changes);
    EXPECT_EQ(mask & c.asked, c.asked) << which << std::hex << " mask " << mask;
    EXPECT_EQ(mask & c.not_asked, 0u) << which << std::hex << " mask " << mask;
  }
}

}  // namespace
}  // namespace torvik2pat
