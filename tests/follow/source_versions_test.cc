// The versions of a source as a scripted watcher reports its folder's
// events: when a version is read, when it is read again, and which are no
// news. (The real watcher, on real folders, is driven by tests/e2e.)
#include "follow/source_versions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "support/memory_file_system.h"

namespace torvik2pat {
namespace {

// These tests run SourceVersions against files held in memory and a watcher fed from two queues,
// so neither real time nor a real folder plays a part. A test fills the files and queues first,
// then calls Next() and compares the bytes of the version it gets. Each scripted step changes the
// files before it delivers its events, so the new bytes are already there when the events are
// handled. The count of waits shows whether a version came from looking at once or only after
// blocking for events.
constexpr const char* kSource = "nif1224.jra";

// The folder is "." because kSource has no folder part, which is also what FolderOfPath gives for
// it.
FolderEvent Event(FolderChange change, const std::string& name = kSource) {
  return {change, ".", name};
}

// Hands out the events of a script: a step is run at each Wait (and at
// each Poll, which otherwise finds nothing). A Wait past the script's end
// fails with ETIMEDOUT, so a test never hangs.
class ScriptedWatcher : public FolderWatcher {
 public:
  struct Step {
    // May be null for a step that only delivers events.
    std::function<void()> before;  // changes to the files, then the events
    std::vector<FolderEvent> events;
  };

  int Watch(const std::string& folder, bool entries) override {
    watched.push_back(folder + (entries ? " entries" : " itself"));
    return 0;
  }
  int Wait(std::vector<FolderEvent>* events) override {
    // Counted before the script is checked, so a Wait that times out counts too.
    ++waits;
    if (script.empty()) return ETIMEDOUT;
    return Run(events);
  }
  int Poll(std::vector<FolderEvent>* events) override {
    // Cleared first, so that events left in the vector by an earlier call are not taken for new
    // ones.
    events->clear();
    if (polls.empty()) return 0;
    Step step = std::move(polls.front());
    polls.pop_front();
    if (step.before) step.before();
    *events = step.events;
    return 0;
  }

  std::deque<Step> script;
  // What a Poll right after a read finds, one per read.
  std::deque<Step> polls;
  std::vector<std::string> watched;
  int waits = 0;

 private:
  int Run(std::vector<FolderEvent>* events) {
    Step step = std::move(script.front());
    script.pop_front();
    if (step.before) step.before();
    *events = step.events;
    return 0;
  }
};

class SourceVersionsTest : public testing::Test {
 protected:
  SourceVersion Next() { return versions_.Next(change_); }

