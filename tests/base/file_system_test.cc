#include "base/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "support/memory_file_system.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

TEST(IsPlainFileNameTest, NoPathsNoControlBytes) {
  for (const char* name : {"nif1224.jra", "zo-06511.jra", "a b", ".hidden", "\x93\x8C.jra"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  // Refused are the empty name, "." and "..", both kinds of slash, and control bytes, with 0x1F
  // and 0x7F as their edges. Bytes from 0x80 up are accepted, as "\x93\x8C.jra" above shows.
  for (const char* name : {"", ".", "..", "nif../x.jra", "a/b", "/x", "nif\\x.jra", "nif\x01.jra",
                           "nif\x1F", "nif\x7F.jra", "a\tb", "a\rb", "a\nb"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

// Reads the whole file through its descriptor.
std::string ReadAll(FileSystem& files, int fd) {
  // A failed read ends the loop just as the end of the file does, and the caller's comparison then
  // shows the missing bytes.
  std::string bytes;
  char buffer[64];
  size_t got = 0;
  while (files.Read(fd, buffer, sizeof buffer, &got) == 0 && got > 0) bytes.append(buffer, got);
  return bytes;
}

TEST(OpenIgnoringCaseTest, TheNameItselfFirstThenTheFirstCaseVariant) {
  MemoryFileSystem files;
  files.files["nif1224.jra"] = "exact";
  files.files["NIF1224.JRA"] = "upper";
  files.files["Nif1224.jra"] = "capital";
  int fd = -1;
  std::string opened;
  ASSERT_EQ(OpenIgnoringCase(files, "nif1224.jra", &fd, &opened), 0);
  EXPECT_EQ(opened, "nif1224.jra");
  EXPECT_EQ(ReadAll(files, fd), "exact");
  files.Close(fd);

  // With the exact name gone two variants are left, and their second byte decides: "I" is 0x49 and
  // "i" is 0x69.
  files.files.erase("nif1224.jra");
  ASSERT_EQ(OpenIgnoringCase(files, "nif1224.jra", &fd, &opened), 0);
  EXPECT_EQ(opened, "NIF1224.JRA");  // before "Nif1224.jra" in byte order
  EXPECT_EQ(ReadAll(files, fd), "upper");
  files.Close(fd);
  EXPECT_EQ(FindFileIgnoringCase(files, "nif1224.jra"), "NIF1224.JRA");
  // The exact name is taken although "NIF1224.JRA" sorts before it.
  EXPECT_EQ(FindFileIgnoringCase(files, "Nif1224.jra"), "Nif1224.jra");

  // Letters only: other bytes must match as they are.
  EXPECT_EQ(OpenIgnoringCase(files, "nif1225.jra", &fd, &opened), ENOENT);
  EXPECT_EQ(OpenIgnoringCase(files, "nif1224.jr", &fd, &opened), ENOENT);
  EXPECT_EQ(FindFileIgnoringCase(files, "nif1224_jra"), std::nullopt);
  // The descriptors opened above are closed, so this also shows that the failed opens left none
  // behind.
  EXPECT_EQ(files.OpenDescriptors(), 0u);
}

TEST(OpenIgnoringCaseTest, RealFolder) {
  ScratchFolder folder;
  folder.WriteFile("NIF0305.JRA", "upper");
  std::filesystem::create_directory(folder.path() / "nif0101.jra");
  PosixFileSystem files;
  int fd = -1;
  std::string opened;
  ASSERT_EQ(OpenIgnoringCase(files, "nif0305.jra", &fd, &opened), 0);
  EXPECT_EQ(opened, "NIF0305.JRA");
  EXPECT_EQ(ReadAll(files, fd), "upper");
  EXPECT_EQ(files.Close(fd), 0);
  // A folder has exactly this name, so the error must be EISDIR and differ from the ENOENT of a
  // name that is not there.
  EXPECT_EQ(OpenIgnoringCase(files, "nif0101.jra", &fd, &opened), EISDIR);
  EXPECT_EQ(OpenIgnoringCase(files, "nif9999.jra", &fd, &opened), ENOENT);
}

// Only a plain file of exactly those bytes holds them; nothing waits on a
// pipe, and a link is not looked through.
TEST(HoldsBytesTest, RealFolder) {
  ScratchFolder folder;
  // All bytes are alike, so the row that drops the first one still matches at every position and
  // must fail on its length of 39999 alone.
  const std::string big(40000, 'q');
  folder.WriteFile("zo-06511.jra", "odds");
  folder.WriteFile("empty.jra", "");
  folder.WriteFile("big.jra", big);
  std::filesystem::create_symlink("zo-06511.jra", folder.path() / "link.jra");
  std::filesystem::create_directory(folder.path() / "folder.jra");
  // Opening a pipe for reading normally waits for a writer. None comes here, so a HoldsBytes that
  // did this would hang the test.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.jra").c_str(), 0600), 0);
  PosixFileSystem files;
  // The folder and the pipe are compared with no bytes, which an empty plain file does hold, so
  // false must come from the kind of file. The link is compared with the bytes of its target, so
  // following it would give true.
  struct {
    const char* name;
    std::string_view bytes;
    bool holds;
  } cases[] = {
      {"zo-06511.jra", "odds", true},
      {"zo-06511.jra", "oddz", false},
      {"zo-06511.jra", "odd", false},
      {"zo-06511.jra", "odds!", false},
      {"zo-06511.jra", "", false},
      {"empty.jra", "", true},
      {"empty.jra", "x", false},
      {"big.jra", big, true},
      {"big.jra", std::string_view(big).substr(1), false},
      {"link.jra", "odds", false},
      {"folder.jra", "", false},
      {"pipe.jra", "", false},
      {"missing.jra", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.HoldsBytes(c.name, c.bytes), c.holds) << c.name << " " << c.bytes.size();
  }
  std::string changed = big;
  // Only the last byte differs, so a comparison that stops early would wrongly find a match.
  changed[39999] = 'r';
  EXPECT_FALSE(files.HoldsBytes("big.jra", changed));
}

// A hold keeps the file it was taken on, not its name: a rename that
// replaces the file leaves the held one unlinked but there until the hold
// is closed; a link is held itself, and no hold is taken on nothing.
TEST(HoldTest, RealFolder) {
  ScratchFolder folder;
  folder.WriteFile("zo-06511.jra", "earlier");
  // Six bytes against the seven of "earlier", so a size read through the hold tells which of the
  // two files it is on.
  folder.WriteFile(".zo-06511.jra.part1-2", "later!");
  std::filesystem::create_symlink("zo-06511.jra", folder.path() / "link.jra");
  int err = 0;
  std::unique_ptr<PosixFileSystem> files = PosixFileSystem::OpenFolder(folder.path(), &err);
  ASSERT_NE(files, nullptr);
  int held = -1;
  ASSERT_EQ(files->Hold("zo-06511.jra", &held), 0);
  ASSERT_EQ(files->Rename(".zo-06511.jra.part1-2", "zo-06511.jra"), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(held, &st), 0);
  // fstat asks about the descriptor, not the name: no links means the old file has lost its name,
  // and size 7 that its content is still there.
  EXPECT_EQ(st.st_nlink, 0u);
  EXPECT_EQ(st.st_size, 7);
  EXPECT_EQ(files->Close(held), 0);
  EXPECT_EQ(folder.ReadFile("zo-06511.jra"), "later!");

  ASSERT_EQ(files->Hold("link.jra", &held), 0);
  ASSERT_EQ(::fstat(held, &st), 0);
  // A hold that followed the link would show a regular file here.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(files->Close(held), 0);
  EXPECT_EQ(files->Hold("missing.jra", &held), ENOENT);
}

// A folder is locked for one file system at a time, through any path to it,
// and free again once that one is gone; nothing is made in it.
TEST(LockFolderTest, OneHolderAtATime) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "out");
  std::filesystem::create_directory_symlink("out", folder.path() / "link");
  int err = 0;
  auto first = PosixFileSystem::OpenFolder((folder.path() / "out").string(), &err);
  auto second = PosixFileSystem::OpenFolder((folder.path() / "link").string(), &err);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->LockFolder(), 0);
  EXPECT_EQ(second->LockFolder(), EWOULDBLOCK);
  // The current folder, when it is that one, is the same folder.
  std::filesystem::current_path(folder.path() / "out");
  PosixFileSystem current;
  EXPECT_EQ(current.LockFolder(), EWOULDBLOCK);
  first.reset();
  EXPECT_EQ(second->LockFolder(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "out"));
  std::filesystem::current_path(folder.path());
}

// Only a regular file is opened, a link followed; a folder, a pipe (which
// nobody writes to: nothing waits on it) or a device is told, and nothing
// stays open.
TEST(OpenRegularTest, RealFolder) {
  ScratchFolder folder;
  folder.WriteFile("file.jra", "bytes");
  std::filesystem::create_directory(folder.path() / "folder.jra");
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.jra").c_str(), 0644), 0);
  std::filesystem::create_symlink("file.jra", folder.path() / "link.jra");
  std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.jra");
  PosixFileSystem files;
  struct Case {
    const char* name;
    int err;
    bool regular;
  } cases[] = {
      {"file.jra", 0, true},  {"link.jra", 0, true},  {"folder.jra", 0, false},
      {"pipe.jra", 0, false}, {"zero.jra", 0, false}, {"missing.jra", ENOENT, false},
  };
  for (const Case& c : cases) {
    int fd = -1;
    bool regular = !c.regular;
    EXPECT_EQ(files.OpenRegular(c.name, &fd, &regular), c.err) << c.name;
    if (c.err != 0) continue;
    EXPECT_EQ(regular, c.regular) << c.name;
    EXPECT_EQ(fd >= 0, c.regular) << c.name;
    if (fd >= 0) {
      EXPECT_EQ(ReadAll(files, fd), "bytes");
      EXPECT_EQ(files.Close(fd), 0);
    }
  }
}

}  // namespace
}  // namespace torvik2pat
