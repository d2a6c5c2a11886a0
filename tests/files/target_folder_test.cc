#include "files/target_folder.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/file_system.h"
#include "support/memory_file_system.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

using Op = MemoryFileSystem::Op;
using Files = std::map<std::string, std::string>;

// The error number of `step`, 0 when it raised nothing.
template <typename Step>
int ErrorOf(Step step, std::string* file = nullptr, int* system_error = nullptr) {
  try {
    step();
  } catch (const RunError& e) {
    if (file != nullptr) *file = e.file();
    if (system_error != nullptr) *system_error = e.system_error();
    return e.error_number();
  }
  return 0;
}

// Writes one whole file; returns what Complete says.
bool WriteFile(TargetFolder& target, const std::string& name, const std::string& bytes) {
  target.Open(name);
  target.Write(bytes);
  return target.Complete();
}

TEST(TargetFolderTest, ReplacesAnOlderFileOnlyWhenCommitted) {
  MemoryFileSystem files;
  files.files["zo-06511.jra"] = "older and longer";
  TargetFolder target(files);
  target.Open("zo-06511.jra");
  EXPECT_TRUE(target.is_open());
  EXPECT_EQ(target.name(), "zo-06511.jra");
  target.Write("new");
  target.Write(" bytes");
  EXPECT_FALSE(target.Complete());
  EXPECT_FALSE(target.is_open());
  EXPECT_EQ(target.uncommitted(), 1u);
  // The bytes wait elsewhere: never half a file under the name, nor a name
  // that looks like a target file, and one this process can tell its own.
  EXPECT_EQ(files.files.at("zo-06511.jra"), "older and longer");
  ASSERT_EQ(files.files.size(), 2u);
  for (const auto& [name, bytes] : files.files) {
    if (name == "zo-06511.jra") continue;
    EXPECT_EQ(name[0], '.') << name;
    EXPECT_FALSE(name.ends_with(".jra")) << name;
    long pid = 0;
    EXPECT_TRUE(TargetFolder::IsTemporaryName(name, &pid)) << name;
    EXPECT_EQ(pid, ::getpid());
    EXPECT_EQ(bytes, "new bytes");
  }
  EXPECT_EQ(files.OpenDescriptors(), 0u);

  target.CommitCompleted();
  EXPECT_EQ(target.uncommitted(), 0u);
  EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "new bytes"}}));
  EXPECT_EQ(files.Calls(Op::kSyncAll), 1);
  EXPECT_EQ(files.Calls(Op::kSyncFolder), 1);
}

TEST(TargetFolderTest, OneSyncForAllCompletedFilesInTheirOrder) {
  MemoryFileSystem files;
  files.files["zo-06511.jra"] = "older";
  TargetFolder target(files);
  EXPECT_FALSE(WriteFile(target, "zo-06511.jra", "first"));
  EXPECT_FALSE(WriteFile(target, "uo-06511.jra", "uo"));
  // The same name again: the later file wins, and Complete tells it.
  EXPECT_TRUE(WriteFile(target, "zo-06511.jra", "second"));
  EXPECT_EQ(target.uncommitted(), 3u);
  EXPECT_EQ(files.files.at("zo-06511.jra"), "older");
  target.CommitCompleted();
  EXPECT_EQ(files.files, (Files{{"uo-06511.jra", "uo"}, {"zo-06511.jra", "second"}}));
  EXPECT_EQ(files.Calls(Op::kSyncAll), 1);
  EXPECT_EQ(files.Calls(Op::kSyncFolder), 1);

  // Nothing completed: nothing to sync.
  target.CommitCompleted();
  EXPECT_EQ(files.Calls(Op::kSyncAll), 1);
  // A name stays known after the commit.
  EXPECT_TRUE(WriteFile(target, "uo-06511.jra", "again"));
  EXPECT_FALSE(WriteFile(target, "zo-06512.jra", "new"));
  target.CommitCompleted();
  EXPECT_EQ(files.files.at("uo-06511.jra"), "again");
  // Another folder knows nothing of this one's files.
  TargetFolder other(files);
  EXPECT_FALSE(WriteFile(other, "zo-06511.jra", "other"));
}

TEST(TargetFolderTest, EmptyFile) {
  MemoryFileSystem files;
  TargetFolder target(files);
  target.Open("zo-06511.jra");
  target.Complete();
  target.CommitCompleted();
  EXPECT_EQ(files.files, (Files{{"zo-06511.jra", ""}}));
}

