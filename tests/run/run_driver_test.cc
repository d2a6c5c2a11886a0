#include "run/run_driver.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "console/console.h"
#include "run/screen_texts.h"
#include "support/memory_file_system.h"
#include "support/race_source.h"
#include "support/run_checks.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

using race_source::Concat;
using race_source::CrLf;
using race_source::CurrentLine;
using race_source::MarkerLine;
using race_source::NakayamaRace;
using race_source::OpenerLine;
using race_source::QuinellaRow;
using race_source::RaceLines;
using race_source::RaceOptions;

const std::filesystem::path kSourceDir = TORVIK2PAT_SOURCE_DIR;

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

std::vector<Sound> Joined(const std::vector<std::vector<Sound>>& parts) {
  std::vector<Sound> all;
  for (const std::vector<Sound>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The closing sequence is the only one with tones of 0.4 tick.
bool PlayedClosingTones(const TestConsole& console) {
  for (const Sound& s : console.Tones()) {
    if (s.ticks == 0.4) return true;
  }
  return false;
}

// "警告1件: " (9 bytes): one warning, before the first of them
const std::string kOneWarning =
    "\x8C\x78\x8D\x90"
    "1\x8C\x8F: ";
// "レース見出しより前にブロック" (28 bytes)
const std::string kBlockBeforeRaceText =
    "\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x82\xE6\x82\xE8\x91\x4F\x82\xC9"
    "\x83\x75\x83\x8D\x83\x62\x83\x4E";

// Race 11 at 中山 (files "zo-06811.jra" and "uo-06811.jra").
std::vector<std::string> Race11(const RaceOptions& options = {}) {
  return RaceLines(NakayamaRace("11"), options);
}

// Bytes of `text` converted from Shift-JIS to UTF-8, as an editor re-saves a
// file.
std::string ResavedAsUtf8(const std::string& text) {
  iconv_t cd = ::iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(text.size() * 3, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  EXPECT_NE(::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1));
  ::iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

class RunDriverTest : public testing::Test {
 protected:
  int Run() { return RunDriver(console_, files_, clock_); }
  void WriteDay(const std::string& name, const std::vector<std::string>& lines) {
    files_.files[name] = CrLf(lines);
  }

  std::string Row(int row, int column, int length) const {
    return console_.screen.TextAt(row, column, length);
  }
  std::string Row(int row) const { return console_.screen.RowText(row); }
  int ColorAt(int row, int column) const { return console_.screen.At(row, column).color; }

  MemoryFileSystem files_;
  FolderWatchingConsole console_{files_};
  FixedClock clock_{"2024-03-05"};
};

TEST_F(RunDriverTest, TitleScreenAndPrompt) {
  // The script ends at the prompt: the screen is the title screen.
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(Row(14, 34, 12), kTitleText);
  EXPECT_EQ(Row(6, 31, 17), kSubtitleText);
  EXPECT_EQ(ColorAt(14, 34), kWhite);
  EXPECT_EQ(Row(10, 25, 24), kDatePrompt);
  // The answer, from column 49, may fill the row up to the box's right edge
  // in column 59.
  EXPECT_EQ(console_.prompt_limits, std::vector<size_t>{10});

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
  // Row 19 for an answer that is not four digits: the expected form too.
  const std::string not_found_hint =
      ": " + std::string(kNotFoundMeaning) + " " + std::string(kDateFormHintText);
  struct {
    std::string answer;
    std::string asked;   // the names looked for, as row 19 shows them
    std::string stored;  // the name the day has in the folder
    std::string said;    // after the names on row 19
    std::string row20 = "";
  } cases[] = {
      {"", "nif0305.jra", "nif0305.jra", ": " + std::string(kNotFoundMeaning)},
      {"1224", "nif1224.jra", "nif1224.jra", ": " + std::string(kNotFoundMeaning)},
      {"12", "nif12.jra", "nif12.jra", not_found_hint},
      // Copied from the original machine in upper case.
      {"1224", "nif1224.jra", "NIF1224.JRA", ": " + std::string(kNotFoundMeaning)},
      // Typed with a Japanese input method: "１２２４", "１２ａＢ". Row 19
      // names the ASCII name tried too; "１２２４" is four digits.
      {"\x82\x50\x82\x51\x82\x51\x82\x53", "nif\x82\x50\x82\x51\x82\x51\x82\x53.jra, nif1224.jra",
       "nif1224.jra", ": " + std::string(kNotFoundMeaning)},
      {"\x82\x50\x82\x51\x82\x81\x82\x61", "nif\x82\x50\x82\x51\x82\x81\x82\x61.jra, nif12aB.jra",
       "NIF12AB.JRA", ": " + std::string(kNotFoundMeaning), std::string(kDateFormHintText)},
      // A file of the name as typed comes first.
      {"\x82\x50\x82\x51\x82\x51\x82\x53", "nif\x82\x50\x82\x51\x82\x51\x82\x53.jra, nif1224.jra",
       "nif\x82\x50\x82\x51\x82\x51\x82\x53.jra", ": " + std::string(kNotFoundMeaning)}};
  // The same where the file system takes no name of Shift-JIS bytes (on
  // Windows): one typed so names no file there either.
  for (const bool ascii_names_only : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.stored + (ascii_names_only ? " (ASCII names only)" : ""));
      {
        // An empty folder: row 19 names the file looked for.
        TestConsole console;
        MemoryFileSystem files;
        files.ascii_names_only = ascii_names_only;
        console.answers = {c.answer};
        EXPECT_THROW(RunDriver(console, files, clock_), ScriptEnded);
        EXPECT_EQ(console.screen.TextAt(19, 1, 79), RowWith(1, c.asked + c.said).substr(0, 79));
        EXPECT_EQ(console.screen.RowText(20), RowWith(1, c.row20));
      }
      if (ascii_names_only && c.stored.find('\x82') != std::string::npos) continue;
      TestConsole console;
      MemoryFileSystem files;
      files.ascii_names_only = ascii_names_only;
      files.files[c.stored] = CrLf(Race11());
      console.answers = {c.answer};
      EXPECT_EQ(RunDriver(console, files, clock_), 0);
      EXPECT_EQ(console.programs_started, std::vector<std::string>{"mkb"});
      EXPECT_EQ(console.CountBeeps(), 0);
      EXPECT_EQ(files.files["zo-06811.jra"].size(), 711u);
      EXPECT_EQ(files.files["uo-06811.jra"].size(), 1062u);
    }
}

// An answer given beforehand answers the first prompt only; after the
// restart the prompt asks.
TEST_F(RunDriverTest, AnswerGivenBeforehandIsForTheFirstPromptOnly) {
  WriteDay("nif1224.jra", Race11());
  console_.answers = {"1224"};
  console_.keys = {"x"};
  EXPECT_EQ(RunDriver(console_, files_, clock_, "0101"), 0);
  // The first pass failed on nif0101.jra without asking.
  ASSERT_EQ(console_.screens_at_error.size(), 1u);
  EXPECT_EQ(console_.prompts_answered, 1);
  EXPECT_EQ(console_.prompt_limits.size(), 1u);
  EXPECT_EQ(console_.CountBeeps(), 11);
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

TEST_F(RunDriverTest, RacesAreAnnouncedAndTheRunHandsOver) {
  RaceHeaderFields tokyo = TokyoRace11();
  RaceHeaderFields sapporo = tokyo;
  sapporo.course = kSapporo;
  sapporo.race_number = " 9";
  WriteDay("nif1224.jra", Concat({{"filler line", ""},
                                  RaceLines(tokyo, {.quinella = false}),
                                  {""},
                                  RaceLines(sapporo, {.quinella = false}),
                                  {"last"}}));
  console_.answers = {"1224"};

  // mkb is missing: the error screen after the hand-over ends the sounds.
  console_.programs.clear();
  console_.keys = {"0"};
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(console_.sounds, Joined({kBannerTones, kBannerTones, ClosingTones(),
                                     std::vector<Sound>(11, Sound{Sound::kBeep})}));
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
  EXPECT_EQ(files_.files["zo-05511.jra"].size(), 711u);
  EXPECT_EQ(files_.files["zo-01509.jra"].size(), 711u);
}

TEST_F(RunDriverTest, BannerScreen) {
  // The run stops with error 62 in the block; the screen as the error found
  // it shows the banner.
  WriteDay("nif1224.jra", {MakeRaceHeaderLine(TokyoRace11()) + std::string(kBlockMarker)});
  console_.answers = {"1224"};
  EXPECT_THROW(Run(), ScriptEnded);
  ASSERT_EQ(console_.screens_at_error.size(), 1u);
  EXPECT_EQ(Row(10, 28, 25), ErrorNumberText(62));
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
  WriteDay("nif1224.jra", Race11());
  console_.answers = {"1224"};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console_.sounds, Joined({kBannerTones, ClosingTones()}));
  EXPECT_EQ(Row(12), RowWith(22, kLoadingMessage));
  EXPECT_EQ(ColorAt(12, 22), kWhite);
  EXPECT_EQ(ColorAt(12, 60), kWhite);
  EXPECT_EQ(console_.screen.cursor_row(), 12);
  EXPECT_EQ(console_.screen.cursor_column(), 61);
  // The title is gone; the summary below the message:
  // 1レース 2ファイル 14:25 最終オッズ: the race's odds are final.
  EXPECT_EQ(Row(14), RowWith(22,
                             "1\x83\x8C\x81\x5B\x83\x58 2\x83\x74\x83\x40\x83\x43\x83\x8B 14:25 "
                             "\x8D\xC5\x8F\x49\x83\x49\x83\x62\x83\x59"));
  EXPECT_EQ(ColorAt(14, 22), kWhite);
  // No other target file in the folder: row 15 stays blank.
  EXPECT_EQ(Row(15), std::string(80, ' '));
  EXPECT_EQ(console_.screen.LineSidesAt(6, 19), kNoLine);
  // No warnings: row 19 stays blank.
  EXPECT_EQ(Row(19), std::string(80, ' '));
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

TEST_F(RunDriverTest, MissingFileScreenThenRestartThenEnd) {
  WriteDay("nif0102.jra", Race11());
  console_.answers = {"0101", "0102"};
  console_.keys = {"x"};
  EXPECT_EQ(Run(), 0);
  // First run: the error; the key restarts; second run hands over.
  EXPECT_EQ(console_.prompts_answered, 2);
  EXPECT_EQ(console_.CountBeeps(), 11);
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

// The error screen of each kind of error: rows 10, 12, 16 and 17 as they
// always were, and row 19 saying what failed.
TEST_F(RunDriverTest, ErrorScreens) {
  std::vector<std::string> too_large = Race11();
  PutField(too_large[15], 4, "  9e99");  // line 16: quinella row 3
  struct Case {
    const char* label;
    std::vector<std::string> day;  // nif1224.jra; none when empty
    bool mkb;
    std::string row12_before;  // what the error screen blanks
    std::string row10;
    int row10_color;
    std::string detail;
  };
  const std::string blank(80, ' ');
  const Case cases[] = {
      {"missing source",
       {},
       true,
       blank,
       std::string(kFileNotFoundMessage),
       kRed + kBlinking,
       DetailText("nif1224.jra", 0, kNotFoundMeaning)},
      {"missing mkb", Race11(), false, RowWith(22, kLoadingMessage),
       // Row 19: the conversion is done, only mkb is missing.
       // 変換は終わりました(2ファイル)｡mkb が見つかりません
       std::string(kFileNotFoundMessage), kRed + kBlinking,
       "\x95\xCF\x8A\xB7\x82\xCD\x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD(2"
       "\x83\x74\x83\x40\x83\x43\x83\x8B)\xA1mkb \x82\xAA\x8C\xA9\x82\xC2\x82\xA9"
       "\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
      {"number too large", too_large, true, RowWith(34, "zo-06811.jra"), ErrorNumberText(6),
       kCyan + kBlinking, DetailText("nif1224.jra", 16, kOverflowMeaning, "uo-06811.jra")},
      {"block cut off", Race11({.bracket_lines = 4}), true, blank, ErrorNumberText(62),
       kCyan + kBlinking, DetailText("nif1224.jra", 6, kCutOffMeaning, "zo-06811.jra")},
      {"no race",
       {MakeRaceHeaderLine(TokyoRace11())},
       true,
       blank,
       std::string(kNoRaceMessage),
       kRed + kBlinking,
       DetailText("nif1224.jra", 0, kNoRaceMeaning)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem files;
    FolderWatchingConsole console(files);
    if (!c.day.empty()) files.files["nif1224.jra"] = CrLf(c.day);
    if (!c.mkb) console.programs.clear();
    console.answers = {"1224"};
    EXPECT_THROW(RunDriver(console, files, clock_), ScriptEnded);  // waits for the key

    const ScreenModel& s = console.screen;
    EXPECT_EQ(console.CountBeeps(), 11);
    EXPECT_EQ(console.open_at_error, std::vector<size_t>{0});
    // Row 10 holds the message and nothing else.
    EXPECT_EQ(s.RowText(10), RowWith(28, c.row10));
    EXPECT_EQ(s.At(10, 28).color, c.row10_color);
    EXPECT_EQ(s.At(10, 27 + static_cast<int>(c.row10.size())).color, c.row10_color);
    ASSERT_EQ(console.screens_at_error.size(), 1u);
    EXPECT_EQ(console.screens_at_error[0].RowText(12), c.row12_before);
    EXPECT_EQ(s.RowText(12), blank);
    EXPECT_EQ(s.RowText(16), blank);
    EXPECT_EQ(s.TextAt(17, 20, 40), kRestartPrompt);
    EXPECT_EQ(s.At(17, 20).color, kWhite + kBlinking);
    EXPECT_EQ(s.At(17, 59).color, kWhite + kBlinking);
    // Row 19 in white, not blinking, over its first 79 columns; then the
    // key prompt's colour again.
    EXPECT_EQ(s.TextAt(19, 1, 79), RowWith(1, c.detail).substr(0, 79));
    EXPECT_EQ(s.At(19, 1).color, kWhite);
    EXPECT_EQ(s.At(19, 79).color, kWhite);
    EXPECT_EQ(s.RowText(20), blank);
    EXPECT_EQ(s.color(), kWhite + kBlinking);
  }
}

// mkb that may not be executed: row 19 says how to mend it; any key runs
// the whole conversion again.
TEST_F(RunDriverTest, MkbWithoutPermissionToExecute) {
  WriteDay("nif1224.jra", Race11());
  console_.not_executable = {"mkb"};
  console_.answers = {"1224", "1224"};
  console_.keys = {"x"};
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(console_.programs_started, (std::vector<std::string>{"mkb", "mkb"}));
  EXPECT_EQ(Row(10), RowWith(28, ErrorNumberText(75)));
  // mkb に実行の許可がありません (chmod +x mkb)
  EXPECT_EQ(console_.screen.TextAt(19, 1, 79),
            RowWith(1,
                    "mkb \x82\xC9\x8E\xC0\x8D\x73\x82\xCC\x8B\x96\x89\xC2\x82\xAA\x82\xA0\x82\xE8"
                    "\x82\xDC\x82\xB9\x82\xF1 (chmod +x mkb)")
                .substr(0, 79));
  EXPECT_EQ(Row(20), std::string(80, ' '));
}

TEST_F(RunDriverTest, KeysOnTheErrorScreen) {
  struct {
    std::string key;
    int expected_prompts;
  } cases[] = {{"0", 1}, {"\x82", 2}, {"1", 2}, {" ", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TestConsole console;
    MemoryFileSystem files;
    console.answers = {"0101", "0101"};
    console.keys = {c.key, "0"};
    EXPECT_EQ(RunDriver(console, files, clock_), 0);
    EXPECT_EQ(console.prompts_answered, c.expected_prompts);
    // "0" leaves a clear screen behind.
    EXPECT_EQ(console.screen.RowText(10), std::string(80, ' '));
    EXPECT_EQ(console.screen.RowText(17), std::string(80, ' '));
    EXPECT_EQ(console.screen.RowText(19), std::string(80, ' '));
  }
}

// A scan that ends without a single block is an error: mkb would take the
// files of another day for today's.
TEST_F(RunDriverTest, DayWithoutARaceIsNoSuccess) {
  const std::string sample = ReadWholeFile(kSourceDir / "examples" / "nif1224.jra");
  ASSERT_FALSE(sample.empty());
  struct {
    const char* label;
    std::string bytes;
    int banners;  // race header lines of the file
  } cases[] = {
      {"empty file", "", 0},
      {"only Ctrl-Z", "\x1A", 0},
      {"race header lines only",
       CrLf({MakeRaceHeaderLine(TokyoRace11()), MakeRaceHeaderLine(NakayamaRace("11"))}), 2},
      {"re-saved as UTF-8", ResavedAsUtf8(sample), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem files;
    FolderWatchingConsole console(files);
    files.files["nif1224.jra"] = c.bytes;
    console.answers = {"1224"};
    EXPECT_THROW(RunDriver(console, files, clock_), ScriptEnded);
    EXPECT_EQ(console.programs_started, std::vector<std::string>{});
    std::vector<Sound> expected;
    for (int i = 0; i < c.banners; ++i) expected = Joined({expected, kBannerTones});
    expected.resize(expected.size() + 11, Sound{Sound::kBeep});
    EXPECT_EQ(console.sounds, expected);
    EXPECT_EQ(console.screen.RowText(10), RowWith(28, kNoRaceMessage));
    EXPECT_EQ(console.screen.TextAt(19, 1, 79),
              RowWith(1, DetailText("nif1224.jra", 0, kNoRaceMeaning)).substr(0, 79));
    EXPECT_EQ(console.open_at_error, std::vector<size_t>{0});
    // No target file either.
    EXPECT_EQ(files.files.size(), 1u);
  }

  // Any key starts again at the title screen, "0" ends the program.
  files_.files["nif1224.jra"] = "";
  console_.answers = {"1224", "1224"};
  console_.keys = {"x", "0"};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console_.prompts_answered, 2);
  EXPECT_EQ(console_.CountBeeps(), 22);
  EXPECT_FALSE(PlayedClosingTones(console_));
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{});
  EXPECT_EQ(Row(17), std::string(80, ' '));
}

// How the name asked for is looked up: the system's own failure, not "no
// such file".
TEST(SourceLookupTest, NamesTheFileSystemRefuses) {
  FixedClock clock("2024-03-05");
  const std::string too_long(300, '1');
  struct {
    std::string answer;
    bool folder;  // a folder has the source file's name
    int error_number;
    // Where the expected form of the answer shows (not four digits): after
    // the meaning on row 19 when it fits there, else on row 20.
    int hint_row;
  } cases[] = {{"../x", false, 64, 19}, {"a/b", false, 64, 19},  {"a\\b", false, 64, 19},
               {"\x1B", false, 64, 19}, {"\x7F", false, 64, 19}, {too_long, false, 64, 20},
               {"1224", true, 75, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 10));
    ScratchFolder folder;
    const std::string name = SourceFileName(c.answer);
    if (c.folder) std::filesystem::create_directory(folder.path() / name);
    TestConsole console;
    PosixFileSystem files;
    console.answers = {c.answer};
    EXPECT_THROW(RunDriver(console, files, clock), ScriptEnded);
    EXPECT_EQ(console.screen.RowText(10), RowWith(28, ErrorNumberText(c.error_number)));
    EXPECT_EQ(console.screen.At(10, 28).color, kCyan + kBlinking);
    EXPECT_EQ(console.CountBeeps(), 11);
    // A name too long for the row is cut ("...") so that the meaning shows.
    const std::string said = ": " + std::string(MeaningOf(c.error_number));
    const std::string shown_name =
        name.size() + said.size() > 79 ? name.substr(0, 79 - said.size() - 3) + "..." : name;
    const std::string hint(kDateFormHintText);
    EXPECT_EQ(console.screen.TextAt(19, 1, 79),
              RowWith(1, shown_name + said + (c.hint_row == 19 ? " " + hint : "")).substr(0, 79));
    EXPECT_EQ(console.screen.TextAt(20, 1, 79),
              RowWith(1, c.hint_row == 20 ? hint : "").substr(0, 79));
  }
}

TEST_F(RunDriverTest, ShortRaceHeaderLineIsNoError) {
  // 49 bytes with its first "Ｒ" at byte 18: a one-byte class, no suffix.
  std::vector<std::string> day = Race11();
  day[0] = MakeRaceHeaderLine({}).substr(0, 49);
  WriteDay("nif1224.jra", day);
  console_.answers = {"1224"};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console_.CountBeeps(), 0);
  ASSERT_EQ(files_.files["zo-06811.jra"].size(), 711u);
  // The class field of the header (bytes 59-82) holds the one blank it had.
  EXPECT_EQ(files_.files["zo-06811.jra"].substr(58, 24), std::string(24, ' '));
}

// Nothing of a failed pass reaches the files of the next one: the race
// header, the tables, the warnings.
TEST_F(RunDriverTest, RestartStartsFromFreshData) {
  // 0101: a block before any race header (zo-00.jra, a warning), then race
  // 3/東京/5/11 whose quinella block fails at row 11, its rows 1 to 10 read.
  std::vector<std::string> failing = RaceLines(TokyoRace11(), {.runners = 18});
  PutField(failing[12 + 11], 4, "  9e99");
  WriteDay("nif0101.jra",
           Concat({{MarkerLine(), race_source::BracketBlockLine(1, 8), CurrentLine()}, failing}));
  // 0102 opens with a marker line: a short block of 4 runners that fills
  // only rows 1 and 2 of the bracket grid and row 1 of the quinella grid.
  const std::vector<std::string> next = {MarkerLine(),
                                         race_source::BracketBlockLine(1, 4),
                                         race_source::BracketBlockLine(2, 4),
                                         OpenerLine(),
                                         QuinellaRow(1),
                                         race_source::EndLine()};
  WriteDay("nif0102.jra", next);
  console_.answers = {"0101", "0102"};
  console_.keys = {"x"};
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(console_.CountBeeps(), 11);
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});

  // The same day converted by a run of its own.
  MemoryFileSystem alone;
  TestConsole alone_console;
  alone.files["nif0102.jra"] = CrLf(next);
  alone_console.answers = {"0102"};
  ASSERT_EQ(RunDriver(alone_console, alone, clock_), 0);

  EXPECT_EQ(files_.files["zo-00.jra"], alone.files["zo-00.jra"]);
  EXPECT_EQ(files_.files["uo-00.jra"], alone.files["uo-00.jra"]);
  EXPECT_EQ(files_.files["zo-05511.jra"].size(), 711u);  // completed before the error
  EXPECT_FALSE(files_.files.contains("uo-05511.jra"));
  // Only the warning of the second pass: its block before any race header.
  EXPECT_EQ(console_.screen.RowText(19), RowWith(1, kOneWarning + kBlockBeforeRaceText));
}

// Each kind of warning on the loading screen: rows 19 and 20 in yellow, the
// count and the first warning, cut between words; the loading message as
// always, and a key pressed meanwhile goes to nobody else.
TEST_F(RunDriverTest, WarningsOnTheLoadingScreen) {
  RaceHeaderFields no_code = NakayamaRace("11");
  no_code.course = "XXXX";
  std::vector<std::string> too_wide = Race11();
  PutField(too_wide[2], 38, "12345");  // win odds of horse 1
  // Race 11's quinella block without "===" reads race 12's header (line 38)
  // and marker (line 39).
  const std::vector<std::string> overran =
      Concat({Race11({.end_line = false}), RaceLines(NakayamaRace("12"))});

  struct {
    const char* label;
    std::vector<std::string> day;
    std::string row19;
    std::string row20;
  } cases[] = {
      // 警告1件: レース見出しより前にブロック
      {"block before any race header", Concat({{MarkerLine(), CurrentLine()}, Race11()}),
       "\x8C\x78\x8D\x90"
       "1\x8C\x8F: \x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x82\xE6\x82\xE8"
       "\x91\x4F\x82\xC9\x83\x75\x83\x8D\x83\x62\x83\x4E",
       ""},
      // 警告1件: XXXX5回8日目11R: 競馬場コードなし
      {"course without a code", RaceLines(no_code),
       "\x8C\x78\x8D\x90"
       "1\x8C\x8F: XXXX5\x89\xF1"
       "8\x93\xFA\x96\xDA"
       "11R: \x8B\xA3\x94\x6E\x8F\xEA\x83\x52\x81\x5B\x83\x68\x82\xC8\x82\xB5",
       ""},
      // 警告1件: zo-06811.jra: 値12345は欄に収まらず"12345"
      {"value too wide", too_wide,
       "\x8C\x78\x8D\x90"
       "1\x8C\x8F: zo-06811.jra: \x92\x6C"
       "12345\x82\xCD\x97\x93\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xB8\"12345\"",
       ""},
      // 警告2件: zo-06811.jra: 2度目の書き込み｡後のファイルで置き換え
      {"name written twice", Concat({Race11(), Race11()}),
       "\x8C\x78\x8D\x90"
       "2\x8C\x8F: zo-06811.jra: 2\x93\x78\x96\xDA\x82\xCC\x8F\x91\x82\xAB\x8D\x9E"
       "\x82\xDD\xA1\x8C\xE3\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x92\x75"
       "\x82\xAB\x8A\xB7\x82\xA6",
       ""},
      // 警告1件: 中山5回8日目11R: 馬連に"==="なし｡中山5回8日目12R(38行目)、
      // ブロック(39行目)を読み越し(ファイルなし)
      {"quinella block ran over the next race", overran,
       "\x8C\x78\x8D\x90"
       "1\x8C\x8F: \x92\x86\x8E\x52"
       "5\x89\xF1"
       "8\x93\xFA\x96\xDA"
       "11R: \x94\x6E\x98\x41\x82\xC9\"===\"\x82\xC8\x82\xB5\xA1\x92\x86\x8E\x52"
       "5\x89\xF1"
       "8\x93\xFA\x96\xDA"
       "12R(38\x8D\x73\x96\xDA)\x81\x41",
       "\x83\x75\x83\x8D\x83\x62\x83\x4E(39\x8D\x73\x96\xDA)\x82\xF0\x93\xC7\x82\xDD"
       "\x89\x7A\x82\xB5(\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC8\x82\xB5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem files;
    TestConsole console;
    files.files["nif1224.jra"] = CrLf(c.day);
    console.answers = {"1224"};
    console.keys = {"x"};
    EXPECT_EQ(RunDriver(console, files, clock_), 0);
    EXPECT_EQ(console.programs_started, std::vector<std::string>{"mkb"});
    // The screen stays for 3 seconds, or until the key, which it takes.
    EXPECT_EQ(console.key_waits, std::vector<int>{3000});
    EXPECT_TRUE(console.keys.empty());
    const ScreenModel& s = console.screen;
    EXPECT_EQ(s.RowText(19), RowWith(1, c.row19));
    EXPECT_EQ(s.RowText(20), RowWith(1, c.row20));
    EXPECT_EQ(s.At(19, 1).color, kYellow);
    EXPECT_EQ(s.At(19, static_cast<int>(c.row19.size())).color, kYellow);
    if (!c.row20.empty()) {
      EXPECT_EQ(s.At(20, static_cast<int>(c.row20.size())).color, kYellow);
    }
    EXPECT_EQ(s.RowText(12), RowWith(22, kLoadingMessage));
    EXPECT_EQ(s.At(12, 22).color, kWhite);
    EXPECT_EQ(s.At(12, 60).color, kWhite);
    EXPECT_EQ(s.cursor_row(), 12);
    EXPECT_EQ(s.cursor_column(), 61);
  }
}

// The target files of older days in the folder, which mkb may take for
// today's: how many on row 15. Only names the program makes count.
TEST_F(RunDriverTest, LoadingScreenCountsTargetFilesThisRunDidNotWrite) {
  WriteDay("nif1224.jra", Race11());
  files_.files["zo-06811.jra"] = "today's, written again";
  for (const char* name : {"zo-05501.jra", "uo-05501.jra", "uo-0551.jra", "ZO-05502.jra",
                           "zo-notes.txt", ".zo-05503.jra", "uo-06812.jra"}) {
    files_.files[name] = "an older file";
  }
  console_.answers = {"1224"};
  EXPECT_EQ(Run(), 0);
  // 今回書いていない zo-/uo- ファイル 4個
  EXPECT_EQ(Row(15),
            RowWith(22,
                    "\x8D\xA1\x89\xF1\x8F\x91\x82\xA2\x82\xC4\x82\xA2\x82\xC8\x82\xA2 zo-/uo- "
                    "\x83\x74\x83\x40\x83\x43\x83\x8B 4\x8C\xC2"));
  EXPECT_EQ(Row(12), RowWith(22, kLoadingMessage));
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

// Without warnings the hand-over does not wait.
TEST_F(RunDriverTest, NoWaitWithoutWarnings) {
  WriteDay("nif1224.jra", Race11());
  console_.answers = {"1224"};
  console_.keys = {"x"};
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(console_.key_waits.empty());
  EXPECT_EQ(console_.keys.size(), 1u);
  EXPECT_EQ(console_.programs_started, std::vector<std::string>{"mkb"});
}

}  // namespace
}  // namespace torvik2pat
