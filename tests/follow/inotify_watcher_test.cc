// The kernel's folder watcher on real folders: what each kind of watch
// reports, so that nothing but what the follower needs wakes it. The
// kernel queues an event within the call that causes it, so a Poll right
// after the call finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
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

}  // namespace
}  // namespace torvik2pat