TEST(TargetFolderTest, RefusedNames) {
  MemoryFileSystem files;
  TargetFolder target(files);
  for (const char* name : {"a/zo-06511.jra", "a\\zo.jra",
                           "zo-06\x01"
                           "11.jra",
                           "zo\x7F", "", ".", ".."}) {
    std::string file;
    EXPECT_EQ(ErrorOf([&] { target.Open(name); }, &file), kBadFileName) << name;
    EXPECT_EQ(file, name);
    EXPECT_FALSE(target.is_open());
  }
  EXPECT_EQ(files.Calls(Op::kCreateNew), 0);
  EXPECT_TRUE(files.files.empty());
}

TEST(TargetFolderTest, AFolderOfTheNameIsRefusedBeforeWriting) {
  MemoryFileSystem files;
  files.folders["uo-06511.jra"] = true;
  TargetFolder target(files);
  std::string file;
  EXPECT_EQ(ErrorOf([&] { target.Open("uo-06511.jra"); }, &file), kPathFileAccessError);
  EXPECT_EQ(file, "uo-06511.jra");
  EXPECT_EQ(files.Calls(Op::kCreateNew), 0);
  EXPECT_FALSE(target.is_open());
}

TEST(TargetFolderTest, SecondOpenWhileOpenIsFileAlreadyOpen) {
  MemoryFileSystem files;
  TargetFolder target(files);
  target.Open("zo-06511.jra");
  std::string file;
  EXPECT_EQ(ErrorOf([&] { target.Open("uo-06511.jra"); }, &file), kFileAlreadyOpen);
  EXPECT_EQ(file, "uo-06511.jra");
  // The first file goes on.
  EXPECT_EQ(target.name(), "zo-06511.jra");
  target.Write("zo");
  target.Complete();
  target.CommitCompleted();
  EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "zo"}}));
}

TEST(TargetFolderTest, AbandonedAndUncommittedFilesGo) {
  MemoryFileSystem files;
  files.files["zo-06511.jra"] = "older";
  {
    TargetFolder target(files);
    target.Open("zo-06511.jra");
    target.Write("new");
    target.Abandon();
    EXPECT_FALSE(target.is_open());
    EXPECT_EQ(target.uncommitted(), 0u);
    EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "older"}}));
    target.Abandon();  // nothing open: nothing happens

    // With the folder go a completed file not yet committed and an
    // unfinished one.
    WriteFile(target, "zo-06511.jra", "completed");
    target.Open("uo-06511.jra");
    target.Write("unfinished");
    EXPECT_EQ(files.files.size(), 3u);
  }
  EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "older"}}));
  EXPECT_EQ(files.OpenDescriptors(), 0u);
}

// A temporary name that is taken is no failure: another one is tried.
TEST(TargetFolderTest, TakenTemporaryNameIsPassedOver) {
  MemoryFileSystem files;
  files.FailAt(Op::kCreateNew, 1, EEXIST);
  TargetFolder target(files);
  WriteFile(target, "zo-06511.jra", "new");
  target.CommitCompleted();
  EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "new"}}));
  EXPECT_EQ(files.Calls(Op::kCreateNew), 2);
}

// While a file is written, whatever fails: the older file stays as it was,
// no temporary file is left and no descriptor stays open.
TEST(TargetFolderTest, FailuresWhileWritingLeaveTheOlderFile) {
  struct {
    const char* label;
    Op op;
    int at;
    int err;
    int error_number;
  } cases[] = {
      {"create, disk full", Op::kCreateNew, 1, ENOSPC, kDiskFull},
      {"create, permission", Op::kCreateNew, 1, EACCES, kPermissionDenied},
      {"first write, disk full", Op::kWrite, 1, ENOSPC, kDiskFull},
      {"second write, file size limit", Op::kWrite, 2, EFBIG, kDiskFull},
      {"write, device", Op::kWrite, 1, EIO, kDeviceIoError},
      {"close, quota", Op::kClose, 1, EDQUOT, kDiskFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem files;
    files.files["zo-06511.jra"] = "older";
    files.FailAt(c.op, c.at, c.err);
    TargetFolder target(files);
    std::string file;
    int system_error = 0;
    const int number = ErrorOf(
        [&] {
          target.Open("zo-06511.jra");
          target.Write("first part, ");
          target.Write("second part");
          target.Complete();
        },
        &file, &system_error);
    EXPECT_EQ(number, c.error_number);
    EXPECT_EQ(file, "zo-06511.jra");
    EXPECT_EQ(system_error, c.err);
    EXPECT_FALSE(target.is_open());
    EXPECT_EQ(target.uncommitted(), 0u);
    EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "older"}}));
    EXPECT_EQ(files.OpenDescriptors(), 0u);

    // The folder goes on with the next file.
    WriteFile(target, "uo-06511.jra", "next");
    target.CommitCompleted();
    EXPECT_EQ(files.files, (Files{{"uo-06511.jra", "next"}, {"zo-06511.jra", "older"}}));
  }
}

