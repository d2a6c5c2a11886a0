// The conversion on its own: source bytes in, target files out in a folder
// in memory, and what it tells its watcher on the way.
#include "convert/convert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/layout.h"
#include "support/golden_day.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

using race_source::Concat;
using race_source::ConversionTest;
using race_source::CrLf;
using race_source::MarkerLine;
using race_source::NakayamaRace;
using race_source::RaceLines;
using race_source::RaceOptions;
using testing::ElementsAre;
using testing::StartsWith;

// Returned by value, so each caller owns its copy: the LF-only test below erases bytes from it
// without touching the other tests.
std::string SampleDay() { return ReadWholeFile(SampleDayPath()); }

// Compares the folder with the golden files, naming the first byte that
// differs.
void ExpectGoldenFiles(const std::map<std::string, std::string>& written) {
  // An ASSERT here returns only from this helper, so the calling test still runs its own checks
  // afterwards.
  const std::map<std::string, std::string> golden = GoldenDayFiles();
  // Without this count, an empty golden set and an empty folder would compare equal and the test
  // would pass on nothing.
  ASSERT_EQ(golden.size(), 72u);
  std::vector<std::string> written_names, golden_names;
  for (const auto& [name, bytes] : written) written_names.push_back(name);
  for (const auto& [name, bytes] : golden) golden_names.push_back(name);
  // Both maps iterate in name order, so the lists compare directly. Equal lists also mean that
  // written.at(name) below finds every golden name instead of throwing.
  ASSERT_EQ(written_names, golden_names);
  for (const auto& [name, expected] : golden) {
    const std::string& bytes = written.at(name);
    // The sizes must match before std::mismatch runs: it is given no end for the expected bytes
    // and would read past them if the written file were longer.
    ASSERT_EQ(bytes.size(), expected.size()) << name;
    const auto differ = std::mismatch(bytes.begin(), bytes.end(), expected.begin());
    EXPECT_TRUE(differ.first == bytes.end())
        << name << " differs at byte " << (differ.first - bytes.begin());
  }
}

// The header's race name field.
std::string RaceNameField(const std::string& file) {
  // The field comes back with its padding, so callers compare it with a name filled up with
  // spaces. A file shorter than the field's offset makes substr throw.
  return file.substr(header_layout::kRaceName.offset, header_layout::kRaceName.width);
}

using ConvertTest = ConversionTest;

TEST_F(ConvertTest, SampleDayGivesTheGoldenFiles) {
  const std::string day = SampleDay();
  ASSERT_FALSE(day.empty());
  const ConversionSummary summary = Convert(day);
  ExpectGoldenFiles(files_.files);
  // Each of the 36 races has one block and gives a "zo-" and a "uo-" file: 36 * 2 = 72.
  EXPECT_EQ(summary.races, 36);
  EXPECT_EQ(summary.blocks, 36);
  EXPECT_EQ(summary.files, 72);
  EXPECT_EQ(summary.warnings, 0);
  EXPECT_TRUE(events_.warnings.empty());
  EXPECT_EQ(files_.OpenDescriptors(), 0u);
}

TEST_F(ConvertTest, LfOnlyDayConvertsLikeItsCrLfTwin) {
  std::string day = SampleDay();
  // Makes sure there is something to erase; a sample without CR LF would turn this into a repeat
  // of the golden test.
  ASSERT_NE(day.find("\r\n"), std::string::npos);
  std::erase(day, '\r');
  const ConversionSummary summary = Convert(day);
  ExpectGoldenFiles(files_.files);
  EXPECT_EQ(summary.files, 72);
  EXPECT_EQ(summary.warnings, 0);
}

