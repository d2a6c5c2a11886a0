#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "run/file_system.h"
#include "run/run_error.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

class RunDriverTest : public testing::Test {
 protected:
  int RunProgram() { return RunDriver(run_); }

  std::string Row(int row, int column, int length) {
    return console_.screen.TextAt(row, column, length);
  }
  int ColorAt(int row, int column) { return console_.screen.At(row, column).color; }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
};

const std::vector<Sound> kBannerTones = {{Sound::kTone, 2130, 0.04}, {Sound::kTone, 2130, 0.04},
                                         {Sound::kTone, 3840, 0.2},  {Sound::kTone, 2130, 0.04},
                                         {Sound::kTone, 2130, 0.04}, {Sound::kTone, 3840, 0.2}};

std::vector<Sound> ClosingTones() {
  std::vector<Sound> tones;
  for (int i = 0; i < 6; ++i) {
    tones.push_back({Sound::kTone, 2130, 0.4});
    tones.push_back({Sound::kTone, 2130, 0.4});
    tones.push_back({Sound::kTone, 3840, 0.2});
  }
  return tones;
}

TEST_F(RunDriverTest, TitleScreenAndPrompt) {
  // The script ends at the prompt: the screen is the title screen.
  EXPECT_THROW(RunProgram(), ScriptEnded);
  EXPECT_EQ(Row(14, 34, 12), kTitleText);
  EXPECT_EQ(Row(6, 31, 17), kSubtitleText);
  EXPECT_EQ(ColorAt(14, 34), kWhite);
  EXPECT_EQ(Row(10, 25, 24), kDatePrompt);

  // A red box, its top and bottom edges broken behind the two titles.
  const ScreenModel& s = console_.screen;
  EXPECT_EQ(s.LineSidesAt(6, 19), kRight | kDown);
  EXPECT_EQ(s.LineSidesAt(6, 59), kLeft | kDown);
  EXPECT_EQ(s.LineSidesAt(14, 19), kRight | kUp);
  EXPECT_EQ(s.LineSidesAt(14, 59), kLeft | kUp);
  EXPECT_EQ(s.LineSidesAt(10, 19), kUp | kDown);
  EXPECT_EQ(s.LineSidesAt(10, 59), kUp | kDown);
  EXPECT_EQ(s.LineColorAt(10, 19), kRed);
  EXPECT_EQ(s.LineSidesAt(6, 25), kLeft | kRight);
  EXPECT_EQ(s.LineSidesAt(14, 25), kLeft | kRight);
  for (int column = 30; column <= 48; ++column)
    EXPECT_EQ(s.LineSidesAt(6, column), kNoLine) << column;
  for (int column = 33; column <= 46; ++column)
    EXPECT_EQ(s.LineSidesAt(14, column), kNoLine) << column;
  EXPECT_EQ(s.LineSidesAt(5, 30), kNoLine);
  EXPECT_EQ(s.LineSidesAt(10, 30), kNoLine);
}

TEST_F(RunDriverTest, EmptyAnswerMeansTodayTypedAnswerIsUsedAsIs) {
  struct {
    std::string answer, file;
  } cases[] = {{"", "nif0305.jra"}, {"1224", "nif1224.jra"}, {"12", "nif12.jra"}};
  for (const auto& c : cases) {
    console_.answers = {c.answer};
    folder_.WriteFile(c.file, "");
    console_.programs_started.clear();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(run_.source_file_name, c.file);
    EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"}) << c.file;
  }
}

TEST_F(RunDriverTest, RacesAreAnnouncedAndTheRunHandsOver) {
  RaceHeaderFields tokyo = TokyoRace11();
  RaceHeaderFields sapporo = tokyo;
  sapporo.course = kSapporo;
  sapporo.race_number = " 9";
  folder_.WriteFile("nif1224.jra", Lines({"filler line", MakeRaceHeaderLine(tokyo), "",
                                          MakeRaceHeaderLine(sapporo), "last"}));
  console_.answers = {"1224"};

  // Stop at the hand-over to look at the last banner before the screen clears.
  console_.programs.clear();
  console_.keys = {"0"};
  EXPECT_EQ(RunProgram(), 0);

  std::vector<Sound> expected = kBannerTones;
  expected.insert(expected.end(), kBannerTones.begin(), kBannerTones.end());
  for (const Sound& s : ClosingTones()) expected.push_back(s);
  for (int i = 0; i < 11; ++i) expected.push_back({Sound::kBeep});
  EXPECT_EQ(console_.sounds, expected);
}

TEST_F(RunDriverTest, BannerScreen) {
  RaceHeaderFields tokyo = TokyoRace11();
  // The run stops with error 62 in the block; the screen as the error found it
  // shows the banner.
  folder_.WriteFile("nif1224.jra", Lines({MakeRaceHeaderLine(tokyo) + "-\x82\x50-"}));
  console_.answers = {"1224"};
  EXPECT_THROW(RunProgram(), ScriptEnded);
  ASSERT_EQ(console_.screens_at_error.size(), 1u);
  EXPECT_NE(Row(10, 28, 30).find("Error No: 62 "), std::string::npos);
  console_.screen = console_.screens_at_error[0];

  // 「第3回東京5日目 11 R」 in yellow over the status line.
  EXPECT_EQ(Row(10, 29, 23),
            "\x81\x75\x91\xE6"
            "3\x89\xF1\x93\x8C\x8B\x9E"
            "5\x93\xFA\x96\xDA 11 R\x81\x76");
  EXPECT_EQ(ColorAt(10, 29), kYellow);
  EXPECT_EQ(ColorAt(10, 51), kYellow);
  // The banner covers the whole status line.
  EXPECT_EQ(Row(10, 25, 4), "    ");
  EXPECT_EQ(Row(10, 52, 29), std::string(29, ' '));
  EXPECT_EQ(ColorAt(14, 34), kMagenta);
  EXPECT_EQ(ColorAt(14, 39), kMagenta);
  EXPECT_EQ(ColorAt(14, 41), kWhite);  // "->" keeps its colour
  EXPECT_EQ(ColorAt(14, 43), kWhite);
}

