/*
 * Checks, against an in-memory file system, how target files that a run did not make are
 * recognised, listed, narrowed down to other days and removed. The name test decides which
 * directory entries count at all; the listing then leaves out the names already done, the date
 * check reads headers, and the removal works through a list of names. Each step is tested on its
 * own with hand-made input, so a failure points at one step.
 */
#include "files/other_target_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/texts.h"
#include "files/target_file.h"
#include "support/memory_file_system.h"

namespace torvik2pat {
namespace {

// A taken name reads as prefix, course code, day, race: zo-06511.jra is 06, 5, 11. Code and day
// may each be absent, but the race keeps at least two characters, which is why zo-06x1.jra fails
// where zo-0605.jra passes. Letter case counts, in the prefix and in the extension.
TEST(IsTargetFileNameTest, OnlyNamesTheWritersMake) {
  struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"zo-06511.jra", true},
      {"uo-06511.jra", true},
      {"zo-10205.jra", true},   // 小倉, day 2, race 5
      {"zo-0605.jra", true},    // a blank day
      {"zo-511.jra", true},     // a course without a code
      {"zo-11.jra", true},      // neither
      {"zo-06a00.jra", true},   // a day that is no digit, a blank race
      {"zo-065100.jra", true},  // race 100
      {"zo-065-3.jra", true},   // a negative race number
      {"zo-\x92\x86"
       "05.jra",
       false},                 // a course name where the code goes
      {"zo-06x1.jra", false},  // one digit of a race number
      {"zo-1.jra", false},
      {"zo-06505x.jra", false},
      {"zo-06-0.jra", false},
      {"zo-06x011.jra", false},   // a leading zero before three digits
      {"zo-0601x05.jra", false},  // two codes
      {"zo-06\x1B"
       "11.jra",
       false},
      {"zo-06511.JRA", false},
      {"ZO-06511.jra", false},
      {"xo-06511.jra", false},
      {"zo-.jra", false},
      {"zo-06511.jra.bak", false},
      {".zo-06511.jra.part42-1", false},
      {"nif1224.jra", false},
      {"zo-", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTargetFileName(c.name), c.taken) << c.name;
}

// Ties the name test to MakeTargetFileName itself: five courses, four days and eleven races, odd
// ones such as -12.5 included, for each target kind. A change to how names are made that the name
// test does not follow fails here.
TEST(IsTargetFileNameTest, TakesEveryNameTheWritersMake) {
  const std::string_view courses[] = {kSapporo, kKokura, kNakayama, "    ", ""};
  const char* days[] = {"5", "", "x", "\x92"};
  const float races[] = {0, 1, 9, 10, 12, 99, 100, 12345, -1, -12.5f, 9.5f};
  for (std::string_view course : courses) {
    for (const char* day : days) {
      for (float race : races) {
        RaceHeader header;
        header.course = course;
        header.day = day;
        header.race_number = race;
        for (const TargetKindFacts& kind : kTargetKinds) {
          const std::string name = MakeTargetFileName(kind.kind, header);
          EXPECT_TRUE(IsTargetFileName(name)) << name;
        }
      }
    }
  }
}

TEST(FindOtherTargetFilesTest, TheTargetFilesNotDoneInByteOrder) {
  MemoryFileSystem files;
  for (const char* name :
       {"uo-06512.jra", "zo-06511.jra", "uo-06511.jra", "zo-06512.jra", "zo-05101.jra",
        "uo-05101.jra", "nif1224.jra", "zo-notes.jra", ".zo-05102.jra.part7-1"}) {
    files.files[name] = "x";
  }
  // A folder whose name fits the pattern must not be listed.
  files.folders["zo-05102.jra"] = true;
  TargetNameSet done;
  // zo-06511.jra is added twice: a repeat in the set must do no harm.
  for (const char* name : {"zo-06511.jra", "uo-06511.jra", "zo-06512.jra", "zo-06511.jra"}) {
    done.Add(name);
  }
  EXPECT_EQ(FindOtherTargetFiles(files, "out", done),
            (std::vector<std::string>{"uo-05101.jra", "uo-06512.jra", "zo-05101.jra"}));
  // Added after a look-up, as the next source of a run adds its names.
  for (const char* name : {"uo-06512.jra", "zo-05101.jra", "uo-05101.jra"}) done.Add(name);
  EXPECT_EQ(FindOtherTargetFiles(files, "out", done), std::vector<std::string>{});
}

// Only files of another day are others' days: a file of the run's date
// stays whatever race it is of; one without a header that can be read goes.
TEST(OtherDayTargetFilesTest, TakesFilesOfOtherDatesAndWithoutAHeader) {
  MemoryFileSystem files;
  RaceHeader race;
  race.race_number = 11;
  // The same race in every header, so that only the date can make a difference. Bytes after the
  // header do not matter: this file and the bare header below are both kept for 2024-12-24.
  files.files["zo-06811.jra"] = TargetHeader(race, "2024-12-24") + "odds";
  files.files["uo-06811.jra"] = TargetHeader(race, "2024-12-24");
  files.files["zo-06812.jra"] = TargetHeader(race, "2024-12-23");
  // Same day and month, another year: still another day.
  files.files["zo-06801.jra"] = TargetHeader(race, "2023-12-24");
  // The date at the start is the run's, but a header cut short cannot be read.
  files.files["zo-06802.jra"] = TargetHeader(race, "2024-12-24").substr(0, 15);
  files.files["zo-06803.jra"] = "241224" + std::string(122, ' ');  // no odds mark
  files.files["zo-06804.jra"] = "";
  files.files["zo-06805.jra"] = TargetHeader(race, "2024-12-24");
  files.FailOnFile(MemoryFileSystem::Op::kOpenRead, "zo-06805.jra", EACCES);
  // zo-06899.jra was never created: a name without a file counts as one without a header.
  const std::vector<std::string> names = {"uo-06811.jra", "zo-06801.jra", "zo-06802.jra",
                                          "zo-06803.jra", "zo-06804.jra", "zo-06805.jra",
                                          "zo-06811.jra", "zo-06812.jra", "zo-06899.jra"};
  struct Case {
    std::vector<std::string> dates;
    std::vector<std::string> others;
  } cases[] = {
      {{"2024-12-24"},
       {"zo-06801.jra", "zo-06802.jra", "zo-06803.jra", "zo-06804.jra", "zo-06805.jra",
        "zo-06812.jra", "zo-06899.jra"}},
      {{"2024-12-23", "2024-12-24"},
       {"zo-06801.jra", "zo-06802.jra", "zo-06803.jra", "zo-06804.jra", "zo-06805.jra",
        "zo-06899.jra"}},
      {{"2024-12-25"}, names},
  };
  // With both dates given, zo-06812.jra drops out of the list as well; with a date that no file
  // has, all the names come back in the order given.
  for (const Case& c : cases) {
    // Set before each call, so that every case meets the file that cannot be opened. It is listed
    // each time, although its header holds 2024-12-24.
    files.FailOnFile(MemoryFileSystem::Op::kOpenRead, "zo-06805.jra", EACCES);
    EXPECT_EQ(OtherDayTargetFiles(files, names, c.dates), c.others)
        << testing::PrintToString(c.dates);
  }
}

TEST(RemoveTargetFilesTest, RemovesTheNamesAndStopsAtTheFirstThatCannotGo) {
  MemoryFileSystem files;
  for (const char* name : {"zo-05101.jra", "uo-05101.jra", "zo-05102.jra", "nif1224.jra"}) {
    files.files[name] = "x";
  }
  RemoveTargetFiles(files, {"uo-05101.jra", "zo-05109.jra"});  // the second is gone already
  EXPECT_FALSE(files.Exists("uo-05101.jra"));
  // One sync of the folder serves the whole list, not one for each name.
  EXPECT_EQ(files.Calls(MemoryFileSystem::Op::kSyncFolder), 1);

  // Counted from here: the second removal of the next call fails, the one of zo-05102.jra.
  files.FailAt(MemoryFileSystem::Op::kRemove, 2, EACCES);
  try {
    RemoveTargetFiles(files, {"zo-05101.jra", "zo-05102.jra", "nif1224.jra"});
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.error_number(), kPermissionDenied);
    EXPECT_EQ(error.file(), "zo-05102.jra");
  }
  // What went before the failure stays removed; the file that failed and the one after it are
  // still there.
  EXPECT_FALSE(files.Exists("zo-05101.jra"));
  EXPECT_TRUE(files.Exists("zo-05102.jra"));
  EXPECT_TRUE(files.Exists("nif1224.jra"));
}

}  // namespace
}  // namespace torvik2pat
