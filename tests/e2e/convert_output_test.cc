// What `torvik2pat convert` prints besides the target files: bytes of the
// source that would drive a terminal, the JSON Lines for scripts, and the
// target files of the folder that the run did not write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/binary_run.h"
#include "support/golden_day.h"
#include "support/json_value.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;

// Each test gets a fixture object of its own and so a folder of its own. The tests hand the
// program bare names such as "a.jra", which relies on the scratch folder being the working
// directory while it lives.
class ConvertOutputTest : public testing::Test {
 protected:
  // Takes whatever entries the folder holds, subfolders included, so a folder named like a target
  // file shows up here too.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order. After sorting by bytes, upper case comes before
    // lower case, which the lists expected below follow.
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder folder_;
};

// One run over three sources: the first converts with a warning, the second fails on its file name
// and the third does not exist. Status 1 comes from the two failures, not from the warning.
TEST_F(ConvertOutputTest, ControlBytesOfSourcesAndPathsAreEscaped) {
  RaceHeaderFields clearing = NakayamaRace("11");
  clearing.course = "\x1B[2J";  // clears the screen
  clearing.meeting = "\x07";    // rings the bell
  folder_.WriteFile("a.jra", CrLf(RaceLines(clearing)));
  // The course keeps its code here, so the name is built as "zo-06", the raw escape byte as day,
  // then "12". That byte makes it a bad file name, and the race is listed with no files.
  RaceHeaderFields escape_day = NakayamaRace("12");
  escape_day.day = "\x1B";
  folder_.WriteFile("b.jra", CrLf(RaceLines(escape_day)));

  const BinaryRun run =
      RunBinary({"convert", "--date", "2024-12-24", "a.jra", "b.jra", "no\x1B]0;x\x07.jra"});
  EXPECT_EQ(run.status, 1);
  // Names are made of course code, day and race: 06, 8 and 11 would give 06811, and without the
  // code only 811 is left. The literal is split before "12R" because a hex escape takes in every
  // hex digit that follows, so the 1 and 2 would join \xB1.
  EXPECT_EQ(run.out,
            "\\x1B[2J11R TEST STAKES (meeting \\x07, day 8): zo-811.jra uo-811.jra\n"
            "a.jra: 1 race, 2 files, 14:25 final odds, 1 warning\n"
            "\xE4\xB8\xAD\xE5\xB1\xB1"
            "12R TEST STAKES (meeting 5, day \\x1B): no files\n");
  // The path given on the command line is escaped like the bytes from inside the sources. The
  // bracketed end is the system's text, so it is taken from strerror and not spelled out.
  EXPECT_EQ(run.err,
            "torvik2pat: a.jra:1: warning: the course \"\\x1B[2J\" of \\x1B[2J meeting \\x07 day 8 "
            "race 11 has no course code; its files are named without one\n"
            "torvik2pat: b.jra: error 64: bad file name (zo-06\\x1B12.jra)\n"
            "torvik2pat: no\\x1B]0;x\\x07.jra: error 53: file not found (" +
                std::string(std::strerror(ENOENT)) + ")\n");
}

// Every line of `out` is one JSON object; their texts in order.
std::vector<JsonValue> JsonLines(const std::string& out) {
  std::vector<JsonValue> values;
  for (const std::string& line : Lines(out)) {
    const std::optional<JsonValue> value = JsonReader::Parse(line);
    // EXPECT and not ASSERT, as ASSERT can only be used in a function returning void. A line that
    // does not parse is left out, so the size the caller checks comes out short as well.
    EXPECT_TRUE(value.has_value()) << line;
    if (value) values.push_back(*value);
  }
  return values;
}