// A failing commit: the files renamed before the failure have their new
// bytes, the others keep their older files; no temporary file is left.
TEST(TargetFolderTest, FailuresWhileCommitting) {
  struct {
    const char* label;
    Op op;
    int at;
    int err;
    int error_number;
    const char* file;  // named by the error
    Files after;
  } cases[] = {
      {"sync",
       Op::kSyncAll,
       1,
       EIO,
       kDeviceIoError,
       "zo-06511.jra",
       {{"zo-06511.jra", "older zo"}, {"uo-06511.jra", "older uo"}}},
      {"first rename",
       Op::kRename,
       1,
       EACCES,
       kPermissionDenied,
       "zo-06511.jra",
       {{"zo-06511.jra", "older zo"}, {"uo-06511.jra", "older uo"}}},
      {"second rename",
       Op::kRename,
       2,
       ENOSPC,
       kDiskFull,
       "uo-06511.jra",
       {{"zo-06511.jra", "new zo"}, {"uo-06511.jra", "older uo"}}},
      {"folder sync",
       Op::kSyncFolder,
       1,
       EIO,
       kDeviceIoError,
       "zo-06512.jra",
       {{"zo-06511.jra", "new zo"}, {"uo-06511.jra", "new uo"}, {"zo-06512.jra", "new zo 12"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem files;
    files.files["zo-06511.jra"] = "older zo";
    files.files["uo-06511.jra"] = "older uo";
    TargetFolder target(files);
    WriteFile(target, "zo-06511.jra", "new zo");
    WriteFile(target, "uo-06511.jra", "new uo");
    WriteFile(target, "zo-06512.jra", "new zo 12");
    files.FailAt(c.op, c.at, c.err);
    std::string file;
    int system_error = 0;
    EXPECT_EQ(ErrorOf([&] { target.CommitCompleted(); }, &file, &system_error), c.error_number);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(system_error, c.err);
    EXPECT_EQ(target.uncommitted(), 0u);
    EXPECT_EQ(files.files, c.after);
  }
}

// Left alone on request: a name whose file already holds the new bytes; of
// a name written twice, only the later file counts, whatever the earlier.
TEST(TargetFolderTest, LeavesUnchangedFilesAlone) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "in background" : "in foreground");
    MemoryFileSystem files;
    files.files = {{"zo-06511.jra", "same zo"},
                   {"uo-06511.jra", "older uo"},
                   {"zo-06512.jra", "same zo 12"},
                   {"uo-06512.jra", "same uo 12"}};
    TargetFolder target(files);
    if (background) target.WriteInBackground();
    target.LeaveUnchangedFilesAlone();
    std::vector<std::pair<std::string, bool>> reported;
    target.ReportCommits(
        [&](const std::string& name, bool replaced) { reported.emplace_back(name, replaced); });
    WriteFile(target, "zo-06511.jra", "same zo");
    WriteFile(target, "uo-06511.jra", "new uo");
    WriteFile(target, "zo-06513.jra", "new zo 13");
    WriteFile(target, "zo-06512.jra", "changed zo 12");
    WriteFile(target, "uo-06512.jra", "same uo 12");
    WriteFile(target, "zo-06512.jra", "same zo 12");
    WriteFile(target, "uo-06512.jra", "new uo 12");
    target.CommitCompleted();
    EXPECT_EQ(files.files, (Files{{"zo-06511.jra", "same zo"},
                                  {"uo-06511.jra", "new uo"},
                                  {"zo-06512.jra", "same zo 12"},
                                  {"uo-06512.jra", "new uo 12"},
                                  {"zo-06513.jra", "new zo 13"}}));
    EXPECT_EQ(reported, (std::vector<std::pair<std::string, bool>>{{"zo-06511.jra", false},
                                                                   {"uo-06511.jra", true},
                                                                   {"zo-06513.jra", true},
                                                                   {"zo-06512.jra", false},
                                                                   {"uo-06512.jra", true}}));
    EXPECT_EQ(target.files_replaced(), 3u);
    EXPECT_EQ(target.files_left_alone(), 2u);
    EXPECT_EQ(files.Calls(Op::kRename), 3);
    EXPECT_EQ(files.OpenDescriptors(), 0u);

    // Nothing new: no sync, no rename.
    files.FailAt(Op::kSyncAll, 99, EIO);
    WriteFile(target, "uo-06511.jra", "new uo");
    target.CommitCompleted();
    EXPECT_EQ(files.Calls(Op::kSyncAll), 0);
    EXPECT_EQ(files.Calls(Op::kSyncFolder), 0);
    EXPECT_EQ(files.Calls(Op::kRename), 0);
    EXPECT_EQ(target.files_left_alone(), 3u);
    EXPECT_EQ(reported.back(), (std::pair<std::string, bool>{"uo-06511.jra", false}));

    // A folder's file that cannot be read is replaced.
    files.FailAt(Op::kHoldsBytes, 1, EIO);
    WriteFile(target, "uo-06511.jra", "new uo");
    target.CommitCompleted();
    EXPECT_EQ(files.Calls(Op::kRename), 1);
    EXPECT_EQ(target.files_replaced(), 4u);
    EXPECT_EQ(files.files.size(), 5u);
  }
}

