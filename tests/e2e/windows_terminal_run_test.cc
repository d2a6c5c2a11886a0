// The Windows program's terminal run under wine, in a pseudo-terminal as a
// user's terminal emulator gives it: wine's console host turns the console
// into escape sequences, which the terminal here shows.
//
// Runs only when TORVIK2PAT_WINDOWS_EXE names the Windows program,
// TORVIK2PAT_WINE the wine that runs it and WINEPREFIX its prefix
// (tests/windows/terminal_run.sh sets them); skipped otherwise.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/title_screen_checks.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {
namespace {

// Wine may take a few seconds to start on a loaded machine, the more so
// the first time in a prefix.
constexpr std::chrono::milliseconds kWineTimeout{60000};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Notes the target files it finds in its folder, then ends with a status
// of its own.
constexpr const char* kMkbStandIn =
    "@echo off\r\n"
    "for %%f in (zo-*.jra uo-*.jra) do echo %%f>>mkb-saw.txt\r\n"
    "exit /b 7\r\n";

class WindowsTerminalRunTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TORVIK2PAT_WINDOWS_EXE", "TORVIK2PAT_WINE", "WINEPREFIX"}) {
      if (Variable(name).empty()) GTEST_SKIP() << name << " is not set: no Windows program to run";
    }
    program_ = Variable("TORVIK2PAT_WINDOWS_EXE");
    wine_ = Variable("TORVIK2PAT_WINE");
  }

  // Starts the program under wine in the folder (the test's own when none
  // is given), in a terminal of `rows` x
  // `columns` (through the console resizer, told `resizes`, when there are
  // any), and waits for the date prompt at `prompt_row`, `prompt_column`
  // (row 0: only until the program waits for a key).
  PtyTerminal& Start(int rows = 25, int columns = 80, int prompt_row = 10, int prompt_column = 25,
                     const std::vector<std::string>& resizes = {}) {
    return Start(folder_, rows, columns, prompt_row, prompt_column, resizes);
  }
  PtyTerminal& Start(const ScratchFolder& folder, int rows = 25, int columns = 80,
                     int prompt_row = 10, int prompt_column = 25,
                     const std::vector<std::string>& resizes = {}) {
    PtyOptions options;
    options.rows = rows;
    options.columns = columns;
    options.binary = wine_;
    options.arguments = {program_};
    if (!resizes.empty()) {
      // Beside the program in the build folder; the program by its path
      // on wine's drive of the root folder.
      const std::filesystem::path resizer =
          std::filesystem::path(program_).parent_path() / "torvik2pat_console_resize.exe";
      EXPECT_TRUE(std::filesystem::exists(resizer)) << resizer;
      options.arguments = {resizer.string(), "Z:" + program_};
      options.arguments.insert(options.arguments.end(), resizes.begin(), resizes.end());
    }
    terminal_ = std::make_unique<PtyTerminal>(folder.path(), std::move(options));
    PtyTerminal& t = *terminal_;
    if (prompt_row > 0) {
      EXPECT_TRUE(t.WaitForTextAt(prompt_row, prompt_column, kPrompt, kWineTimeout))
          << t.ScreenText();
    }
    // Wine's console takes the terminal's keys itself (echo off) only once
    // the program waits for one; keys typed before that the terminal would
    // echo on its own.
    EXPECT_TRUE(t.WaitFor(
        [&] {
          const std::optional<termios> modes = t.Modes();
          return modes && (modes->c_lflag & (ECHO | ICANON)) == 0;
        },
        kWineTimeout))
        << "the terminal still echoes";
    return t;
  }

  std::string program_;
  std::string wine_;
  ScratchFolder folder_;
  std::unique_ptr<PtyTerminal> terminal_;
};

// The colour of a cell whatever its intensity (the console's colours are
// the bright ones), -1 the default.
int Hue(const PtyCell& cell) { return cell.foreground < 0 ? -1 : cell.foreground % 8; }

// The title box, then Ctrl-C at the date prompt: the run ends as one
// stopped by it, nothing written and mkb not started.
TEST_F(WindowsTerminalRunTest, TitleBoxThenCtrlCAtTheDatePrompt) {
  folder_.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder_.WriteFile("mkb.cmd", kMkbStandIn);
  PtyTerminal& t = Start();
  ExpectTitleBox(t);
  for (int column : {19, 29, 49, 59}) EXPECT_EQ(Hue(t.CellAt(6, column)), kTermRed) << column;
  EXPECT_EQ(Hue(t.CellAt(6, 31)), kTermWhite);
  EXPECT_EQ(Hue(t.CellAt(14, 34)), kTermWhite);

  t.Type("12");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "12", kWineTimeout)) << t.ScreenText();
  t.Type("\x03");
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 130) << t.ScreenText();
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"mkb.cmd", "nif1224.jra"}));
}

