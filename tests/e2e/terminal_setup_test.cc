// The real program on terminals of every kind: locales without Japanese or
// without a locale at all, window sizes, resizes while converting, every
// signal that ends it, colours and blinking, and terminals that draw the box
// lines two columns wide.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/texts.h"
#include "e2e/pty_terminal.h"
#include "support/big_day.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {
namespace {

using testing::HasSubstr;

std::string Block() {
  return "  " + std::string(kBlockMarker) + "\r\n\r\n\r\n" + std::string(kCurrentMarker) + "\r\n";
}

// Race `number` of 第3回東京5日目 with one short block.
std::string Race(int number) {
  RaceHeaderFields race = TokyoRace11();
  race.race_number = (number < 10 ? " " : "") + std::to_string(number);
  return MakeRaceHeaderLine(race) + "\r\n" + Block();
}

std::string Banner(int number) {
  return std::string("「第3回東京5日目 ") + (number < 10 ? " " : "") + std::to_string(number) +
         " R」";
}

PtyOptions WithEnvironment(std::vector<std::string> environment) {
  PtyOptions options;
  options.environment = std::move(environment);
  return options;
}

class TerminalSetupTest : public testing::Test {
 protected:
  PtyTerminal& Launch(PtyOptions options = {}) {
    terminal_ = std::make_unique<PtyTerminal>(folder_.path(), std::move(options));
    return *terminal_;
  }

  // Makes a locale from the system's definitions into the scratch folder;
  // its LOCPATH, or "" when this machine cannot.
  std::string MakeLocale(const std::string& name, const char* input, const char* charmap) {
    const std::string locales = (folder_.path() / "locales").string();
    std::filesystem::create_directories(locales);
    const std::string command = std::string("localedef -i ") + input + " -f " + charmap + " '" +
                                locales + "/" + name + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? locales : "";
  }

  // Starts the run (into terminal_) on a day that comes through a pipe and
  // answers the date prompt; gives the pipe's end to write the day into, -1
  // after a failure. The folder's mkb says "MKB END".
  int LaunchOnPipedDay() {
    folder_.WriteFile("mkb", "#!/bin/sh\necho \"MKB END\"\n");
    std::filesystem::permissions(folder_.path() / "mkb", std::filesystem::perms(0755));
    const std::filesystem::path source = folder_.path() / "nif1224.jra";
    if (::mkfifo(source.c_str(), 0600) != 0) {
      ADD_FAILURE() << "mkfifo " << source;
      return -1;
    }
    PtyTerminal& t = Launch();
    if (!t.WaitForTextAt(10, 25, kPrompt)) {
      ADD_FAILURE() << t.ScreenText();
      return -1;
    }
    t.Type("1224\r");
    return ::open(source.c_str(), O_WRONLY);
  }

  static void SendPiece(int day, const std::string& text) {
    ASSERT_EQ(::write(day, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  ScratchFolder folder_;
  std::unique_ptr<PtyTerminal> terminal_;
};

// Without a usable locale the screen is UTF-8, as under C.UTF-8.
TEST_F(TerminalSetupTest, CLocaleAndMissingLocalesShowJapanese) {
  const std::vector<std::vector<std::string>> environments = {
      {"LANG=C", "LC_ALL"},
      {"LC_ALL=C"},
      {"LC_ALL=POSIX"},
      {"LANG=ja_JP.UTF-8", "LC_ALL", "LOCPATH=/nonexistent"},
  };
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(environment[0]);
    PtyTerminal& t = Launch(WithEnvironment(environment));
    ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
    EXPECT_EQ(t.Text(6, 31, 17), kSubtitle);
    EXPECT_EQ(t.Text(6, 19, 1), "┌");
    EXPECT_THAT(t.Output(), testing::Not(HasSubstr("cannot show Japanese")));
    t.Type("0101\r");
    ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
    t.Type("0");
    EXPECT_EQ(t.WaitForExit(), 0);
  }
}

TEST_F(TerminalSetupTest, LocaleWithoutJapaneseIsSaidAndTheRunGoesOn) {
  const std::string locales = MakeLocale("en_US.ISO-8859-1", "en_US", "ISO-8859-1");
  if (locales.empty()) GTEST_SKIP() << "no ISO-8859-1 locale can be made here";
  PtyTerminal& t =
      Launch(WithEnvironment({"LOCPATH=" + locales, "LANG=en_US.ISO-8859-1", "LC_ALL"}));
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(6, 19, 2), "+-");
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 49, "(End=[ 0 ])")) << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
  const std::string notice =
      "torvik2pat: the locale's character set ISO-8859-1 cannot show Japanese";
  ASSERT_THAT(t.Output(), HasSubstr(notice));
  EXPECT_LT(t.Output().find(notice), t.Output().find(kEnterCursesScreen));
}

