#include "run/target_stream.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "run/file_system.h"
#include "run/run_error.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

int OpenError(FileSystem& files, const std::string& name) {
  TargetStream target;
  try {
    target.Open(files, name);
    target.Write("new");
    target.Close();
  } catch (const RunError& e) {
    return e.error_number();
  }
  return 0;
}

TEST(TargetStreamTest, ReplacesAnOlderFileOnlyWhenComplete) {
  ScratchFolder folder;
  PosixFileSystem files;
  folder.WriteFile("zo-06511.jra", "older and longer");
  TargetStream target;
  target.Open(files, "zo-06511.jra");
  target.Write("new");
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "older and longer");
  target.Close();
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"zo-06511.jra"});
}

TEST(TargetStreamTest, AFolderOfTheNameIsRefusedBeforeWriting) {
  ScratchFolder folder;
  PosixFileSystem files;
  std::filesystem::create_directory(folder.path() / "uo-06511.jra");
  TargetStream target;
  try {
    target.Open(files, "uo-06511.jra");
    FAIL() << "opened";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kPathFileAccessError);
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"uo-06511.jra"});
}

// A file the user may not write stays as it is: permission denied, as when
// the file itself would be opened for writing. Permissions do not bind root,
// so the check runs as an unprivileged user in a child.
TEST(TargetStreamTest, AReadOnlyFileIsPermissionDenied) {
  ScratchFolder folder;
  folder.WriteFile("zo-06511.jra", "read only");
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  std::filesystem::permissions(folder.path() / "zo-06511.jra", std::filesystem::perms(0444));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    PosixFileSystem files;
    ::_exit(OpenError(files, "zo-06511.jra"));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kPermissionDenied);
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "read only");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"zo-06511.jra"});
}

TEST(TargetStreamTest, SecondOpenWhileOpenIsFileAlreadyOpen) {
  ScratchFolder folder;
  PosixFileSystem files;
  TargetStream target;
  target.Open(files, "zo-06511.jra");
  try {
    target.Open(files, "uo-06511.jra");
    FAIL() << "opened twice";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kFileAlreadyOpen);
  }
  target.Abandon();
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace torvik2pat