// Written in the background by more than one writer: whichever file fails,
// exactly the files completed before it are committed, in their order, and
// nothing is left of the others.
TEST(TargetFolderTest, BackgroundFailureCommitsExactlyTheFilesBeforeIt) {
  for (int round = 0; round < 20; ++round) {
    MemoryFileSystem files;
    files.FailAt(Op::kCreateNew, 3, ENOSPC);
    TargetFolder target(files);
    target.WriteInBackground();
    const std::vector<std::string> names = {"zo-06501.jra", "zo-06502.jra", "zo-06503.jra",
                                            "zo-06504.jra", "zo-06505.jra", "zo-06506.jra"};
    int raised = 0;
    for (const std::string& name : names) {
      raised = ErrorOf([&] { WriteFile(target, name, "bytes of " + name); });
      if (raised != 0) break;
    }
    std::string file;
    const int committed_error = ErrorOf([&] { target.CommitCompleted(); }, &file);
    EXPECT_EQ(raised != 0 ? raised : committed_error, kDiskFull);
    // Three writers make the files in any order: when a writer takes the
    // failing third file made, the other two may hold two earlier ones not
    // made yet, so it is one of the first five of the run (the first among
    // them when writers are held up before they make their first).
    const size_t before = files.files.size();
    ASSERT_LE(before, 4u);
    for (size_t i = 0; i < before; ++i) {
      EXPECT_EQ(files.files.at(names[i]), "bytes of " + names[i]);
    }
    if (raised == 0) {
      EXPECT_EQ(file, names[before]);
    }
    EXPECT_EQ(target.completed_total(), before);
    EXPECT_TRUE(target.WaitUntilWritten(before));
    EXPECT_EQ(files.OpenDescriptors(), 0u);
  }
}

// Writers woken only for a batch of files: fewer files than a batch, a
// whole batch and more are all written once a caller waits for them, and
// all committed.
TEST(TargetFolderTest, WritersWokenInBatchesWriteEveryFile) {
  for (const int count : {1, 3, 32, 33, 70}) {
    SCOPED_TRACE(count);
    MemoryFileSystem files;
    TargetFolder target(files);
    target.WriteInBackground();
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
      names.push_back("zo-065" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jra");
      WriteFile(target, names.back(), "bytes of " + names.back());
    }
    EXPECT_TRUE(target.WaitUntilWritten(static_cast<size_t>(count)));
    target.CommitCompleted();
    ASSERT_EQ(files.files.size(), static_cast<size_t>(count));
    for (const std::string& name : names) EXPECT_EQ(files.files.at(name), "bytes of " + name);
    EXPECT_EQ(files.OpenDescriptors(), 0u);
  }
}

// The threads of this process, by id.
std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

std::atomic<long> g_signal_taken_by{0};
extern "C" void NoteThreadThatTookTheSignal(int) { g_signal_taken_by = ::syscall(SYS_gettid); }