// The screen in a console window of another size: centred in a larger one;
// in a smaller one the rows that fit, the prompt among them, and the notice
// on the last row. The typed answer shows where the prompt is.
TEST_F(WindowsTerminalRunTest, ScreenPlacedInAWindowOfAnySize) {
  struct Case {
    int rows, columns;
    int top, left;  // where the screen's row 1, column 1 shows (1-based)
    bool notice;
  };
  for (const Case& c : {Case{30, 100, 3, 11, false}, Case{20, 70, 1, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PtyTerminal& t = Start(c.rows, c.columns, c.top + 9, c.left + 24);
    EXPECT_EQ(t.Text(c.top + 5, c.left + 18, 1), "┌") << t.ScreenText();
    EXPECT_EQ(t.Text(c.top + 5, c.left + 58, 1), "┐");
    EXPECT_EQ(t.Text(c.top + 13, c.left + 31, 16), std::string("─ ") + kTitle + " ─");
    EXPECT_EQ(t.Text(c.rows, 1, 37), c.notice ? kSizeNoticeInAscii : std::string(37, ' '));
    t.Type("12");
    EXPECT_TRUE(t.WaitForTextAt(c.top + 9, c.left + 24, std::string(kPrompt) + "12", kWineTimeout))
        << t.ScreenText();
    t.Type("\x03");
    EXPECT_EQ(t.WaitForExit(kWineTimeout), 130) << t.ScreenText();
  }
}

// The window resized while the program waits for a key (by the console's
// own calls: wine's console does not follow the terminal's size): the
// screen is drawn again at once for the new size, the typed answer kept.
TEST_F(WindowsTerminalRunTest, ResizedWindowDrawnAgainAtOnce) {
  PtyTerminal& t = Start(30, 100, 12, 35, {"smaller", "70", "20", "larger", "100", "30"});
  t.Type("12");
  ASSERT_TRUE(t.WaitForTextAt(12, 35, std::string(kPrompt) + "12", kWineTimeout)) << t.ScreenText();
  // Each window in turn: the screen's box and the prompt with the answer
  // where the size puts them, the notice only in the smaller one.
  const std::string answer = std::string(kPrompt) + "12";
  folder_.WriteFile("smaller", "");
  EXPECT_TRUE(t.WaitFor(
      [&] {
        return t.Text(20, 1, 37) == kSizeNoticeInAscii && t.Text(6, 19, 1) == "┌" &&
               t.Text(10, 25, 26) == answer;
      },
      kWineTimeout))
      << t.ScreenText();
  folder_.WriteFile("larger", "");
  EXPECT_TRUE(t.WaitFor(
      [&] {
        return t.Text(20, 1, 37) == std::string(37, ' ') && t.Text(8, 29, 1) == "┌" &&
               t.Text(12, 35, 26) == answer;
      },
      kWineTimeout))
      << t.ScreenText();
  t.Type("\x03");
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 130) << t.ScreenText();
}

// In a console whose buffer holds more rows than its window (the console
// window of cmd), what it showed before the program (the commands above
// the cursor) stays in the buffer, above the screen.
TEST_F(WindowsTerminalRunTest, WhatTheConsoleShowedBeforeIsKept) {
  // Wine's console draws a window that is not at the buffer's top out of
  // place in the terminal: only the buffer is looked at.
  PtyTerminal& t = Start(25, 80, 0, 0, {"--history"});
  t.Type("\x03");
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 130) << t.ScreenText();
  EXPECT_EQ(folder_.ReadFile("history.txt"), "HISTORY");
}

// The answer 1224 converts the sample day into the expected files, the
// summary shows, and mkb takes over: it finds the files, and its status is
// the run's.
TEST_F(WindowsTerminalRunTest, ConvertsTheSampleDayAndHandsOverToMkb) {
  folder_.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder_.WriteFile("mkb.cmd", kMkbStandIn);
  const std::string day_before = TodayInHeader();
  PtyTerminal& t = Start();
  t.Type("1224");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "1224", kWineTimeout))
      << t.ScreenText();
  t.Type("\r");

  // The summary below the loading message, then mkb.
  const std::string summary = "36レース 72ファイル 09:10～15:35現在";
  ASSERT_TRUE(
      t.WaitFor([&] { return t.Text(12, 22, 39) == kLoading && t.Text(14, 22, 35) == summary; },
                kWineTimeout))
      << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 7) << t.ScreenText();
  const std::string day_after = TodayInHeader();

  const std::map<std::string, std::string> golden = GoldenDayFiles();
  ASSERT_EQ(golden.size(), 72u);
  std::vector<std::string> expected = {"mkb-saw.txt", "mkb.cmd", "nif1224.jra"};
  std::vector<std::string> targets;
  for (const auto& [name, bytes] : golden) targets.push_back(name);
  expected.insert(expected.end(), targets.begin(), targets.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder_.Names(), expected);
  // mkb ran in the folder once every target file was there.
  std::vector<std::string> seen_by_mkb;
  std::istringstream listed(folder_.ReadFile("mkb-saw.txt"));
  for (std::string line; std::getline(listed, line);) {
    if (line.ends_with('\r')) line.pop_back();
    seen_by_mkb.push_back(line);
  }
  std::sort(seen_by_mkb.begin(), seen_by_mkb.end());
  EXPECT_EQ(seen_by_mkb, targets);
  for (const auto& [name, bytes] : golden) {
    const std::string written = folder_.ReadFile(name);
    ASSERT_EQ(written.size(), bytes.size()) << name;
    // The header starts with the day of the run; the expected files were
    // made for 24 December 2024.
    if (day_before == day_after) {
      EXPECT_EQ(written.substr(0, 6), day_before) << name;
    }
    EXPECT_TRUE(written.compare(6, std::string::npos, bytes, 6) == 0) << name;
  }
}