// Four sources, one for each way to end: converted, not found, cut off in the middle, and read
// without finding a race. The run goes on after each failure, so the lines come in the order of
// the arguments.
TEST_F(ConvertOutputTest, JsonTellsEachRaceAndHowEachSourceEnded) {
  folder_.WriteFile("day.jra", CrLf(RaceLines(NakayamaRace("11"))));
  std::vector<std::string> cut = RaceLines(NakayamaRace("12"));
  cut.resize(6);  // inside the bracket block
  folder_.WriteFile("cut.jra", CrLf(cut));
  folder_.WriteFile("empty.jra", CrLf({"no races today"}));

  const BinaryRun run = RunBinary({"convert", "--json", "--date", "2024-12-24", "day.jra",
                                   "missing.jra", "cut.jra", "empty.jra"});
  EXPECT_EQ(run.status, 1);
  // Compared as one text, which fixes the order of the keys too. An error of null means the source
  // converted; 0 with a message means it was read but held no race; other numbers are the error
  // numbers also said on stderr.
  EXPECT_EQ(
      run.out,
      "{\"race\":\"06811\",\"header\":{\"date\":\"241224\",\"course\":\"\xE4\xB8\xAD\xE5\xB1\xB1\","
      "\"meeting\":\"5\",\"day\":\"8\",\"race\":11,\"odds_now\":false,\"hour\":\"14\","
      "\"minute\":\"25\",\"race_name\":\"TEST "
      "STAKES\",\"race_class\":\"OPEN\",\"date_iso\":\"2024-12-24\",\"course_code\":\"06\",\"odds_"
      "time\":\"14:25\"},"
      "\"files\":[\"zo-06811.jra\",\"uo-06811.jra\"]}\n"
      "{\"source\":\"day.jra\",\"races\":1,\"files\":2,\"warnings\":0,\"error\":null,"
      "\"line\":null,\"message\":null,\"other_files\":0}\n"
      "{\"source\":\"missing.jra\",\"races\":0,\"files\":0,\"warnings\":0,\"error\":53,"
      "\"line\":null,\"message\":\"file not found\",\"other_files\":0}\n"
      "{\"race\":\"06812\",\"header\":{\"date\":\"241224\",\"course\":\"\xE4\xB8\xAD\xE5\xB1\xB1\","
      "\"meeting\":\"5\",\"day\":\"8\",\"race\":12,\"odds_now\":false,\"hour\":\"14\","
      "\"minute\":\"25\",\"race_name\":\"TEST "
      "STAKES\",\"race_class\":\"OPEN\",\"date_iso\":\"2024-12-24\",\"course_code\":\"06\",\"odds_"
      "time\":\"14:25\"},"
      "\"files\":[]}\n"
      "{\"source\":\"cut.jra\",\"races\":1,\"files\":0,\"warnings\":0,\"error\":62,"
      "\"line\":6,\"message\":\"the file ends inside a block\",\"other_files\":0}\n"
      "{\"source\":\"empty.jra\",\"races\":0,\"files\":0,\"warnings\":0,\"error\":0,"
      "\"line\":null,\"message\":\"no race in this file\",\"other_files\":0}\n");
  // Two races and four sources: missing.jra and empty.jra have no race line of their own.
  EXPECT_EQ(JsonLines(run.out).size(), 6u);
  // The errors are said on stderr as without --json.
  EXPECT_THAT(Lines(run.err),
              testing::ElementsAre(testing::StartsWith("torvik2pat: missing.jra: error 53: "),
                                   testing::StartsWith("torvik2pat: cut.jra:6: error 62: "),
                                   "torvik2pat: empty.jra: no race in this file"));
}