TEST_F(TerminalSetupTest, ScreenIsCentredOrCutAroundWhatIsAsked) {
  struct Case {
    int rows, columns;
    int box_row, box_column;        // the title box's top left corner, 0: not in view
    int prompt_row, prompt_column;  // the date prompt
    int key_row, key_column;        // the error screen's key prompt
  };
  const Case cases[] = {
      {25, 80, 6, 19, 10, 25, 17, 20},
      {40, 120, 13, 39, 17, 45, 24, 40},
      {41, 121, 14, 39, 18, 45, 25, 40},
      {20, 60, 6, 19, 10, 25, 17, 20},
      // Rows 4-14 (the title box), then rows 9-19 of the error screen: the
      // key prompt and what failed.
      {12, 60, 3, 19, 7, 25, 9, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PtyOptions options;
    options.rows = c.rows;
    options.columns = c.columns;
    PtyTerminal& t = Launch(options);
    const bool small = c.rows < 25 || c.columns < 80;
    // The whole screen drawn: the notice comes last.
    auto shows = [&](int row, int column, std::string_view text) {
      return t.WaitFor([&] {
        return t.Text(row, column, c.columns).starts_with(text) &&
               t.RowText(c.rows).starts_with(kSizeNotice) == small;
      });
    };
    ASSERT_TRUE(shows(c.prompt_row, c.prompt_column, kPrompt)) << t.ScreenText();
    EXPECT_EQ(t.Text(c.box_row, c.box_column, 1), "┌") << t.ScreenText();
    t.Type("0101\r");
    ASSERT_TRUE(shows(c.key_row, c.key_column, kKeyPrompt)) << t.ScreenText();
    EXPECT_TRUE(t.CellAt(c.key_row, c.key_column).blink);
    t.Type("0");
    EXPECT_EQ(t.WaitForExit(), 0);
  }
}

TEST_F(TerminalSetupTest, ResizeWhileConvertingRedrawsAtOnce) {
  // The day arrives through a pipe, race by race, so that the run is in the
  // middle of converting while the window changes.
  const int day = LaunchOnPipedDay();
  ASSERT_GE(day, 0);
  PtyTerminal& t = *terminal_;
  auto send = [&](const std::string& text) { SendPiece(day, text); };
  // A race is drawn once the next one begins.
  send(Race(1) + Race(2));
  ASSERT_TRUE(t.WaitForTextAt(10, 29, Banner(1))) << t.ScreenText();
  t.Resize(40, 120);
  send(Race(3));
  ASSERT_TRUE(t.WaitForTextAt(17, 49, Banner(2))) << t.ScreenText();
  EXPECT_EQ(t.Text(13, 39, 1), "┌");
  EXPECT_EQ(t.Text(10, 29, 10), std::string(10, ' '));
  ::close(day);
  EXPECT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
}

// While the rest of a day is still to come through a pipe, the screen shows
// the races read so far, and a window size change is drawn at once.
TEST_F(TerminalSetupTest, WhileTheSourceWaitsEachStepShowsAndAResizeRedraws) {
  const int day = LaunchOnPipedDay();
  ASSERT_GE(day, 0);
  PtyTerminal& t = *terminal_;
  auto send = [&](const std::string& text) { SendPiece(day, text); };
  send(Race(1));
  ASSERT_TRUE(t.WaitFor([&] {
    return t.Text(10, 29, 30).starts_with(Banner(1)) && t.Text(12, 34, 12) == "zo-05501.jra";
  })) << t.ScreenText();
  t.Resize(40, 120);
  ASSERT_TRUE(t.WaitFor([&] {
    return t.Text(17, 49, 30).starts_with(Banner(1)) && t.Text(19, 54, 12) == "zo-05501.jra";
  })) << t.ScreenText();
  EXPECT_EQ(t.Text(13, 39, 1), "┌");
  send(Race(2));
  ASSERT_TRUE(t.WaitForTextAt(17, 49, Banner(2))) << t.ScreenText();
  ::close(day);
  EXPECT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
}

// Before any program writes the FIFO, its open waits: the status line shows
// meanwhile, and a window size change is drawn at once, not taken for an
// error. Also when it comes before the open has begun to wait: while the
// source of another letter case is looked for among many files.
TEST_F(TerminalSetupTest, WhileTheSourceOpenWaitsTheStatusShowsAndAResizeRedraws) {
  struct Case {
    const char* source;
    int other_files;
  };
  for (const Case& c : {Case{"nif1224.jra", 0}, Case{"NIF1224.JRA", 20000}}) {
    SCOPED_TRACE(c.source);
    ScratchFolder folder;
    folder.WriteFile("mkb", "#!/bin/sh\necho \"MKB END\"\n");
    std::filesystem::permissions(folder.path() / "mkb", std::filesystem::perms(0755));
    for (int i = 0; i < c.other_files; ++i) {
      const std::string name = (folder.path() / ("other-" + std::to_string(i))).string();
      ASSERT_GE(::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    }
    const std::filesystem::path source = folder.path() / c.source;
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    terminal_ = std::make_unique<PtyTerminal>(folder.path());
    PtyTerminal& t = *terminal_;
    ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
    t.Type("1224\r");
    ASSERT_TRUE(t.WaitForTextAt(10, 30, "TORVIKオッズ検索中!!")) << t.ScreenText();
    t.Resize(40, 120);
    ASSERT_TRUE(t.WaitForTextAt(17, 50, "TORVIKオッズ検索中!!")) << t.ScreenText();
    EXPECT_EQ(t.Text(13, 39, 1), "┌");
    const int day = ::open(source.c_str(), O_WRONLY);
    ASSERT_GE(day, 0);
    SendPiece(day, Race(1));
    ::close(day);
    EXPECT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
    EXPECT_EQ(t.WaitForExit(), 0);
  }
}

TEST_F(TerminalSetupTest, EverySignalThatEndsTheRunRestoresTheTerminal) {
  const int signals[] = {SIGPWR, SIGSTKFLT, SIGIO, SIGUSR1, SIGALRM, SIGRTMIN + 2, SIGRTMAX};
  for (int signal_number : signals) {
    SCOPED_TRACE(signal_number);
    PtyTerminal& t = Launch();
    ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
    const std::optional<termios> raw = t.Modes();
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->c_lflag & (ICANON | ECHO), 0u);
    t.Signal(signal_number);
    EXPECT_EQ(t.WaitForExit(), 128 + signal_number);
    EXPECT_THAT(t.Output(), HasSubstr(kLeaveCursesScreen));
    const std::optional<termios> after = t.Modes();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  }
}

// The names of the folder's entries with their sizes, to tell whether
// anything changes in it.
std::string FolderState(const std::filesystem::path& folder) {
  std::string state;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    state += entry.path().filename().string() + " " +
             std::to_string(entry.is_regular_file(error) ? entry.file_size(error) : 0) + "\n";
  }
  return state;
}

