// The versions of a source as a scripted watcher reports its folder's
// events: when a version is read, when it is read again, which are no news,
// names in another case, links, failures that pass, and what is not a
// regular file. (The real watcher, on real folders, is driven by tests/e2e.)
#include "follow/source_versions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "support/memory_file_system.h"
#include "support/scripted_watcher.h"

namespace torvik2pat {
namespace {

constexpr const char* kSource = "nif1224.jra";

FolderEvent Event(FolderChange change, const std::string& name = kSource) {
  return {change, ".", name};
}

// The fixture joins a file system in memory, a watcher that plays scripted steps and the
// SourceVersions under test. A step runs its action on the files, if it has one, and reports its
// events; `script` answers the waits and `polls` the looks that do not wait. versions_ works on
// the other two for its whole life, so they are declared before it.
class SourceVersionsTest : public testing::Test {
 protected:
  SourceVersion Next() { return versions_.Next(change_); }

  MemoryFileSystem files_;
  ScriptedWatcher watcher_;
  SourceVersions versions_{watcher_, files_, kSource, {}};
  ChangeTest change_;
};

TEST_F(SourceVersionsTest, ASourceThereAtTheStartIsReadAtOnce) {
  std::string failed;
  ASSERT_EQ(versions_.Start(&failed), 0);
  EXPECT_EQ(watcher_.watched, std::vector<std::string>{". entries"});
  // Put there after Start and without an event: Next looks at the source before it waits, hence
  // the count of 0 waits below.
  files_.files[kSource] = "first";
  const SourceVersion version = Next();
  EXPECT_EQ(version.bytes, "first");
  EXPECT_EQ(version.hash, ContentHash("first"));
  EXPECT_FALSE(version.read_error);
  EXPECT_EQ(watcher_.waits, 0);
}

TEST_F(SourceVersionsTest, AMissingSourceIsWaitedForUntilItIsClosedOrMovedIn) {
  for (FolderChange landing : {FolderChange::kClosed, FolderChange::kMovedIn}) {
    MemoryFileSystem files;
    ScriptedWatcher watcher;
    SourceVersions versions(watcher, files, kSource, {});
    watcher.script = {
        {[&] { files.files["other.jra"] = "x"; }, {Event(FolderChange::kClosed, "other.jra")}},
        {[&] { files.files[kSource] = "half"; }, {Event(FolderChange::kWritten)}},
        {[&] { files.files[kSource] = "whole"; }, {Event(FolderChange::kWritten), Event(landing)}},
    };
    // "half" is passed over, since kWritten alone means the writer is still at work; in the third
    // step the landing in the same batch lets the file be read.
    EXPECT_EQ(versions.Next(ChangeTest{}).bytes, "whole");
    EXPECT_EQ(watcher.waits, 3);
  }
}

TEST_F(SourceVersionsTest, AVersionWrittenToWhileReadIsReadAgainAfterItsClose) {
  files_.files[kSource] = "torn";
  // The read at the start meets a writer at work.
  watcher_.polls = {{nullptr, {Event(FolderChange::kWritten)}}};
  // "torn" is dropped because the poll reports a write. The first wait brings only another write,
  // so nothing is handed up; the second brings the close, and "whole" is read.
  watcher_.script = {
      {[&] { files_.files[kSource] = "still writing"; }, {Event(FolderChange::kWritten)}},
      {[&] { files_.files[kSource] = "whole"; }, {Event(FolderChange::kClosed)}},
  };
  EXPECT_EQ(Next().bytes, "whole");
  EXPECT_EQ(watcher_.waits, 2);
}

TEST_F(SourceVersionsTest, AVersionReplacedWhileReadIsReadAgainAtOnce) {
  files_.files[kSource] = "old";
  // The action swaps the bytes once "old" has been read. A file moved in is complete, so it is
  // read again with no wait for a close.
  watcher_.polls = {{[&] { files_.files[kSource] = "new"; }, {Event(FolderChange::kMovedIn)}}};
  EXPECT_EQ(Next().bytes, "new");
  EXPECT_EQ(watcher_.waits, 0);
}

TEST_F(SourceVersionsTest, TheBytesOfTheLastCommittedOrFailedVersionAreNoNews) {
  files_.files[kSource] = "committed";
  change_.Committed(ContentHash("committed"));
  // A failure is remembered beside the commit, not in its place: both hashes are passed over.
  // "committed" at the start, then "failed" and "committed" again each lead to another wait, and
  // "fresh" comes on the third.
  change_.Failed(ContentHash("failed"), false, RunError(kInputPastEnd, kSource));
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
  // change_ is not told of this version. The second Next still does not hand up "first" again,
  // because versions_ waits for an event before it looks once more.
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
  // A report of lost events names no file, so it cannot be matched to the source; the source is
  // read in any case.
  watcher_.script = {{[&] { files_.files[kSource] = "second"; }, {Event(FolderChange::kLost, "")}}};
  EXPECT_EQ(Next().bytes, "second");
}

TEST_F(SourceVersionsTest, ASourceThatCannotBeReadIsAFailedVersion) {
  files_.files[kSource] = "locked";
  // The first open for reading fails. The error comes back inside the version and is not thrown,
  // with EACCES turned into kPermissionDenied.
  files_.FailAt(MemoryFileSystem::Op::kOpenRead, 1, EACCES);
  const SourceVersion version = Next();
  ASSERT_TRUE(version.read_error);
  EXPECT_EQ(version.read_error->error_number(), kPermissionDenied);
  EXPECT_EQ(version.read_error->file(), kSource);
}

TEST_F(SourceVersionsTest, AFailingWatchIsRaised) {
  try {
    // With no source and an empty script the wait itself fails. That is thrown, unlike a failed
    // read, and names the folder watched.
    Next();
    FAIL() << "no error";
  } catch (const RunError& error) {
    // The script's end: ETIMEDOUT.
    EXPECT_EQ(error.system_error(), ETIMEDOUT);
    EXPECT_EQ(error.file(), ".");
  }
}

// Every byte of a version, through the input a conversion reads.
std::string AllBytes(const SourceVersion& version) {
  std::unique_ptr<ByteInput> input = version.Input();
  std::string bytes;
  char piece[4096];
  size_t got = 0;
  while (input->Read(piece, sizeof piece, &got) == 0 && got > 0) bytes.append(piece, got);
  return bytes;
}

TEST_F(SourceVersionsTest, TheSourceIsFollowedWhateverTheCaseOfItsNameTheExactNameFirst) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    // The event only prompts a look; it does not choose the file. In the second case it is of
    // Nif1224.Jra and NIF1224.JRA is read; in the third the exact name wins over the one that
    // landed.
    const char* landed;  // the name an event is of
    const char* read;
  } cases[] = {
      {{{"NIF1224.JRA", "upper"}}, "NIF1224.JRA", "upper"},
      {{{"Nif1224.Jra", "mixed"}, {"NIF1224.JRA", "upper"}}, "Nif1224.Jra", "upper"},
      {{{"NIF1224.JRA", "upper"}, {kSource, "exact"}}, "NIF1224.JRA", "exact"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    ScriptedWatcher watcher;
    SourceVersions versions(watcher, files, kSource, {});
    watcher.script = {{[&] {
                         for (const auto& [name, bytes] : c.files) files.files[name] = bytes;
                       },
                       {Event(FolderChange::kMovedIn, c.landed)}}};
    const SourceVersion version = versions.Next(ChangeTest{});
    EXPECT_EQ(version.bytes, c.read) << c.landed;
    EXPECT_EQ(watcher.waits, 1) << c.landed;
  }
}

TEST_F(SourceVersionsTest, ANameMadeByALinkIsALandingAWriterIsWaitedFor) {
  using Steps = std::deque<ScriptedWatcher::Step>;
  struct Case {
    const char* what;
    std::function<Steps(MemoryFileSystem&)> steps;
    int waits;  // untimed and timed together
  } cases[] = {
      {"a link to a file with another name",
       [](MemoryFileSystem& files) {
         return Steps{{[&] { files.files[kSource] = "linked"; }, {Event(FolderChange::kLinked)}}};
       },
       1},
      {"a made name nobody writes to in its while",
       [](MemoryFileSystem& files) {
         // A created name may be a link or a writer's new file. The step without events is the
         // timed wait running out; since nobody wrote and the file is not empty, it is read.
         return Steps{{[&] { files.files[kSource] = "linked"; }, {Event(FolderChange::kCreated)}},
                      {nullptr, {}}};
       },
       2},
      {"a made name written and closed",
       [](MemoryFileSystem& files) {
         // A write within the timed wait shows a writer at work, so "li" is not handed up and the
         // close is waited for.
         return Steps{{[&] { files.files[kSource] = "li"; }, {Event(FolderChange::kCreated)}},
                      {[&] { files.files[kSource] = "linked"; }, {Event(FolderChange::kWritten)}},
                      {nullptr, {Event(FolderChange::kClosed)}}};
       },
       3},
      {"a made name still empty after its while, then written",
       [](MemoryFileSystem& files) {
         // A file still empty after the timed wait is not handed up: its writer may not have
         // begun. The four waits are for the creation, the while, the write and the close.
         return Steps{{[&] { files.files[kSource] = ""; }, {Event(FolderChange::kCreated)}},
                      {nullptr, {}},
                      {[&] { files.files[kSource] = "linked"; }, {Event(FolderChange::kWritten)}},
                      {nullptr, {Event(FolderChange::kClosed)}}};
       },
       4},
      {"the source removed and its name made again at once, still empty after the while",
       [](MemoryFileSystem& files) {
         // Both events arrive together and the later one counts: the name is treated as made, not
         // as gone.
         return Steps{{[&] { files.files[kSource] = ""; },
                       {Event(FolderChange::kRemoved), Event(FolderChange::kCreated)}},
                      {nullptr, {}},
                      {[&] { files.files[kSource] = "linked"; }, {Event(FolderChange::kWritten)}},
                      {nullptr, {Event(FolderChange::kClosed)}}};
       },
       4},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    ScriptedWatcher watcher;
    SourceVersions versions(watcher, files, kSource, {});
    watcher.script = c.steps(files);
    EXPECT_EQ(versions.Next(ChangeTest{}).bytes, "linked") << c.what;
    EXPECT_EQ(watcher.waits + watcher.timed_waits, c.waits) << c.what;
  }
}

TEST(ChangeTestTest, OnlyAFailureOfTheBytesMakesThemNoNews) {
  struct Case {
    RunError error;
    // True when the same bytes should be tried again. The system error decides, not the number:
    // kOutOfMemory without one is final for these bytes, with ENOMEM it may pass.
    bool retry;
  } cases[] = {
      {RunError(kInputPastEnd, kSource), false},
      {RunError(kOverflow, kSource), false},
      {RunError(kNoRace, kSource), false},
      {RunError(kOutOfMemory, kSource), false},
      {RunError(kDiskFull, "zo-06801.jra", ENOSPC), true},
      {RunError(kPermissionDenied, "zo-06801.jra", EACCES), true},
      {RunError(kDeviceIoError, "zo-06801.jra", EIO), true},
      {RunError(kDeviceIoError, "zo-06801.jra", EWOULDBLOCK), true},
      {RunError(kOutOfMemory, kSource, ENOMEM), true},
  };
  for (const Case& c : cases) {
    ChangeTest change;
    change.Committed("old");
    change.Failed("new", false, c.error);
    EXPECT_EQ(change.IsNew("new"), c.retry) << c.error.what();
    EXPECT_EQ(change.retry_due(), c.retry) << c.error.what();
    EXPECT_FALSE(change.IsNew("old")) << c.error.what();
    change.Committed("new");
    EXPECT_FALSE(change.retry_due());
  }
}

TEST_F(SourceVersionsTest, AfterAFailureThatMayPassAnyLaterEventConvertsTheSameBytesAgain) {
  files_.files[kSource] = "day";
  EXPECT_EQ(Next().bytes, "day");
  for (bool passes : {false, true}) {
    files_.files[kSource] = "day";
    ChangeTest change;
    change.Failed(
        ContentHash("day"), false,
        passes ? RunError(kDiskFull, "zo-06801.jra", ENOSPC) : RunError(kInputPastEnd, kSource));
    // What the failed conversion did to the folder itself is no cause.
    watcher_.polls = {{nullptr, {Event(FolderChange::kRemoved, ".zo-06801.jra.part")}}};
    // The first event is of another file. It starts a retry only after a failure that may pass, so
    // "day" comes after one wait; otherwise the second step's "next" is needed, after two.
    watcher_.script = {{nullptr, {Event(FolderChange::kRemoved, "old.jra")}},
                       {[&] { files_.files[kSource] = "next"; }, {Event(FolderChange::kClosed)}}};
    watcher_.waits = 0;
    EXPECT_EQ(versions_.Next(change).bytes, passes ? "day" : "next") << passes;
    EXPECT_EQ(watcher_.waits, passes ? 1 : 2) << passes;
    watcher_.script.clear();
  }
}

// The failure's own line, written to a log in the source's folder (watch
// 2>>watch.log), must not start the next retry, which would fail and write
// again, at full speed, until the disk has room.
TEST_F(SourceVersionsTest, AWriterAtWorkOnAnotherFileIsNoCauseForARetry) {
  files_.files[kSource] = "day";
  EXPECT_EQ(Next().bytes, "day");
  ChangeTest change;
  change.Failed(ContentHash("day"), false, RunError(kDiskFull, "zo-06801.jra", ENOSPC));
  watcher_.script = {{nullptr, {Event(FolderChange::kWritten, "watch.log")}},
                     {nullptr, {Event(FolderChange::kWritten, "watch.log")}},
                     {nullptr, {Event(FolderChange::kClosed, "other.txt")}}};
  watcher_.waits = 0;
  EXPECT_EQ(versions_.Next(change).bytes, "day");
  EXPECT_EQ(watcher_.waits, 3);
}

TEST_F(SourceVersionsTest, ALargeVersionIsHeldOutsideMemoryAndATooLargeOneIsError7) {
  std::string large(kHeldInMemory * 3 + 17, 'x');
  // Changing letters in the fill let a piece that is lost, repeated or out of place show in the
  // comparison.
  for (size_t i = 0; i < large.size(); i += 4099) large[i] = static_cast<char>('a' + i % 26);
  files_.files[kSource] = large;
  const SourceVersion version = Next();
  ASSERT_FALSE(version.read_error);
  EXPECT_EQ(version.size, large.size());
  // Only the first kHeldInMemory bytes are kept here; size and hash are of the whole version.
  EXPECT_EQ(version.bytes.size(), kHeldInMemory);
  EXPECT_EQ(version.hash, ContentHash(large));
  EXPECT_EQ(AllBytes(version), large);
  EXPECT_EQ(AllBytes(version), large) << "read again";

  MemoryFileSystem files;
  ScriptedWatcher watcher;
  SourceVersions versions(watcher, files, "in/" + std::string(kSource), {}, 1000);
  files.files[kSource] = std::string(1001, 'x');
  const SourceVersion too_large = versions.Next(ChangeTest{});
  ASSERT_TRUE(too_large.read_error);
  EXPECT_EQ(too_large.read_error->error_number(), kOutOfMemory);
  // With no system error ChangeTest takes the failure as one of the bytes and does not retry it.
  // The hash is set although no bytes are held, because it is what marks them as no news.
  EXPECT_EQ(too_large.read_error->system_error(), 0);
  EXPECT_EQ(too_large.read_error->file(), "in/" + std::string(kSource));
  EXPECT_TRUE(too_large.bytes.empty());
  EXPECT_FALSE(too_large.hash.empty());
}

TEST_F(SourceVersionsTest, WhatIsNoRegularFileIsHandedUpOnceThenAFileIsWaitedFor) {
  files_.folders[kSource] = true;
  EXPECT_TRUE(Next().not_regular);
  // The first event finds the folder still in place, which is not handed up a second time; the
  // wait goes on until the second step puts a file there.
  watcher_.script = {
      {nullptr, {Event(FolderChange::kClosed)}},
      {[&] {
         files_.folders.erase(kSource);
         files_.files[kSource] = "file";
       },
       {Event(FolderChange::kRemoved), Event(FolderChange::kMovedIn)}},
  };
  const SourceVersion version = Next();
  EXPECT_FALSE(version.not_regular);
  EXPECT_EQ(version.bytes, "file");
  EXPECT_EQ(watcher_.waits, 2);
  EXPECT_EQ(files_.OpenDescriptors(), 0u);
}

TEST(PathPartsTest, FolderAndName) {
  struct Case {
    const char* path;
    // A bare name gives "." and a file in the root gives "/", not an empty folder.
    const char* folder;
    const char* name;
  } cases[] = {
      {"nif1224.jra", ".", "nif1224.jra"},
      {"in/nif1224.jra", "in", "nif1224.jra"},
      {"/srv/day/nif1224.jra", "/srv/day", "nif1224.jra"},
      {"/nif1224.jra", "/", "nif1224.jra"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOfPath(c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace torvik2pat