TEST_F(ConvertOutputTest, ADaySavedAsUtf8SaysSoWithItsNoRace) {
  // The sample day as an editor saves it in UTF-8.
  const std::string sjis = ReadWholeFile(SampleDayPath());
  // iconv_open takes the target encoding first and the source encoding second.
  const iconv_t cd = ::iconv_open("UTF-8", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // A two-byte character becomes three bytes and ASCII stays at one, so twice the size leaves room
  // for such text. Were it too small, iconv would return -1 and the ASSERT below would stop the
  // test.
  std::string utf8(sjis.size() * 2, '\0');
  // iconv wants a pointer to non-const input though it only moves the pointer along and leaves the
  // bytes alone.
  char* from = const_cast<char*>(sjis.data());
  char* to = utf8.data();
  size_t from_left = sjis.size() - 1;  // without its Ctrl-Z
  size_t to_left = utf8.size();
  ASSERT_NE(::iconv(cd, &from, &from_left, &to, &to_left), static_cast<size_t>(-1));
  ::iconv_close(cd);
  // to_left is what iconv did not use: with 1000 bytes reserved and 300 left, 700 are kept.
  // Without this the file would end in zero bytes.
  utf8.resize(utf8.size() - to_left);
  folder_.WriteFile("nif1224.jra", utf8);

  const BinaryRun text = RunBinary({"convert", "nif1224.jra"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.err,
            "torvik2pat: nif1224.jra: no race in this file (the file seems to be saved as UTF-8; "
            "save it as Shift-JIS)\n");
  // The hint about the encoding is part of the message, so scripts get it too, with the same error
  // 0 and null line as for any source without a race.
  const BinaryRun json = RunBinary({"convert", "--json", "nif1224.jra"});
  EXPECT_EQ(json.out,
            "{\"source\":\"nif1224.jra\",\"races\":0,\"files\":0,\"warnings\":0,\"error\":0,"
            "\"line\":null,\"message\":\"no race in this file (the file seems to be saved as "
            "UTF-8; save it as Shift-JIS)\",\"other_files\":0}\n");
  // Neither run left a target file behind.
  EXPECT_EQ(Names(), std::vector<std::string>{"nif1224.jra"});
}

TEST_F(ConvertOutputTest, OtherTargetFilesCountedAndPrunedOnlyWhenEverySourceConverted) {
  folder_.WriteFile("day.jra", CrLf(RaceLines(NakayamaRace("11"))));
  // Only the first three count as target files. The others differ in one point each: no digits,
  // upper case, a further suffix.
  for (const char* name : {"zo-05101.jra", "uo-05101.jra", "zo-06812.jra", "zo-notes.jra",
                           "ZO-05101.JRA", "zo-05101.jra.bak"}) {
    folder_.WriteFile(name, "older");
  }
  // A folder with a target file's name must be neither counted nor removed.
  std::filesystem::create_directory(folder_.path() / "uo-05102.jra");

  const BinaryRun counted = RunBinary({"convert", "--date", "2024-12-24", "day.jra"});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_THAT(Lines(counted.out),
              testing::Contains("day.jra: 1 race, 2 files, 14:25 final odds, 0 warnings; 3 other "
                                "target files in the folder"));

  // A source that failed: nothing goes.
  const BinaryRun failed =
      RunBinary({"convert", "--prune", "--date", "2024-12-24", "day.jra", "missing.jra"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(
      Lines(failed.err),
      testing::Contains("torvik2pat: .: --prune removed nothing, as a source did not convert"));
  // Still day.jra, its two target files, the six older files and the folder: ten names.
  EXPECT_EQ(Names().size(), 10u);

  const BinaryRun pruned = RunBinary({"convert", "--prune", "--date", "2024-12-24", "day.jra"});
  EXPECT_EQ(pruned.status, 0) << pruned.err;
  EXPECT_EQ(pruned.err, "");
  EXPECT_THAT(Lines(pruned.out), testing::Contains(".: 3 other target files removed"));
  // Ten names less the three removed. The three near misses, the folder and the files just written
  // stay.
  EXPECT_THAT(Names(),
              testing::ElementsAre("ZO-05101.JRA", "day.jra", "uo-05102.jra", "uo-06811.jra",
                                   "zo-05101.jra.bak", "zo-06811.jra", "zo-notes.jra"));

  // Nothing is left to remove, yet the folder line is still printed, with an empty list and after
  // the lines of the sources.
  const BinaryRun json =
      RunBinary({"convert", "--json", "--prune", "--date", "2024-12-24", "day.jra"});
  EXPECT_EQ(Lines(json.out).back(), "{\"folder\":\".\",\"removed\":[]}");
}

// Output that cannot be written all (a full disk) is a failure, said once
// on stderr; the target files are still written.
TEST_F(ConvertOutputTest, AStdoutThatTakesNothingIsStatus1) {
  std::vector<std::string> races;
  for (int race = 1; race <= 60; ++race) {
    races = race_source::Concat({races, RaceLines(NakayamaRace(std::to_string(race)))});
  }
  folder_.WriteFile("day.jra", CrLf(races));
  folder_.WriteFile("one.jra", CrLf(RaceLines(NakayamaRace("70"))));
  // Run once with a working stdout: it shows that the source converts, and it makes zo-06801.jra
  // and uo-06860.jra, which the show commands below read.
  ASSERT_EQ(RunBinary({"convert", "-q", "--date", "2024-12-24", "day.jra"}).status, 0);
  const char* commands[] = {
      "convert --date 2024-12-24 day.jra",  // more than one block of lines
      "convert --json --date 2024-12-24 day.jra",
      "convert --date 2024-12-24 day.jra one.jra",
      "show zo-06801.jra",
      "show --json zo-06801.jra uo-06860.jra",
      "--help",
      "watch --help",
      "--version",
  };
  for (const char* command : commands) {
    // Writing to /dev/full fails with ENOSPC. The quotes keep the shell from splitting the
    // program's path, and stderr goes to a file that each command starts afresh.
    const std::string line =
        std::string("'") + TORVIK2PAT_BINARY + "' " + command + " >/dev/full 2>full.err";
    // system() returns a wait status, in which exit status 1 is not the number 1, so it has to be
    // unpacked first.
    EXPECT_EQ(WEXITSTATUS(std::system(line.c_str())), 1) << command;
    EXPECT_EQ(folder_.ReadFile("full.err"),
              "torvik2pat: standard output: error 61: disk full (No space left on device)\n")
        << command;
  }
  // With -q there is nothing to print, so a full stdout does no harm. A wait status of 0 means a
  // normal exit with status 0.
  EXPECT_EQ(std::system(
                ("'" + std::string(TORVIK2PAT_BINARY) + "' convert -q day.jra >/dev/full").c_str()),
            0);
}

// --prune removes only the target files of another day: a download that
// lists fewer races (cut at a race's end) keeps the files of those it left
// out. A file without a header that can be read goes too.
TEST_F(ConvertOutputTest, PruneRemovesOnlyTheFilesOfAnotherDay) {
  folder_.WriteFile("older.jra", CrLf(RaceLines(NakayamaRace("10"))));
  folder_.WriteFile(
      "day.jra",
      CrLf(race_source::Concat({RaceLines(NakayamaRace("11")), RaceLines(NakayamaRace("12"))})));
  folder_.WriteFile("cut.jra", CrLf(RaceLines(NakayamaRace("11"))));
  // Bytes too short for a header, under a name the runs below do not write.
  folder_.WriteFile("zo-06809.jra", "no header");
  // Race 10 is dated a day earlier than the others, which makes its two files those of another
  // day.
  ASSERT_EQ(RunBinary({"convert", "-q", "--date", "2024-12-23", "older.jra"}).status, 0);
  ASSERT_EQ(RunBinary({"convert", "-q", "--date", "2024-12-24", "day.jra"}).status, 0);

  const BinaryRun pruned = RunBinary({"convert", "--prune", "--date", "2024-12-24", "cut.jra"});
  EXPECT_EQ(pruned.status, 0) << pruned.err;
  // The two files of race 10 and the unreadable zo-06809.jra. Those of race 12 carry the date of
  // this run and stay, though cut.jra does not list that race.
  EXPECT_THAT(Lines(pruned.out), testing::Contains(".: 3 other target files removed"));
  EXPECT_THAT(Names(), testing::ElementsAre("cut.jra", "day.jra", "older.jra", "uo-06811.jra",
                                            "uo-06812.jra", "zo-06811.jra", "zo-06812.jra"));
}

}  // namespace
}  // namespace torvik2pat