// A terminal that takes no output (a paused emulator, a stalled remote
// session) does not keep a stop from ending the run: the files not yet
// committed go first, the terminal gets its modes back, and the run ends
// with 128 + the signal.
TEST_F(TerminalSetupTest, StopEndsTheRunWhileTheTerminalTakesNoOutput) {
  struct Case {
    const char* name;
    int signal_number;  // 0: Ctrl-C typed
    int status;
  };
  const Case cases[] = {{"Ctrl-C", 0, 130}, {"SIGTERM", SIGTERM, 143}};
  const std::filesystem::path day = folder_.path() / "day";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(day);
    std::filesystem::create_directory(day);
    terminal_ = std::make_unique<PtyTerminal>(day);
    PtyTerminal& t = *terminal_;
    ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
    { std::ofstream(day / "nif1224.jra", std::ios::binary) << BigDay(SampleDayPath()); }
    t.Type("1224\r");
    // From now on nothing reads the terminal: the run fills what the
    // terminal holds and then waits on it, and the folder stops changing.
    std::string before = FolderState(day);
    for (int still = 0, waited = 0; still < 5 && waited < 200; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::string now = FolderState(day);
      still = now == before ? still + 1 : 0;
      before = std::move(now);
    }
    ASSERT_THAT(before, HasSubstr("zo-")) << "the run did not begin";
    ASSERT_THAT(before, testing::Not(HasSubstr("zo-09N12.jra"))) << "the run was not held up";
    if (c.signal_number == 0) {
      t.Type("\x03");
    } else {
      t.Signal(c.signal_number);
    }
    // It ends while the terminal still takes nothing (a guard against a
    // hang: a passing run ends at once).
    bool ended = false;
    for (int waited = 0; !ended && waited < 200; ++waited) {
      siginfo_t info{};
      ended = ::waitid(P_PID, t.pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(ended) << "the run waits on the terminal";
    EXPECT_EQ(t.WaitForExit(), c.status);
    for (const auto& entry : std::filesystem::directory_iterator(day)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
    const std::optional<termios> after = t.Modes();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_THAT(t.Output(), HasSubstr(kLeaveCursesScreen));
  }
}

// What whoever started the program ignored (SIGHUP under nohup, say) stays
// ignored.
TEST_F(TerminalSetupTest, SignalIgnoredFromTheStartStaysIgnored) {
  PtyOptions options;
  options.ignored_signals = {SIGUSR1};
  PtyTerminal& t = Launch(options);
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  t.Signal(SIGUSR1);
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST_F(TerminalSetupTest, EmptyNoColorKeepsColours) {
  struct Case {
    const char* setting;
    int box_colour;
  };
  const Case cases[] = {{"NO_COLOR=", kTermRed}, {"NO_COLOR=1", -1}, {"NO_COLOR", kTermRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    PtyTerminal& t = Launch(WithEnvironment({c.setting}));
    ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
    EXPECT_EQ(t.CellAt(6, 19).foreground, c.box_colour);
  }
}

TEST_F(TerminalSetupTest, NoBlankCellBlinksAfterARestart) {
  PtyTerminal& t = Launch();
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  t.Type("x");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  int blinking = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const PtyCell cell = t.CellAt(row, column);
      if (cell.text == " " && cell.blink) ++blinking;
    }
  }
  EXPECT_EQ(blinking, 0);
}

// A terminal that draws ambiguous-width characters two columns wide gets
// ASCII lines; one that does not answer the question, or too late, gets the
// usual lines. Keys typed before the answer are kept, a late
// answer is not taken as typed, and the question leaves nothing on the screen.
TEST_F(TerminalSetupTest, BoxLinesFollowHowTheTerminalDrawsThem) {
  struct Case {
    const char* name;
    CursorReports reports;
    const char* corner;
    const char* edge;
    const char* side;
    const char* bottom_corner;
    const char* term = "TERM=xterm-256color";
  };
  const Case cases[] = {
      {"wide", CursorReports::kWideAmbiguous, "+", "-", "|", "+"},
      {"no answer", CursorReports::kNone, "┌", "─", "│", "└"},
      {"narrow", CursorReports::kTrue, "┌", "─", "│", "└"},
      {"late answer", CursorReports::kLate, "┌", "─", "│", "└"},
      // A terminal description without keys of those sequences.
      {"late answer to screen", CursorReports::kLate, "┌", "─", "│", "└", "TERM=screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.cursor_reports = c.reports;
    options.environment = {c.term};
    PtyTerminal& t = Launch(options);
    t.Type("01");
    ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "01")) << t.ScreenText();
    EXPECT_EQ(t.Text(6, 19, 2), std::string(c.corner) + c.edge);
    EXPECT_EQ(t.Text(10, 19, 1), c.side);
    EXPECT_EQ(t.Text(14, 19, 1), c.bottom_corner);
    EXPECT_EQ(t.RowText(1), std::string(80, ' '));
    t.Type("01");
    ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "0101 ")) << t.ScreenText();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
    t.Type("0");
    EXPECT_EQ(t.WaitForExit(), 0);
  }
}

// An answer that comes after the title screen (a slow remote terminal) and
// says the lines are wide has the screen drawn again in ASCII lines.
TEST_F(TerminalSetupTest, LateAnswerOfWideLinesRedrawsInAscii) {
  PtyOptions options;
  options.cursor_reports = CursorReports::kLateWide;
  PtyTerminal& t = Launch(options);
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(6, 19, 2), "┌─");
  t.Type("0");
  ASSERT_TRUE(t.WaitFor([&] {
    return t.Text(6, 19, 2) == "+-" && t.Text(10, 19, 1) == "|" && t.Text(14, 19, 1) == "+" &&
           t.Text(10, 25, 30).starts_with(std::string(kPrompt) + "0 ");
  })) << t.ScreenText();
  t.Type("101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

}  // namespace
}  // namespace torvik2pat
