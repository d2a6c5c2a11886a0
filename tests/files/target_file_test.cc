#include "target/target_file.h"

#include <gtest/gtest.h>

#include <string>

#include "run/file_system.h"
#include "run/run_error.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

TEST(CourseCodeTest, TheTenCoursesAndNoOther) {
  struct {
    std::string_view course;
    const char* code;
  } cases[] = {
      {kSapporo, "01"},          {kHakodate, "02"}, {kFukushima, "03"},
      {kNiigata, "04"},          {kTokyo, "05"},    {kNakayama, "06"},
      {kChukyo, "07"},           {kKyoto, "08"},    {kHanshin, "09"},
      {kKokura, "10"},           {"    ", ""},      {"", ""},
      {"\x92\x86", ""},  // half a name
      {"\x92\x86\x8E\x52 ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CourseCode(c.course), c.code) << c.code;
}

TEST(RaceNumberTextTest, TwoDigitsForWholeNumbersUpTo99) {
  struct {
    float number;
    const char* text;
  } cases[] = {
      {0, "00"},       {5, "05"},
      {9, "09"},       {10, "10"},
      {12, "12"},      {99, "99"},
      {100, "100"},    {9.4f, "09"},
      {9.5f, "10"},    {0.4f, "00"},
      {-0.4f, "00"},   {-3, "-3"},
      {-12.5f, "-13"}, {1e10f, "10000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceNumberText(c.number), c.text) << c.number;
}

class TargetFileTest : public testing::Test {
 protected:
  TargetFileTest() {
    run_.race_header.meeting = "5";
    run_.race_header.course = std::string(kNakayama);
    run_.race_header.day = "5";
    run_.race_header.race_number = 11;
  }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
};

TEST_F(TargetFileTest, NamesFromCourseDayAndRaceNumber) {
  EXPECT_EQ(MakeTargetFileName(run_, "zo-"), "zo-06511.jra");
  EXPECT_EQ(MakeTargetFileName(run_, "uo-"), "uo-06511.jra");
  run_.race_header.course = std::string(kHanshin);
  run_.race_header.day = "2";
  run_.race_header.race_number = 9;
  EXPECT_EQ(MakeTargetFileName(run_, "zo-"), "zo-09209.jra");
  run_.race_header.race_number = 0;
  EXPECT_EQ(MakeTargetFileName(run_, "uo-"), "uo-09200.jra");
  run_.race_header.course = "    ";
  EXPECT_EQ(MakeTargetFileName(run_, "zo-"), "zo-200.jra");
}

TEST_F(TargetFileTest, OpenRefusesAPathAndASecondFile) {
  for (const char* name : {"a/zo-06511.jra", "a\\zo.jra",
                           "zo-06\x01"
                           "11.jra",
                           "zo\x7F"}) {
    try {
      OpenTargetFile(run_, name);
      ADD_FAILURE() << name;
    } catch (const RunError& e) {
      EXPECT_EQ(e.error_number(), kBadFileName) << name;
    }
  }
  OpenTargetFile(run_, "zo-06511.jra");
  try {
    OpenTargetFile(run_, "uo-06511.jra");
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kFileAlreadyOpen);
  }
  run_.target.Abandon();
}

TEST_F(TargetFileTest, WrittenHeaderGoesToFileThree) {
  console_.today = "2024-12-24";
  OpenTargetFile(run_, "zo-06511.jra");
  WriteTargetHeader(run_);
  run_.target.Close();
  std::string bytes = folder_.ReadFile("zo-06511.jra");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 6), "241224");
}

RaceHeader FullHeader() {
  RaceHeader header;
  header.meeting = "5";
  header.course = std::string(kNakayama);
  header.day = "8";
  header.race_number = 11;
  header.race_name =
      "\x83\x74\x83\x46\x83\x41" + std::string(21, ' ');  // フェア + blanks: 27 bytes
  header.race_class =
      std::string(12, ' ') + "\x82\x54\x82\x4F\x82\x4F\x96\x9C\x89\xBA";  // ５００万下
  header.odds_time = "14:25\x8C\xBB\x8D\xDD";                             // 14:25現在
  return header;
}

TEST(TargetHeaderTest, FullFieldsAtTheirOffsets) {
  RaceHeader header = FullHeader();
  std::string bytes = TargetHeader(header, "2024-12-24");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 6), "241224");
  EXPECT_EQ(bytes.substr(6, 10), "TORVIKodds");
  EXPECT_EQ(bytes.substr(16, 4), kNakayama);
  EXPECT_EQ(bytes.substr(20, 1), "5");
  EXPECT_EQ(bytes.substr(21, 1), "8");
  EXPECT_EQ(bytes.substr(22, 2), "  ");
  EXPECT_EQ(bytes.substr(24, 2), "11");
  EXPECT_EQ(bytes.substr(26, 5), "01425");
  EXPECT_EQ(bytes.substr(31, 28), header.race_name + " ");
  EXPECT_EQ(bytes.substr(59, 24), header.race_class + "  ");
  EXPECT_EQ(bytes.substr(83, 45), kHeaderCaption);
  for (char c : {'\r', '\n', '\x1A'}) EXPECT_EQ(bytes.find(c), std::string::npos);
}