// A signal sent to the program is never taken by a writer, not even by one
// that has yet to run for the first time (on a busy machine a stop often
// comes then): the way out would run there while the conversion went on and
// committed files.
TEST(TargetFolderTest, WritersTakeNoSignalFromTheirStart) {
  struct sigaction note {};
  note.sa_handler = NoteThreadThatTookTheSignal;
  struct sigaction before_note {};
  ASSERT_EQ(::sigaction(SIGUSR2, &note, &before_note), 0);
  g_signal_taken_by = 0;
  const std::set<std::string> before = ThreadIds();
  int writers = 0;
  {
    // On one processor, first in first out at this thread's priority, the
    // writers run only once this thread waits: each is sent the signal
    // before it has run at all.
    cpu_set_t processors;
    ASSERT_EQ(::sched_getaffinity(0, sizeof processors, &processors), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ::sched_setaffinity(0, sizeof one, &one);
    sched_param first{};
    first.sched_priority = 1;
    ::sched_setscheduler(0, SCHED_FIFO, &first);
    MemoryFileSystem files;
    TargetFolder target(files);
    target.WriteInBackground();
    for (const std::string& id : ThreadIds()) {
      if (before.contains(id)) continue;
      ++writers;
      ::syscall(SYS_tgkill, ::getpid(), std::stol(id), SIGUSR2);
    }
    sched_param other{};
    ::sched_setscheduler(0, SCHED_OTHER, &other);
    ::sched_setaffinity(0, sizeof processors, &processors);
    // The writers end here, each having run from its start.
  }
  EXPECT_GT(writers, 0);
  EXPECT_EQ(g_signal_taken_by.load(), 0);
  ::sigaction(SIGUSR2, &before_note, nullptr);
}

TEST(TargetFolderTest, IsTemporaryName) {
  struct {
    const char* name;
    bool temporary;
    long pid;
  } cases[] = {
      {".zo-06511.jra.part123-0", true, 123},
      {".uo-06511.jra.part4567-12", true, 4567},
      {".zo-0611.jra.part1-2", true, 1},
      {".uo-06-1.jra.part1-2", true, 1},
      {".x.part1-2", false, 0},                // not a target file name
      {".thesis.tex.part424242-7", false, 0},  // a user's file
      {".zo-06511.txt.part1-2", false, 0},     // not ".jra"
      {".ZO-06511.JRA.part1-2", false, 0},     // not a name the program makes
      {"zo-06511.jra.part123-0", false, 0},    // not hidden
      {".zo-06511.jra.part123", false, 0},     // no counter
      {".zo-06511.jra.part123-", false, 0},    // an empty counter
      {".zo-06511.jra.part-0", false, 0},      // no process
      {".zo-06511.jra.part12a-0", false, 0},   // not a number
      {".zo-06511.jra.part12-0x", false, 0},
      {".part12-0", false, 0},  // no name before the mark
      {".zo-06511.jra", false, 0},
      {".zo-06511.jra.part1234567890123456789-0", false, 0},  // no process has such a number
  };
  for (const auto& c : cases) {
    long pid = 0;
    EXPECT_EQ(TargetFolder::IsTemporaryName(c.name, &pid), c.temporary) << c.name;
    if (c.temporary) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

// A process that has ended: its number.
long EndedProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(TargetFolderTest, LeftoversOfEndedRunsAreRemoved) {
  const long ended = EndedProcess();
  const std::string ended_temp = ".zo-06511.jra.part" + std::to_string(ended) + "-0";
  const std::string own_temp = ".zo-06511.jra.part" + std::to_string(::getpid()) + "-0";
  const std::string parent_temp = ".zo-06511.jra.part" + std::to_string(::getppid()) + "-3";
  MemoryFileSystem files;
  files.files = {{ended_temp, "left"},
                 {own_temp, "own"},
                 {parent_temp, "running"},
                 {".zo-06511.jra.part0-0", "no process"},
                 {"zo-06511.jra", "older"},
                 {".hidden", "user's"},
                 {".thesis.tex.part" + std::to_string(ended) + "-7", "user's"}};
  TargetFolder target(files);
  EXPECT_EQ(files.files, (Files{{own_temp, "own"},
                                {parent_temp, "running"},
                                {".zo-06511.jra.part0-0", "no process"},
                                {"zo-06511.jra", "older"},
                                {".hidden", "user's"},
                                {".thesis.tex.part" + std::to_string(ended) + "-7", "user's"}}));
}

// The real file system, in a folder of its own.
TEST(TargetFolderTest, RealFolderReplacesAnOlderFile) {
  ScratchFolder folder;
  PosixFileSystem files;
  folder.WriteFile("zo-06511.jra", std::string(2000, 'x'));
  const std::string leftover = ".zo-06511.jra.part" + std::to_string(EndedProcess()) + "-0";
  folder.WriteFile(leftover, "left");
  TargetFolder target(files);
  EXPECT_FALSE(folder.Exists(leftover));
  WriteFile(target, "zo-06511.jra", "new");
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), std::string(2000, 'x'));
  target.CommitCompleted();
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"zo-06511.jra"});
}