TEST_F(RunDriverTest, FinishShowsTheLoadingMessage) {
  folder_.WriteFile("nif1224.jra", "\x1A");
  console_.answers = {"1224"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(console_.sounds, ClosingTones());
  EXPECT_EQ(Row(12, 22, 39), kLoadingMessage);
  EXPECT_EQ(console_.screen.cursor_column(), 61);
  EXPECT_EQ(Row(14, 34, 12), std::string(12, ' '));
  EXPECT_EQ(console_.screen.LineSidesAt(6, 19), kNoLine);
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

TEST_F(RunDriverTest, MissingFileScreenThenRestartThenEnd) {
  folder_.WriteFile("nif0102.jra", "");
  console_.answers = {"0101", "0102"};
  console_.keys = {"x"};
  EXPECT_EQ(RunProgram(), 0);
  // First run: the error; the key restarts; second run hands over.
  EXPECT_EQ(console_.prompts_answered, 2);
  EXPECT_EQ(console_.CountBeeps(), 11);
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

TEST_F(RunDriverTest, MissingFileScreen) {
  console_.answers = {"0101"};
  EXPECT_THROW(RunProgram(), ScriptEnded);  // waits for the key
  EXPECT_EQ(console_.CountBeeps(), 11);
  EXPECT_EQ(Row(10, 28, 25), kFileNotFoundMessage);
  EXPECT_EQ(ColorAt(10, 28), kRed + kBlinking);
  EXPECT_EQ(Row(17, 20, 40), kRestartPrompt);
  EXPECT_EQ(ColorAt(17, 20), kWhite + kBlinking);
  EXPECT_EQ(Row(12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Row(16, 1, 80), std::string(80, ' '));
  EXPECT_FALSE(run_.source.is_open());
}

TEST_F(RunDriverTest, KeysOnTheErrorScreen) {
  struct {
    std::string key;
    int expected_prompts;
  } cases[] = {{"0", 1}, {"\x82", 2}, {"1", 2}, {" ", 2}};
  for (const auto& c : cases) {
    TestConsole console;
    torvik2pat::Run run(console, files_);
    console.answers = {"0101", "0101"};
    console.keys = {c.key, "0"};
    EXPECT_EQ(RunDriver(run), 0);
    EXPECT_EQ(console.prompts_answered, c.expected_prompts) << c.key;
    // "0" leaves a clear screen behind.
    EXPECT_EQ(console.screen.RowText(17), std::string(80, ' '));
  }
}

TEST_F(RunDriverTest, OtherErrorsShowTheirNumber) {
  // A folder where the odds file should be: error 75.
  std::filesystem::create_directory(folder_.path() / "nif1224.jra");
  console_.answers = {"1224"};
  EXPECT_THROW(RunProgram(), ScriptEnded);
  EXPECT_EQ(Row(10, 28, 25), std::string(kErrorMessage) + " 75 ");
  EXPECT_EQ(ColorAt(10, 28), kCyan + kBlinking);
  EXPECT_EQ(console_.CountBeeps(), 11);
}

TEST_F(RunDriverTest, BadFileNamesAreErrorSixtyFour) {
  for (const char* answer : {"../x", "a/b", "a\\b", "\x1B", "\x7F"}) {
    TestConsole console;
    torvik2pat::Run run(console, files_);
    console.answers = {answer};
    EXPECT_THROW(RunDriver(run), ScriptEnded);
    EXPECT_NE(console.screen.TextAt(10, 28, 30).find("Error No: 64 "), std::string::npos) << answer;
  }
}

TEST_F(RunDriverTest, MissingMkbIsFileNotFoundAfterTheLoadingMessage) {
  folder_.WriteFile("nif1224.jra", "");
  console_.answers = {"1224"};
  console_.programs.clear();
  EXPECT_THROW(RunProgram(), ScriptEnded);
  EXPECT_EQ(Row(12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Row(10, 28, 25), kFileNotFoundMessage);
}

TEST_F(RunDriverTest, ShortRaceHeaderLineIsNoError) {
  // 49 bytes with its first "Ｒ" at byte 18: a one-byte class, no suffix.
  std::string line = MakeRaceHeaderLine({}).substr(0, 49);
  folder_.WriteFile("nif1224.jra", Lines({line}));
  console_.answers = {"1224"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(run_.race_header.race_class, " ");
  EXPECT_EQ(console_.CountBeeps(), 0);
}

TEST_F(RunDriverTest, RestartKeepsTheRunData) {
  RaceHeaderFields f;
  f.race_name = "Kept";
  folder_.WriteFile("nif1224.jra", Lines({MakeRaceHeaderLine(f)}) + "-\x82\x50-");
  console_.answers = {"1224", "0101"};
  console_.keys = {"r"};
  EXPECT_THROW(RunProgram(), ScriptEnded);
  // Error 62 in the block, restart, error 53: the race header stays.
  EXPECT_EQ(run_.race_header.race_name.substr(0, 4), "Kept");
  EXPECT_EQ(run_.source_line, "-\x82\x50-");
  EXPECT_EQ(Row(10, 28, 25), kFileNotFoundMessage);
  EXPECT_EQ(console_.CountBeeps(), 22);
}

}  // namespace
}  // namespace torvik2pat