// The list is exact, so an extra, missing or swapped step fails. Race 10 has its "zo-" file
// completed before its quinella block is announced; race 11 has no quinella block and therefore
// ends after its "zo-" file.
TEST_F(ConvertTest, StepsOfEachRaceInOrder) {
  Convert(CrLf(
      Concat({RaceLines(NakayamaRace("10")), RaceLines(NakayamaRace("11"), {.quinella = false})})));
  EXPECT_THAT(events_.steps, ElementsAre("race 10",                      //
                                         "opening [zo] zo-06810.jra",    //
                                         "completed [zo] zo-06810.jra",  //
                                         "quinella block",               //
                                         "opened [uo] uo-06810.jra",     //
                                         "completed [uo] uo-06810.jra",  //
                                         "race 11",                      //
                                         "opening [zo] zo-06811.jra",    //
                                         "completed [zo] zo-06811.jra"));
  // The names come in alphabetical order, not in the order of writing, so the "uo-" file stands
  // first.
  EXPECT_THAT(Names(), ElementsAre("uo-06810.jra", "zo-06810.jra", "zo-06811.jra"));
  EXPECT_EQ(files_.files["zo-06810.jra"].size(), 711u);
  EXPECT_EQ(files_.files["uo-06810.jra"].size(), 1062u);
}

TEST_F(ConvertTest, SummaryCountsRacesBlocksFilesAndWarnings) {
  RaceHeaderFields no_code = NakayamaRace("11");
  // Without a course code the file name loses the "06" that the other races carry: race 11 becomes
  // zo-811.jra instead of zo-06811.jra.
  no_code.course = "ABCD";
  const ConversionSummary summary = Convert(CrLf(Concat({
      {"TORVIK odds  2024/12/24"},
      // A block before any race header: one block, one file, one warning.
      race_source::BlockLines({.quinella = false}),
      // A race without a block.
      {MakeRaceHeaderLine(NakayamaRace(" 9"))},
      RaceLines(NakayamaRace("10")),
      // A course without a code: one warning.
      RaceLines(no_code, {.quinella = false}),
  })));
  // Races count header lines (9, 10 and 11), even the one without a block. Blocks are the
  // headerless one, race 10's and race 11's. Files are one for the headerless block, two for race
  // 10 and one for race 11, so 1 + 2 + 1 = 4.
  EXPECT_EQ(summary.races, 3);
  EXPECT_EQ(summary.blocks, 3);
  EXPECT_EQ(summary.files, 4);
  EXPECT_EQ(summary.warnings, 2);
  EXPECT_THAT(Names(), ElementsAre("uo-06810.jra", "zo-00.jra", "zo-06810.jra", "zo-811.jra"));
}

TEST_F(ConvertTest, NameWrittenTwiceWarnsAndTheLaterFileWins) {
  // The two races differ only in the race name, so they yield the same file names while their
  // contents still tell which one was written last.
  RaceHeaderFields first = NakayamaRace("11");
  first.race_name = "FIRST";
  RaceHeaderFields second = first;
  second.race_name = "SECOND";
  const std::vector<std::string> first_lines = RaceLines(first);
  const std::vector<std::string> second_lines = RaceLines(second);
  // The "zo-" file is complete at the "１番" line, the "uo-" file at the
  // "===" line.
  const int opener = 13;
  const int end = static_cast<int>(second_lines.size());
  ASSERT_EQ(second_lines[opener - 1], race_source::OpenerLine());

  struct Case {
    const char* what;
    bool two_sources;
    int line_offset;  // of the second race in its source
  } cases[] = {
      {"the same race twice in one source", false, static_cast<int>(first_lines.size())},
      {"the race in two sources", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything is new for each case, so names written in the first case cannot cause warnings in
    // the second. Within a case both conversions share one TargetFolder, which lets a name from
    // a.jra be noticed again in b.jra.
    MemoryFileSystem files;
    TargetFolder targets(files);
    FixedClock clock("2024-12-24");
    race_source::RecordingEvents events;
    auto convert = [&](const std::string& bytes, const std::string& name) {
      // A new reader for each call starts its line count afresh, which is why the offset is 0 when
      // the second race has its own source.
      SourceReader source = SourceReader::FromBytes(bytes, name);
      return ConvertSource(source, targets, clock, events);
    };
    int warnings = 0;
    if (c.two_sources) {
      warnings += convert(CrLf(first_lines), "a.jra").warnings;
      warnings += convert(CrLf(second_lines), "b.jra").warnings;
    } else {
      warnings += convert(CrLf(Concat({first_lines, second_lines})), "a.jra").warnings;
    }

    // The first race warns of nothing; the second warns once for each of its two files, whether
    // the sum comes from one conversion or two.
    EXPECT_EQ(warnings, 2);
    ASSERT_EQ(events.warnings.size(), 2u);
    EXPECT_EQ(events.warnings[0].kind, WarningKind::kNameWrittenTwice);
    EXPECT_EQ(events.warnings[0].target, "zo-06811.jra");
    // The warning carries the line at which the second race's file is complete, counted within its
    // source: 13 with two sources, the length of the first race plus 13 with one.
    EXPECT_EQ(events.warnings[0].line, c.line_offset + opener);
    EXPECT_EQ(events.warnings[1].kind, WarningKind::kNameWrittenTwice);
    EXPECT_EQ(events.warnings[1].target, "uo-06811.jra");
    EXPECT_EQ(events.warnings[1].line, c.line_offset + end);
    // The trailing space shows that the warning holds the later race with its name still padded.
    EXPECT_THAT(events.warnings[1].race.race_name, StartsWith("SECOND "));

    ASSERT_EQ(files.files.size(), 2u);
    // Six letters and 22 spaces fill the 28 bytes of the field.
    EXPECT_EQ(RaceNameField(files.files["zo-06811.jra"]), "SECOND" + std::string(22, ' '));
    EXPECT_EQ(RaceNameField(files.files["uo-06811.jra"]), "SECOND" + std::string(22, ' '));
  }
}

TEST_F(ConvertTest, FirstFileOfANameGivesNoWarning) {
  // A file of the name that the folder held before is not one this
  // conversion wrote.
  files_.files["zo-06811.jra"] = "an older file";
  Convert(CrLf(RaceLines(NakayamaRace("11"))));
  EXPECT_TRUE(events_.warnings.empty());
  // The size shows that the older file, only 13 bytes long, was replaced although no warning was
  // given.
  EXPECT_EQ(files_.files["zo-06811.jra"].size(), 711u);
}

}  // namespace
}  // namespace torvik2pat