  MemoryFileSystem files_;
  ScriptedWatcher watcher_;
  // Declared after watcher_ and files_ because members are constructed in that order and this one
  // is given both.
  SourceVersions versions_{watcher_, files_, kSource, {}};
  ChangeTest change_;
};

TEST_F(SourceVersionsTest, ASourceThereAtTheStartIsReadAtOnce) {
  std::string failed;
  ASSERT_EQ(versions_.Start(&failed), 0);
  EXPECT_EQ(watcher_.watched, std::vector<std::string>{". entries"});
  // The file appears after Start and no event announces it, so Next must look for itself; a Wait
  // would end in ETIMEDOUT.
  files_.files[kSource] = "first";
  const SourceVersion version = Next();
  EXPECT_EQ(version.bytes, "first");
  EXPECT_EQ(version.hash, ContentHash("first"));
  EXPECT_FALSE(version.read_error);
  EXPECT_EQ(watcher_.waits, 0);
}

TEST_F(SourceVersionsTest, AMissingSourceIsWaitedForUntilItIsClosedOrMovedIn) {
  for (FolderChange landing : {FolderChange::kClosed, FolderChange::kMovedIn}) {
    // Fresh objects for each landing event, so the source is missing again and waits starts from
    // 0.
    MemoryFileSystem files;
    ScriptedWatcher watcher;
    SourceVersions versions(watcher, files, kSource, {});
    // Another file's close and a mere write of "half" give no version; only the third Wait does,
    // hence 3 waits.
    watcher.script = {
        {[&] { files.files["other.jra"] = "x"; }, {Event(FolderChange::kClosed, "other.jra")}},
        {[&] { files.files[kSource] = "half"; }, {Event(FolderChange::kWritten)}},
        {[&] { files.files[kSource] = "whole"; }, {Event(FolderChange::kWritten), Event(landing)}},
    };
    EXPECT_EQ(versions.Next(ChangeTest{}).bytes, "whole");
    EXPECT_EQ(watcher.waits, 3);
  }
}

TEST_F(SourceVersionsTest, AVersionWrittenToWhileReadIsReadAgainAfterItsClose) {
  files_.files[kSource] = "torn";
  // The read at the start meets a writer at work.
  watcher_.polls = {{nullptr, {Event(FolderChange::kWritten)}}};
  watcher_.script = {
      {[&] { files_.files[kSource] = "still writing"; }, {Event(FolderChange::kWritten)}},
      {[&] { files_.files[kSource] = "whole"; }, {Event(FolderChange::kClosed)}},
  };
  EXPECT_EQ(Next().bytes, "whole");
  EXPECT_EQ(watcher_.waits, 2);
}

TEST_F(SourceVersionsTest, AVersionReplacedWhileReadIsReadAgainAtOnce) {
  files_.files[kSource] = "old";
  // The step runs after "old" has been read and swaps the file; a move brings a whole file, so
  // "new" is read with no Wait.
  watcher_.polls = {{[&] { files_.files[kSource] = "new"; }, {Event(FolderChange::kMovedIn)}}};
  EXPECT_EQ(Next().bytes, "new");
  EXPECT_EQ(watcher_.waits, 0);
}

TEST_F(SourceVersionsTest, TheBytesOfTheLastCommittedOrFailedVersionAreNoNews) {
  files_.files[kSource] = "committed";
  // The source already holds these bytes, so the first look yields nothing, and "failed",
  // "committed" and "fresh" take one Wait each.
  change_.Committed(ContentHash("committed"));
  change_.Failed(ContentHash("failed"), false);
  watcher_.script = {
      {[&] { files_.files[kSource] = "failed"; }, {Event(FolderChange::kClosed)}},
      {[&] { files_.files[kSource] = "committed"; }, {Event(FolderChange::kMovedIn)}},
      {[&] { files_.files[kSource] = "fresh"; }, {Event(FolderChange::kClosed)}},
  };
  EXPECT_EQ(Next().bytes, "fresh");
  EXPECT_EQ(watcher_.waits, 3);
}

TEST_F(SourceVersionsTest, ARemovedSourceIsWaitedFor) {
  files_.files[kSource] = "first";
  EXPECT_EQ(Next().bytes, "first");
  watcher_.script = {
      {[&] { files_.files.erase(kSource); }, {Event(FolderChange::kRemoved)}},
      {[&] { files_.files[kSource] = "second"; }, {Event(FolderChange::kClosed)}},
  };
  EXPECT_EQ(Next().bytes, "second");
  EXPECT_EQ(watcher_.waits, 2);
}

TEST_F(SourceVersionsTest, LostEventsMeanALookAtTheSource) {
  files_.files[kSource] = "first";
  EXPECT_EQ(Next().bytes, "first");
  // The event carries no file name, so the look at the source cannot depend on a name matching.
  watcher_.script = {{[&] { files_.files[kSource] = "second"; }, {Event(FolderChange::kLost, "")}}};
  EXPECT_EQ(Next().bytes, "second");
}

TEST_F(SourceVersionsTest, ASourceThatCannotBeReadIsAFailedVersion) {
  files_.files[kSource] = "locked";
  files_.FailAt(MemoryFileSystem::Op::kOpenRead, 1, EACCES);
  const SourceVersion version = Next();
  // ASSERT stops the test here, since the lines below dereference read_error.
  ASSERT_TRUE(version.read_error);
  EXPECT_EQ(version.read_error->error_number(), kPermissionDenied);
  EXPECT_EQ(version.read_error->file(), kSource);
}

TEST_F(SourceVersionsTest, AFailingWatchIsRaised) {
  try {
    // With no source and an empty script, the first Wait fails.
    Next();
    FAIL() << "no error";
  } catch (const RunError& error) {
    // The script's end: ETIMEDOUT.
    EXPECT_EQ(error.system_error(), ETIMEDOUT);
    EXPECT_EQ(error.file(), ".");
  }
}

TEST(PathPartsTest, FolderAndName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"nif1224.jra", ".", "nif1224.jra"},
      {"in/nif1224.jra", "in", "nif1224.jra"},
      {"/srv/day/nif1224.jra", "/srv/day", "nif1224.jra"},
      {"/nif1224.jra", "/", "nif1224.jra"},
  };
  // In the last case the only slash is the root, so the folder is "/" and not empty.
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOfPath(c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace torvik2pat
