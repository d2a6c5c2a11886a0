// Where a spool file is made: the first folder that takes it, and the
// first folder's failure when none does.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/spool_file.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// A regular file used as a folder fails with ENOTDIR and an absent path with ENOENT, so the last
// two rows tell by the error alone whose failure is returned: for file then missing it is ENOTDIR,
// the first one met, not the last.
TEST(SpoolFileTest, IsMadeInTheFirstFolderThatTakesIt) {
  ScratchFolder scratch;
  const std::string usable = (scratch.path() / "usable").string();
  const std::string missing = (scratch.path() / "missing").string();
  const std::string file = (scratch.path() / "a-file").string();
  std::filesystem::create_directory(usable);
  scratch.WriteFile("a-file", "not a folder");
  struct Case {
    std::vector<std::string> folders;
    int error;
    std::string folder;
  } cases[] = {
      {{usable, missing}, 0, usable},   {{missing, usable}, 0, usable},
      {{file, usable}, 0, usable},      {{missing, file}, ENOENT, missing},
      {{file, missing}, ENOTDIR, file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.folders));
    SpoolFile spool;
    ASSERT_EQ(spool.CreateIn(c.folders), c.error);
    EXPECT_EQ(spool.folder(), c.folder);
    // A failed CreateIn still names the first folder, checked just above, but leaves nothing to
    // write to.
    if (c.error != 0) continue;
    ASSERT_EQ(spool.Write("spooled"), 0);
    // The write left the position at the end; without going back, the read would find no bytes.
    ASSERT_EQ(spool.Rewind(), 0);
    char buffer[16];
    size_t got = 0;
    ASSERT_EQ(spool.Read(buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "spooled");
    // No name of it is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(usable));
  }
}

TEST(SpoolFileTest, FoldersAreTmpdirThenTmp) {
  // Copied into a string because setenv and unsetenv may invalidate the pointer that getenv
  // returned.
  std::optional<std::string> previous;
  if (const char* value = std::getenv("TMPDIR")) previous = value;
  struct Case {
    const char* tmpdir;  // null: not set
    std::vector<std::string> folders;
  } cases[] = {
      {"/var/spool/x", {"/var/spool/x", "/tmp"}},
      {"relative", {"relative", "/tmp"}},
      {"/tmp", {"/tmp"}},
      {"", {"/tmp"}},
      {nullptr, {"/tmp"}},
  };
  // An empty TMPDIR counts as one not set, and a TMPDIR of "/tmp" gives that folder once, not
  // twice.
  for (const Case& c : cases) {
    if (c.tmpdir != nullptr) {
      ::setenv("TMPDIR", c.tmpdir, 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(SpoolFile::Folders(), c.folders) << (c.tmpdir ? c.tmpdir : "not set");
  }
  // Tests that run later in this process see the same environment, and a variable that was not set
  // must not come back as an empty one.
  if (previous) {
    ::setenv("TMPDIR", previous->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace torvik2pat