// A folder of the name is refused before anything is written; one made
// while the conversion runs fails the commit, which leaves no file behind.
TEST(TargetFolderTest, RealFolderOfTheName) {
  ScratchFolder folder;
  PosixFileSystem files;
  std::filesystem::create_directory(folder.path() / "uo-06511.jra");
  TargetFolder target(files);
  EXPECT_EQ(ErrorOf([&] { target.Open("uo-06511.jra"); }), kPathFileAccessError);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"uo-06511.jra"});

  WriteFile(target, "zo-06511.jra", "new");
  std::filesystem::create_directory(folder.path() / "zo-06511.jra");
  std::string file;
  EXPECT_EQ(ErrorOf([&] { target.CommitCompleted(); }, &file), kPathFileAccessError);
  EXPECT_EQ(file, "zo-06511.jra");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"uo-06511.jra", "zo-06511.jra"}));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "zo-06511.jra"));
}

// A file the user may not write stays as it is: permission denied, as when
// the file itself would be opened for writing. Permissions do not bind root,
// so the check runs as an unprivileged user in a child.
TEST(TargetFolderTest, RealReadOnlyFileIsPermissionDenied) {
  ScratchFolder folder;
  folder.WriteFile("zo-06511.jra", "read only");
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  std::filesystem::permissions(folder.path() / "zo-06511.jra", std::filesystem::perms(0444));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    PosixFileSystem files;
    TargetFolder target(files);
    ::_exit(ErrorOf([&] {
      WriteFile(target, "zo-06511.jra", "new");
      target.CommitCompleted();
    }));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kPermissionDenied);
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "read only");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"zo-06511.jra"});
}

// Left alone means the very file: its inode and modification time stay.
// Without the request, and for a link, the name gets a new file.
TEST(TargetFolderTest, RealFolderLeavesUnchangedFilesAlone) {
  for (bool leave_alone : {true, false}) {
    SCOPED_TRACE(leave_alone ? "left alone" : "replaced");
    ScratchFolder folder;
    folder.WriteFile("zo-06511.jra", "same");
    folder.WriteFile("uo-06511.jra", "older");
    folder.WriteFile("odds.jra", "linked");
    std::filesystem::create_symlink("odds.jra", folder.path() / "zo-06512.jra");
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(100);
    std::filesystem::last_write_time(folder.path() / "zo-06511.jra", before);
    struct stat old_stat {};
    ASSERT_EQ(::stat((folder.path() / "zo-06511.jra").c_str(), &old_stat), 0);
    PosixFileSystem files;
    TargetFolder target(files);
    if (leave_alone) target.LeaveUnchangedFilesAlone();
    target.WriteInBackground();
    WriteFile(target, "zo-06511.jra", "same");
    WriteFile(target, "uo-06511.jra", "newer");
    WriteFile(target, "zo-06512.jra", "linked");
    target.CommitCompleted();
    struct stat new_stat {};
    ASSERT_EQ(::stat((folder.path() / "zo-06511.jra").c_str(), &new_stat), 0);
    EXPECT_EQ(new_stat.st_ino == old_stat.st_ino, leave_alone);
    EXPECT_EQ(std::filesystem::last_write_time(folder.path() / "zo-06511.jra") == before,
              leave_alone);
    EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "same");
    EXPECT_EQ(folder.ReadFile("uo-06511.jra"), "newer");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "zo-06512.jra"));
    EXPECT_EQ(folder.ReadFile("zo-06512.jra"), "linked");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"odds.jra", "uo-06511.jra", "zo-06511.jra",
                                                        "zo-06512.jra"}));
    EXPECT_EQ(target.files_replaced(), leave_alone ? 2u : 3u);
    EXPECT_EQ(target.files_left_alone(), leave_alone ? 1u : 0u);
  }
}

}  // namespace
}  // namespace torvik2pat