TEST(TargetHeaderTest, TimeFieldAndShortFields) {
  struct {
    const char* label;
    std::string odds_time;
    std::string written;  // header bytes 26-30
  } cases[] = {
      {"as of now", "10:30\x8C\xBB\x8D\xDD", "01030"},
      {"plain time", "10:30    ", "11030"},
      {"blank", std::string(9, ' '), "1    "},
      {"hour only", "10", "110  "},
      {"hour and colon", "10:3", "1103 "},
      {"empty", "", "1    "},
      {"mark anywhere", "1\x8C\xBB\x8D\xDD", "01\x8C\x8D\xDD"},
  };
  for (const auto& c : cases) {
    RaceHeader header = FullHeader();
    header.odds_time = c.odds_time;
    std::string bytes = TargetHeader(header, "2024-12-24");
    ASSERT_EQ(bytes.size(), 128u) << c.label;
    EXPECT_EQ(bytes.substr(26, 5), c.written) << c.label;
    EXPECT_EQ(bytes.substr(31, 28), header.race_name + " ") << c.label;
  }
}

TEST(TargetHeaderTest, HeaderBeforeAnyRaceKeepsItsWidth) {
  // A block before any race header line: nothing but the date and race 0.
  std::string bytes = TargetHeader(RaceHeader{}, "2024-03-05");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 16), "240305TORVIKodds");
  EXPECT_EQ(bytes.substr(16, 8), std::string(8, ' '));
  EXPECT_EQ(bytes.substr(24, 2), " 0");
  EXPECT_EQ(bytes.substr(26, 57), "1" + std::string(56, ' '));
  EXPECT_EQ(bytes.substr(83), kHeaderCaption);
}

TEST(TargetHeaderTest, RaceNumberByTwoDigitPicture) {
  RaceHeader header = FullHeader();
  header.race_number = 9;
  EXPECT_EQ(TargetHeader(header, "2024-12-24").substr(24, 2), " 9");
  header.race_number = 0;
  EXPECT_EQ(TargetHeader(header, "2024-12-24").substr(24, 2), " 0");
  header.race_number = 123;
  EXPECT_EQ(TargetHeader(header, "2024-12-24").substr(24, 2), "99");
}

TEST(TargetHeaderTest, FullLengthClassFillsItsField) {
  RaceHeader header = FullHeader();
  header.race_class = std::string(20, 'c') + "\x96\x9C\x89\xBA";
  std::string bytes = TargetHeader(header, "2024-12-24");
  EXPECT_EQ(bytes.substr(59, 24), header.race_class);
  EXPECT_EQ(bytes.substr(83, 45), kHeaderCaption);
}

}  // namespace
}  // namespace torvik2pat
