// The Windows folder watcher: a file renamed into place is seen at once, a
// file written in place once its writer is done with it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "follow/folder_watcher.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// The events of `folder` until one of `change` for `name` comes, for at most
// ten seconds; whether it came.
bool SeeChange(FolderWatcher& watcher, FolderChange change, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<FolderEvent> events;
    if (watcher.WaitAtMost(200, &events) != 0) return false;
    for (const FolderEvent& event : events) {
      if (event.change == change && event.name == name) return true;
    }
  }
  return false;
}

TEST(WindowsFolderWatcherTest, RenamedInAtOnceWrittenOnceClosed) {
  ScratchFolder scratch;
  int err = 0;
  std::unique_ptr<FolderWatcher> watcher = MakeKernelFolderWatcher(&err);
  ASSERT_NE(watcher, nullptr) << err;
  const std::string folder = scratch.path().string();
  ASSERT_EQ(watcher->Watch(folder, WatchedChanges::kEntries), 0);

  scratch.WriteFile(".download", "one");
  std::filesystem::rename(scratch.path() / ".download", scratch.path() / "nif1224.jra");
  EXPECT_TRUE(SeeChange(*watcher, FolderChange::kMovedIn, "nif1224.jra"));

  std::ofstream writer(scratch.path() / "nif1225.jra", std::ios::binary);
  writer << "two";
  writer.flush();
  // Not closed while the writer holds it.
  std::vector<FolderEvent> events;
  ASSERT_EQ(watcher->WaitAtMost(600, &events), 0);
  for (const FolderEvent& event : events) EXPECT_NE(event.change, FolderChange::kClosed);
  writer.close();
  EXPECT_TRUE(SeeChange(*watcher, FolderChange::kClosed, "nif1225.jra"));

  std::filesystem::remove(scratch.path() / "nif1224.jra");
  EXPECT_TRUE(SeeChange(*watcher, FolderChange::kRemoved, "nif1224.jra"));
}

}  // namespace
}  // namespace torvik2pat