namespace torvik2pat {
namespace {

// Whether the scan tells a source without a block that reads as UTF-8.
class Utf8Events : public ConversionEvents {
 public:
  // Counts the calls instead of setting a flag, so being told twice would fail too.
  void SourceReadsAsUtf8() override { ++told; }
  int told = 0;
};

// ASCII alone is not reported although it is valid UTF-8, a single Shift-JIS line rules the report
// out, and so does a block anywhere in the source.
TEST(SourceReadsAsUtf8Test, ToldOnlyOfASourceWithoutABlockWhoseTextIsUtf8) {
  const std::string race = CrLf(RaceLines(NakayamaRace("11")));
  struct {
    const char* what;
    std::string bytes;
    int told;
  } cases[] = {
      {"a day saved as UTF-8 with a byte order mark",
       "\xEF\xBB\xBF\xE4\xB8\xAD\xE5\xB1\xB1 5\xE5\x9B\x9E\r\n  -\xEF\xBC\x91-\r\n", 1},
      {"UTF-8 without a byte order mark", "\xE4\xB8\xAD\xE5\xB1\xB1\r\n", 1},
      {"ASCII alone", "no races today\r\n", 0},
      {"Shift-JIS without a block", "\x92\x86\x8E\x52 5\x89\xF1\r\n", 0},
      {"UTF-8 and a line of Shift-JIS", "\xE4\xB8\xAD\xE5\xB1\xB1\r\n\x92\x86\x8E\x52\r\n", 0},
      {"a race after a UTF-8 line", "\xE4\xB8\xAD\xE5\xB1\xB1\r\n" + race, 0},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    TargetFolder targets(files);
    FixedClock clock("2024-12-24");
    Utf8Events events;
    SourceReader source = SourceReader::FromBytes(c.bytes, "nif1224.jra");
    try {
      // Sources without a block end in kNoRace, while the one with a race converts normally. The
      // error is caught here so that the count below is checked in either case.
      ConvertSource(source, targets, clock, events);
    } catch (const RunError& error) {
      EXPECT_EQ(error.error_number(), kNoRace) << c.what;
    }
    EXPECT_EQ(events.told, c.told) << c.what;
  }
}

}  // namespace
}  // namespace torvik2pat