// Windows starts a file by its extension: mkb is the first of mkb.exe,
// .com, .cmd and .bat that Windows can start. A program for DOS (the
// PC-98's MKB.EXE beside the mkb.cmd that starts its emulator) is passed
// over, as is a file without an extension; when nothing else is there,
// the error screen names it (without a permission to mend on Linux).
TEST_F(WindowsTerminalRunTest, HandOverStartsWhatWindowsCanStart) {
  // MZ and no header of a Windows program: mov ax, 4C00h; int 21h.
  const std::string dos_program = "MZ" + std::string(62, '\0') + "\xB8\x00\x4C\xCD\x21";
  struct Case {
    std::map<std::string, std::string> files;
    std::string error_detail;  // row 19 of the error screen; none: mkb.cmd ran
  };
  const Case cases[] = {
      {{{"MKB.EXE", dos_program}, {"mkb.cmd", kMkbStandIn}}, ""},
      {{{"mkb", "#!/bin/sh\n"}, {"MKB.BAT", kMkbStandIn}}, ""},
      {{{"mkb", "#!/bin/sh\n"}}, "mkb: パスまたはファイルにアクセスできません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.begin()->first + (c.error_detail.empty() ? " and a batch file" : ""));
    ScratchFolder folder;
    folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
    for (const auto& [name, bytes] : c.files) folder.WriteFile(name, bytes);
    PtyTerminal& t = Start(folder);
    t.Type("1224\r");
    if (c.error_detail.empty()) {
      EXPECT_EQ(t.WaitForExit(kWineTimeout), 7) << t.ScreenText();
      EXPECT_TRUE(std::filesystem::exists(folder.path() / "mkb-saw.txt"));
      continue;
    }
    ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt, kWineTimeout)) << t.ScreenText();
    EXPECT_EQ(t.Text(10, 28, 25), "エラーです。Error No: 75 ");
    EXPECT_TRUE(t.WaitForTextAt(19, 1, c.error_detail, kWineTimeout)) << t.ScreenText();
    t.Type("0");
    EXPECT_EQ(t.WaitForExit(kWineTimeout), 0) << t.ScreenText();
  }
}

// Once mkb has taken over, Ctrl-C is its own, as on Linux where it has
// replaced the program: the run waits for it and ends with its status.
TEST_F(WindowsTerminalRunTest, CtrlCWhileMkbRunsIsMkbs) {
  folder_.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  const std::filesystem::path stand_in =
      std::filesystem::path(program_).parent_path() / "torvik2pat_mkb_standin.exe";
  ASSERT_TRUE(std::filesystem::exists(stand_in)) << stand_in;
  std::filesystem::copy_file(stand_in, folder_.path() / "mkb.exe");
  PtyTerminal& t = Start();
  t.Type("1224\r");
  const auto there = [&](const char* name) {
    return [&, name] { return std::filesystem::exists(folder_.path() / name); };
  };
  ASSERT_TRUE(t.WaitFor(there("mkb-saw.txt"), kWineTimeout)) << t.ScreenText();
  t.Type("\x03");
  ASSERT_TRUE(t.WaitFor(there("mkb-keys.txt"), kWineTimeout)) << t.ScreenText();
  folder_.WriteFile("go", "");
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 7) << t.ScreenText();
  EXPECT_EQ(folder_.ReadFile("mkb-keys.txt"), "ctrl-c\r\n");
}

// A date typed with a Japanese input method, in full-width digits, finds
// the day by its ASCII name, as on Linux (Windows takes no name of the
// Shift-JIS bytes typed).
TEST_F(WindowsTerminalRunTest, FullWidthDateFindsTheDay) {
  folder_.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder_.WriteFile("mkb.cmd", kMkbStandIn);
  PtyTerminal& t = Start();
  t.Type("１２２４");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "１２２４", kWineTimeout))
      << t.ScreenText();
  t.Type("\r");
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 7) << t.ScreenText();
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "zo-06801.jra"));
}

// A day without its odds file: the error screen, and the key 0 ends the
// run.
TEST_F(WindowsTerminalRunTest, MissingDayShowsTheErrorScreen) {
  PtyTerminal& t = Start();
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt, kWineTimeout)) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 25), kFileMissing) << t.ScreenText();
  EXPECT_EQ(Hue(t.CellAt(10, 30)), kTermRed);
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(kWineTimeout), 0) << t.ScreenText();
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace torvik2pat
