// `torvik2pat watch` and the source it follows, on real folders: a name in
// another case, versions linked into place, a large version, a name that is
// no regular file, paths that can name no file, and a failure of the folder
// that passes; and a source without end given to `convert`. Every wait is
// bounded (kPatience).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/binary_run.h"
#include "e2e/watch_process.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;
using race_source::Concat;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using testing::HasSubstr;

// A day of `races` races at 中山.
std::string Day(int races) {
  std::vector<std::string> lines;
  for (int race = 1; race <= races; ++race) {
    lines = Concat({lines, RaceLines(NakayamaRace(std::to_string(race)))});
  }
  return CrLf(lines);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// How many times `text` is in `in`.
size_t Count(const std::string& in, const std::string& text) {
  size_t count = 0;
  for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++count;
  return count;
}

class WatchSourceTest : public testing::Test {
 protected:
  WatchSourceTest() { fs::create_directories("in"); }
  static std::vector<std::string> Arguments(const std::string& out = "in") {
    return {"watch", "--date", "2024-12-24", "-o", out, "in/nif1224.jra"};
  }

  ScratchFolder scratch_;
};

TEST_F(WatchSourceTest, ANameInAnotherCaseIsFollowedTheExactNameFirst) {
  struct Case {
    std::vector<std::pair<std::string, int>> at_start;  // name, races
    const char* lands;                                  // renamed into place, 3 races
    const char* first_line;
  } cases[] = {
      {{}, "in/NIF1224.JRA", "in/nif1224.jra: 3 races"},
      {{{"in/NIF1224.JRA", 2}, {"in/nif1224.jra", 1}}, "in/NIF1224.JRA", "in/nif1224.jra: 1 race,"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    fs::create_directories("in");
    for (const auto& [name, races] : c.at_start) WriteFile(name, Day(races));
    WatchProcess watch(Arguments("."));
    size_t lines = 0;
    if (!c.at_start.empty()) {
      ASSERT_TRUE(watch.WaitForLines(++lines)) << watch.err();
      EXPECT_THAT(watch.OutLines()[0], HasSubstr(c.first_line));
    }
    WriteFile("in/.download", Day(3));
    fs::rename("in/.download", c.lands);
    if (c.at_start.empty()) {
      ASSERT_TRUE(watch.WaitForLines(++lines)) << watch.err();
      EXPECT_THAT(watch.OutLines()[0], HasSubstr(c.first_line));
      EXPECT_TRUE(fs::exists("zo-06803.jra"));
    } else {
      // The exact name stays the source: nothing of the other is converted.
      watch.Idle(std::chrono::milliseconds(300));
      EXPECT_EQ(watch.OutLines().size(), lines);
      EXPECT_FALSE(fs::exists("zo-06803.jra"));
    }
    EXPECT_EQ(watch.err(), "");
  }
}

TEST_F(WatchSourceTest, AVersionLinkedIntoPlaceIsConverted) {
  struct Case {
    const char* what;
    std::function<void(const std::string& bytes)> put;
  } cases[] = {
      {"removed, then a hard link made",
       [](const std::string& bytes) {
         WriteFile("in/next.jra", bytes);
         fs::remove("in/nif1224.jra");
         fs::create_hard_link("in/next.jra", "in/nif1224.jra");
       }},
      {"a hard link whose other name goes at once",
       [](const std::string& bytes) {
         WriteFile("in/next.jra", bytes);
         fs::remove("in/nif1224.jra");
         fs::create_hard_link("in/next.jra", "in/nif1224.jra");
         fs::remove("in/next.jra");
       }},
      {"a file without a name, linked",
       [](const std::string& bytes) {
         const int fd = ::open("in", O_TMPFILE | O_WRONLY, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
         fs::remove("in/nif1224.jra");
         const std::string proc = "/proc/self/fd/" + std::to_string(fd);
         ASSERT_EQ(::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, "in/nif1224.jra", AT_SYMLINK_FOLLOW),
                   0);
         ::close(fd);
       }},
      {"a symbolic link",
       [](const std::string& bytes) {
         WriteFile("in/next.jra", bytes);
         fs::remove("in/nif1224.jra");
         fs::create_symlink("next.jra", "in/nif1224.jra");
       }},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    fs::create_directories("in");
    WriteFile("in/nif1224.jra", Day(1));
    WatchProcess watch(Arguments());
    ASSERT_TRUE(watch.WaitForLines(1)) << c.what << watch.err();
    c.put(Day(2));
    ASSERT_TRUE(watch.WaitForLines(2)) << c.what << watch.err();
    EXPECT_THAT(watch.OutLines()[1], HasSubstr("2 races")) << c.what;
    EXPECT_EQ(watch.err(), "") << c.what;
  }
}

// SOURCE a symbolic link to a file in another folder, or another name of its
// own folder: a version renamed or written into place behind the link is
// converted, also where the link pointed at no file at the start, and so is
// one written behind a link put anew to point elsewhere (the first "put"
// there is the new link).
TEST_F(WatchSourceTest, AVersionBehindASymbolicLinkIsConverted) {
  const struct {
    const char* what;
    const char* target;  // the link's target, from in/
    bool there_at_start;
    std::function<void(const std::string& bytes)> put;
  } cases[] = {
      {"renamed into place in another folder", "../dl/nif1224.jra", true,
       [](const std::string& bytes) {
         WriteFile("dl/.download", bytes);
         fs::rename("dl/.download", "dl/nif1224.jra");
       }},
      {"written in place in another folder", "../dl/nif1224.jra", true,
       [](const std::string& bytes) { WriteFile("dl/nif1224.jra", bytes); }},
      {"renamed into place where no file was at the start", "../dl/nif1224.jra", false,
       [](const std::string& bytes) {
         WriteFile("dl/.download", bytes);
         fs::rename("dl/.download", "dl/nif1224.jra");
       }},
      {"written in place under another name of the folder", "next.jra", true,
       [](const std::string& bytes) { WriteFile("in/next.jra", bytes); }},
      {"written in place where a link put anew points", "../dl/nif1224.jra", true,
       [](const std::string& bytes) {
         if (fs::exists("dl2")) return WriteFile("dl2/day.jra", bytes);
         fs::create_directories("dl2");
         WriteFile("dl2/day.jra", bytes);
         fs::create_symlink("../dl2/day.jra", "in/.link");
         fs::rename("in/.link", "in/nif1224.jra");
       }},
  };
  for (const auto& c : cases) {
    ScratchFolder scratch;
    fs::create_directories("in");
    fs::create_directories("dl");
    if (c.there_at_start) WriteFile(fs::path("in") / c.target, Day(1));
    fs::create_symlink(c.target, "in/nif1224.jra");
    WatchProcess watch(Arguments());
    const size_t first = c.there_at_start ? 1 : 0;
    if (c.there_at_start) {
      ASSERT_TRUE(watch.WaitForLines(1)) << c.what << watch.err();
    } else {
      // Watching by then, as a rule (a file there before is converted too).
      watch.Idle(std::chrono::milliseconds(200));
    }
    for (const int races : {2, 3}) {
      c.put(Day(races));
      const size_t line = first + static_cast<size_t>(races) - 2;
      ASSERT_TRUE(watch.WaitForLines(line + 1)) << c.what << watch.err();
      EXPECT_THAT(watch.OutLines()[line], HasSubstr(std::to_string(races) + " races")) << c.what;
    }
    EXPECT_EQ(watch.err(), "") << c.what;
  }
}

// A writer that makes the file and is slow to write to it, past the while a
// made name is given: the empty file is no version, and the file is
// converted once, at its writer's close.
TEST_F(WatchSourceTest, AFileMadeAndWrittenLateIsConvertedOnceAtItsClose) {
  WatchProcess watch(Arguments());
  // A first version, converted: watching by then. It goes.
  WriteFile("in/.download", Day(1));
  fs::rename("in/.download", "in/nif1224.jra");
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  fs::remove("in/nif1224.jra");
  const std::string day = Day(2);
  const int fd = ::open("in/nif1224.jra", O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  watch.Idle(std::chrono::milliseconds(300));
  ASSERT_EQ(::write(fd, day.data(), day.size() / 2), ssize_t(day.size() / 2));
  watch.Idle(std::chrono::milliseconds(300));
  EXPECT_EQ(watch.OutLines().size(), 1u) << "converted before the close";
  ASSERT_EQ(::write(fd, day.data() + day.size() / 2, day.size() - day.size() / 2),
            ssize_t(day.size() - day.size() / 2));
  ::close(fd);
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  EXPECT_THAT(watch.OutLines()[1], HasSubstr("2 races"));
  watch.Idle(std::chrono::milliseconds(200));
  EXPECT_EQ(watch.OutLines().size(), 2u);
  EXPECT_EQ(watch.err(), "");
}

// The target files of a folder, name -> bytes.
std::map<std::string, std::string> TargetFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("zo-") || name.starts_with("uo-"))
      files[name] = ReadWholeFile(entry.path());
  }
  return files;
}

// A version larger than what is held in memory waits in a spool file, and
// converts as `convert` converts it; nothing is left in $TMPDIR.
TEST_F(WatchSourceTest, ALargeVersionIsConvertedAsConvertDoes) {
  fs::create_directories("tmp");
  fs::create_directories("out");
  fs::create_directories("ref");
  std::string large;
  while (large.size() < (size_t{3} << 20)) large += "a line before the races\r\n";
  large += Day(3);
  WriteFile("ref/nif1224.jra", large);
  const BinaryRun convert =
      RunBinary({"convert", "-q", "--date", "2024-12-24", "-o", "ref", "ref/nif1224.jra"});
  ASSERT_EQ(convert.status, 0) << convert.err;
  std::vector<std::string> environment = kEnglishUtf8;
  environment.push_back("TMPDIR=" + (fs::current_path() / "tmp").string());
  WatchProcess watch(Arguments("out"), {}, environment);
  WriteFile("in/.download", large);
  fs::rename("in/.download", "in/nif1224.jra");
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  EXPECT_THAT(watch.OutLines()[0], HasSubstr("3 races, 6 written"));
  EXPECT_EQ(TargetFiles("out"), TargetFiles("ref"));
  EXPECT_TRUE(fs::is_empty("tmp"));
}

TEST_F(WatchSourceTest, ANameThatIsNoRegularFileIsSaidOnceThenAFileIsWaitedFor) {
  ASSERT_EQ(::mkfifo("in/nif1224.jra", 0644), 0);
  WatchProcess watch(Arguments());
  const std::string said = "torvik2pat: in/nif1224.jra: not a regular file";
  ASSERT_TRUE(watch.WaitForError(said)) << watch.err();
  // A writer of the pipe neither blocks the watching nor is said again.
  const int fd = ::open("in/nif1224.jra", O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  fs::remove("in/nif1224.jra");
  WriteFile("in/.download", Day(1));
  fs::rename("in/.download", "in/nif1224.jra");
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  EXPECT_EQ(Count(watch.err(), said), 1u) << watch.err();
}

TEST_F(WatchSourceTest, APathThatCanNameNoFileIsAUsageError) {
  for (const char* source : {"", "in/", "in/.", "/"}) {
    const BinaryRun run = RunBinary({"watch", source});
    EXPECT_EQ(run.status, 2) << source;
    EXPECT_THAT(run.err, HasSubstr("not a file's path")) << source;
    EXPECT_THAT(run.err, HasSubstr("Usage: torvik2pat watch")) << source;
  }
}

// NUL bytes are dropped, but counted: /dev/zero ends in error 7.
TEST_F(WatchSourceTest, ConvertOfASourceOfNulBytesWithoutEndIsError7) {
  const BinaryRun run = RunBinary({"convert", "-q", "-o", "in", "/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("/dev/zero:1: error 7"));
}

TEST_F(WatchSourceTest, AFailureThatPassesIsConvertedAgainAtTheNextEventOrLanding) {
  for (bool lands_again : {false, true}) {
    ScratchFolder scratch;
    fs::create_directories("in");
    // A folder where a target file goes: each conversion fails there.
    fs::create_directories("in/zo-06801.jra");
    WatchProcess watch(Arguments());
    WriteFile("in/.download", Day(1));
    fs::rename("in/.download", "in/nif1224.jra");
    ASSERT_TRUE(watch.WaitForError("zo-06801.jra")) << watch.err();
    fs::remove("in/zo-06801.jra");
    if (lands_again) {
      WriteFile("in/.download", Day(1));
      fs::rename("in/.download", "in/nif1224.jra");
    } else {
      // Any event of the folder, such as another file saved there.
      WriteFile("in/notes.txt", "");
    }
    ASSERT_TRUE(watch.WaitForLines(1)) << lands_again << watch.err();
    EXPECT_THAT(watch.OutLines()[0], HasSubstr("1 race, 2 written")) << lands_again;
    EXPECT_TRUE(fs::is_regular_file("in/zo-06801.jra"));
  }
}

}  // namespace
}  // namespace torvik2pat
