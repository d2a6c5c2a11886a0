// The real program in a pseudo-terminal: what the user sees and types, the
// hand-over to mkb, the ways out and the terminal left behind.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/texts.h"
#include "e2e/binary_run.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen_checks.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {
namespace {

using testing::HasSubstr;

// Prints a marker and the target files it finds, so that the test sees the
// hand-over and the folder mkb was started in.
constexpr const char* kMkbStandIn =
    "#!/bin/sh\n"
    "echo \"MKB STAND-IN $#\"\n"
    "for f in zo-*.jra uo-*.jra; do [ -e \"$f\" ] && echo \"TARGET $f\"; done\n"
    "echo \"MKB END\"\n";

// A block of minimal content: marker line, a few lines, the line that ends
// the block.
std::string Block() {
  return std::string("  ") + std::string(kBlockMarker) + "\r\n" + "\r\n\r\n" +
         std::string(kCurrentMarker) + "\r\n";
}

// Two races: 第3回東京5日目 11R and 第1回阪神2日目 9R.
std::string TwoRaceDay() {
  RaceHeaderFields tokyo = TokyoRace11();
  tokyo.race_name = "TEST STAKES";
  tokyo.race_class = "OPEN";
  RaceHeaderFields hanshin = tokyo;
  hanshin.meeting = "1";
  hanshin.course = std::string(kHanshin);
  hanshin.day = "2";
  hanshin.race_number = " 9";
  return "header line of the day\r\n" + MakeRaceHeaderLine(tokyo) + "\r\n" + Block() +
         MakeRaceHeaderLine(hanshin) + "\r\n" + Block() + "\x1a";
}

// One race: 第3回東京5日目 11R.
std::string OneRaceDay() { return MakeRaceHeaderLine(TokyoRace11()) + "\r\n" + Block(); }

PtyOptions WithEnvironment(std::string entry) {
  PtyOptions options;
  options.environment.push_back(std::move(entry));
  return options;
}

class TerminalRunTest : public testing::Test {
 protected:
  void WriteMkb(std::filesystem::perms permissions = std::filesystem::perms(0755)) {
    folder_.WriteFile("mkb", kMkbStandIn);
    std::filesystem::permissions(folder_.path() / "mkb", permissions);
  }

  // Starts the program and waits for the date prompt.
  PtyTerminal& Start(PtyOptions options = {}) {
    terminal_ = std::make_unique<PtyTerminal>(folder_.path(), std::move(options));
    EXPECT_TRUE(terminal_->WaitForTextAt(10, 25, kPrompt)) << terminal_->ScreenText();
    return *terminal_;
  }

  ScratchFolder folder_;
  std::unique_ptr<PtyTerminal> terminal_;
};

TEST_F(TerminalRunTest, TitleBoxIsBrokenBehindTheTitles) {
  PtyTerminal& t = Start();
  ExpectTitleBox(t);
  for (int column : {19, 29, 49, 59}) EXPECT_EQ(t.CellAt(6, column).foreground, kTermRed);
  EXPECT_EQ(t.CellAt(6, 31).foreground, kTermWhite);
  EXPECT_EQ(t.CellAt(14, 34).foreground, kTermWhite);
  EXPECT_FALSE(t.CellAt(14, 34).blink);
}

TEST_F(TerminalRunTest, ConvertsTheDayAndHandsOverToMkb) {
  folder_.WriteFile("nif1224.jra", TwoRaceDay());
  WriteMkb();
  PtyTerminal& t = Start();
  t.Type("1224");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "1224"));
  t.Type("\r");

  ASSERT_TRUE(t.WaitForTextAt(10, 29, "「第3回東京5日目 11 R」")) << t.ScreenText();
  EXPECT_EQ(t.CellAt(10, 29).foreground, kTermYellow);
  EXPECT_EQ(t.CellAt(14, 34).foreground, kTermMagenta);  // "TORVIK" recoloured
  ASSERT_TRUE(t.WaitForTextAt(10, 29, "「第1回阪神2日目  9 R」")) << t.ScreenText();
  EXPECT_EQ(t.CellAt(10, 29).foreground, kTermCyan);
  ASSERT_TRUE(t.WaitForTextAt(12, 22, kLoading)) << t.ScreenText();

  ASSERT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
  // The loading message stays in view on the screen the shell had.
  EXPECT_THAT(t.ScreenText(), HasSubstr(kLoading));
  // mkb gets no arguments, and the terminal as the shell had it.
  EXPECT_THAT(t.ScreenText(), HasSubstr("MKB STAND-IN 0"));
  EXPECT_THAT(t.Output(), HasSubstr(kLeaveCursesScreen));
  EXPECT_LT(t.Output().rfind(kLeaveCursesScreen), t.Output().find("MKB STAND-IN"));
  // mkb ran in the folder and found the target files of both races.
  for (const char* name : {"zo-05511.jra", "zo-09209.jra"}) {
    EXPECT_TRUE(folder_.Exists(name)) << name;
    EXPECT_THAT(t.ScreenText(), HasSubstr(std::string("TARGET ") + name));
  }
}

TEST_F(TerminalRunTest, MissingFileErrorScreenRestartsAndEnds) {
  PtyTerminal& t = Start();
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 25), kFileMissing);
  for (int column : {30, 48}) {
    EXPECT_EQ(t.CellAt(10, column).foreground, kTermRed) << column;
    EXPECT_TRUE(t.CellAt(10, column).blink) << column;
  }
  EXPECT_EQ(t.CellAt(17, 20).foreground, kTermWhite);
  EXPECT_TRUE(t.CellAt(17, 20).blink);

  // A full-width ０ is not the key 0: the run starts again.
  t.Type("０");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  EXPECT_THAT(t.RowText(6), HasSubstr(kSubtitle));
  EXPECT_THAT(t.RowText(17), testing::Not(HasSubstr("End=")));

  // A key that Shift-JIS lacks is a key too.
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt));
  t.Type("\xE2\x82\xAC");  // €
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();

  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt));
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_THAT(t.Output(), HasSubstr(kLeaveCursesScreen));
}

TEST_F(TerminalRunTest, KeysTypedAheadAreKept) {
  // The answer, Enter and the key for the error screen arrive at once.
  terminal_ = std::make_unique<PtyTerminal>(folder_.path());
  terminal_->Type("0101\r0");
  EXPECT_EQ(terminal_->WaitForExit(), 0) << terminal_->ScreenText();
}

TEST_F(TerminalRunTest, BackspaceTakesBackWholeCharacters) {
  folder_.WriteFile("nif1224.jra", OneRaceDay());
  WriteMkb();
  PtyTerminal& t = Start();
  // "1", then a full-width ２ taken back with one Backspace, then "x" taken
  // back (é, which Shift-JIS lacks, is ignored): the answer is 1224 only if
  // both bytes of ２ went.
  t.Type("1２");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, std::string(kPrompt) + "1２"));
  t.Type("\x7f");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(10, 49, 3) == "1  "; }));
  t.Type(
      "22xé\x7f"
      "4\r");
  EXPECT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST_F(TerminalRunTest, MkbThatCannotStartIsError75) {
  folder_.WriteFile("nif1224.jra", OneRaceDay());
  WriteMkb(std::filesystem::perms(0644));
  PtyTerminal& t = Start();
  t.Type("1224\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 25), "エラーです。Error No: 75 ");
  EXPECT_EQ(t.CellAt(10, 28).foreground, kTermCyan);
  EXPECT_TRUE(t.CellAt(10, 28).blink);
  // How to mend it.
  EXPECT_TRUE(t.WaitForTextAt(19, 1, "mkb に実行の許可がありません (chmod +x mkb)"))
      << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

// A folder named mkb cannot be run either, but no permission mends it.
TEST_F(TerminalRunTest, MkbThatIsAFolderIsNoPermissionProblem) {
  folder_.WriteFile("nif1224.jra", OneRaceDay());
  std::filesystem::create_directory(folder_.path() / "mkb");
  PtyTerminal& t = Start();
  t.Type("1224\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 25), "エラーです。Error No: 75 ");
  EXPECT_TRUE(t.WaitForTextAt(19, 1, "mkb: パスまたはファイルにアクセスできません              "))
      << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

// The month and day on the command line answer the first prompt; after the
// restart the prompt waits for the user.
TEST_F(TerminalRunTest, MonthAndDayOnTheCommandLine) {
  folder_.WriteFile("nif1224.jra", OneRaceDay());
  WriteMkb();
  PtyOptions options;
  options.arguments = {"0101"};
  terminal_ = std::make_unique<PtyTerminal>(folder_.path(), std::move(options));
  PtyTerminal& t = *terminal_;
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  // Shown typed at the prompt before the search began.
  EXPECT_THAT(t.Output(), HasSubstr(std::string(kPrompt) + "0101"));
  EXPECT_TRUE(t.WaitForTextAt(19, 1, "nif0101.jra: ファイルが見つかりません")) << t.ScreenText();
  t.Type("x");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  ::usleep(300 * 1000);
  EXPECT_EQ(t.Text(10, 25, 30), std::string(kPrompt) + "      ") << t.ScreenText();
  t.Type("1224\r");
  ASSERT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST(MonthAndDayArgumentTest, OnlyFourDigits) {
  for (const char* argument : {"12", "12245", "12a4", "１２２４"}) {
    SCOPED_TRACE(argument);
    const BinaryRun run = RunBinary({argument});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err,
                HasSubstr(std::string(argument) + " is no month and day (MMDD, such as 1224)"));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(TerminalRunTest, CtrlCAndSignalsRestoreTheTerminal) {
  struct Case {
    const char* name;
    int signal_number;  // 0: Ctrl-C typed at the prompt
    int status;
  };
  const Case cases[] = {{"Ctrl-C", 0, 130},
                        {"SIGTERM", SIGTERM, 143},
                        // A crash still ends by its signal, after the restore.
                        {"SIGSEGV", SIGSEGV, 128 + SIGSEGV}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal& t = Start();
    if (c.signal_number == 0) {
      t.Type("12\x03");
    } else {
      t.Signal(c.signal_number);
    }
    EXPECT_EQ(t.WaitForExit(), c.status);
    EXPECT_THAT(t.Output(), HasSubstr(kLeaveCursesScreen));
  }
}

TEST_F(TerminalRunTest, NoColorKeepsBlinking) {
  PtyTerminal& t = Start(WithEnvironment("NO_COLOR=1"));
  EXPECT_EQ(t.Text(6, 19, 1), "┌");
  EXPECT_EQ(t.CellAt(6, 19).foreground, -1);
  EXPECT_EQ(t.CellAt(6, 31).foreground, -1);
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt));
  EXPECT_EQ(t.CellAt(10, 30).foreground, -1);
  EXPECT_TRUE(t.CellAt(10, 30).blink);
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST_F(TerminalRunTest, SmallTerminalShowsWhatFitsAndRedrawsWhenResized) {
  PtyOptions small;
  small.rows = 20;
  small.columns = 50;
  terminal_ = std::make_unique<PtyTerminal>(folder_.path(), small);
  PtyTerminal& t = *terminal_;
  ASSERT_TRUE(t.WaitForTextAt(14, 34, "TORVIK ->PA")) << t.ScreenText();
  EXPECT_EQ(t.Text(6, 19, 1), "┌");
  t.Resize(25, 80);
  ASSERT_TRUE(t.WaitForTextAt(6, 59, "┐")) << t.ScreenText();
  EXPECT_TRUE(t.WaitForTextAt(10, 25, kPrompt));
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST_F(TerminalRunTest, UnusableTerminalIsReported) {
  PtyTerminal t(folder_.path(), WithEnvironment("TERM=no-such-terminal"));
  EXPECT_EQ(t.WaitForExit(), 1);
  EXPECT_THAT(t.Output(), HasSubstr("torvik2pat: cannot use the terminal type"));
}

// What keeps the run from starting is said in the locale's language. The
// locale is made for the test, as a machine may have none.
TEST_F(TerminalRunTest, UnusableTerminalIsReportedInJapanese) {
  const std::string locales = (folder_.path() / "locales").string();
  std::filesystem::create_directory(locales);
  const std::string make_locale =
      "localedef -i ja_JP -f UTF-8 '" + locales + "/ja_JP.UTF-8' >/dev/null 2>&1";
  if (std::system(make_locale.c_str()) != 0) GTEST_SKIP() << "no ja_JP locale can be made here";
  struct {
    const char* term;  // "TERM=..." or "TERM" to remove it
    const char* said;
  } cases[] = {
      {"TERM", "torvik2pat: TERM が設定されていません"},
      {"TERM=no-such-terminal", "torvik2pat: 端末の種類 \"no-such-terminal\" は使えません"},
      {"TERM=dumb", "torvik2pat: 端末の種類 \"dumb\" はカーソルを動かせません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    PtyOptions options;
    options.environment = {c.term, "LOCPATH=" + locales, "LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8"};
    PtyTerminal t(folder_.path(), std::move(options));
    EXPECT_EQ(t.WaitForExit(), 1);
    EXPECT_THAT(t.Output(), HasSubstr(c.said));
  }
}

TEST_F(TerminalRunTest, RestartConvertsTheNextDayFromFreshData) {
  // 0101: race 第3回東京5日目 11R, its block cut off by the end of the file;
  // 0102: a block before any race header.
  folder_.WriteFile("nif0101.jra", MakeRaceHeaderLine(TokyoRace11()) + "\r\n  " +
                                       std::string(kBlockMarker) + "\r\n\r\n");
  folder_.WriteFile("nif0102.jra", Block());
  WriteMkb();
  PtyTerminal& t = Start();
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 25), "エラーです。Error No: 62 ");
  t.Type("x");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  t.Type("0102\r");

  // One warning, of this pass only: the block stands before any race header.
  ASSERT_TRUE(t.WaitForTextAt(19, 1, "警告1件: レース見出しより前にブロック")) << t.ScreenText();
  EXPECT_EQ(t.CellAt(19, 1).foreground, kTermYellow);
  ASSERT_TRUE(t.WaitForTextAt(12, 22, kLoading)) << t.ScreenText();
  ASSERT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
  // The block is named without the race of the failed pass.
  EXPECT_THAT(t.ScreenText(), HasSubstr("TARGET zo-00.jra"));
  EXPECT_EQ(folder_.ReadFile("zo-00.jra").size(), 711u);
  EXPECT_FALSE(folder_.Exists("zo-05511.jra"));
}

TEST_F(TerminalRunTest, DayWithoutARaceDoesNotHandOver) {
  // A race header line and no block.
  folder_.WriteFile("nif1224.jra", MakeRaceHeaderLine(TokyoRace11()) + "\r\n");
  WriteMkb();
  PtyTerminal& t = Start();
  t.Type("1224\r");
  ASSERT_TRUE(t.WaitForTextAt(19, 1, "nif1224.jra: このファイルにはレースが有りません"))
      << t.ScreenText();
  // The message alone on row 10 inside the box: nothing of the race banner
  // beside it.
  EXPECT_EQ(t.Text(10, 20, 39),
            std::string(8, ' ') + "  レースが有りません｡  " + std::string(8, ' '));
  for (int column : {30, 48}) {
    EXPECT_EQ(t.CellAt(10, column).foreground, kTermRed) << column;
    EXPECT_TRUE(t.CellAt(10, column).blink) << column;
  }
  EXPECT_EQ(t.Text(17, 20, 40), kKeyPrompt);
  EXPECT_TRUE(t.CellAt(17, 20).blink);
  EXPECT_EQ(t.CellAt(19, 1).foreground, kTermWhite);
  EXPECT_FALSE(t.CellAt(19, 1).blink);
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_THAT(t.Output(), testing::Not(HasSubstr("MKB STAND-IN")));
}

TEST_F(TerminalRunTest, ErrorScreenSaysWhatFailedOnRow19) {
  // Line 3, the block's first line, holds a number beyond the
  // single-precision range.
  folder_.WriteFile("nif1224.jra", MakeRaceHeaderLine(TokyoRace11()) + "\r\n  " +
                                       std::string(kBlockMarker) + "\r\n  9e99\r\n\r\n" +
                                       std::string(kCurrentMarker) + "\r\n");
  folder_.WriteFile("zo-05511.jra", "older");
  WriteMkb();
  PtyTerminal& t = Start();
  t.Type("1224\r");
  ASSERT_TRUE(t.WaitForTextAt(19, 1, "nif1224.jraの3行目: 数値が大きすぎます (zo-05511.jra未更新)"))
      << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 24), "エラーです。Error No: 6 ");
  EXPECT_EQ(t.CellAt(10, 28).foreground, kTermCyan);
  EXPECT_EQ(t.Text(17, 20, 40), kKeyPrompt);
  EXPECT_EQ(t.CellAt(17, 20).foreground, kTermWhite);
  EXPECT_TRUE(t.CellAt(17, 20).blink);
  for (int column : {1, 21, 59}) {
    EXPECT_EQ(t.CellAt(19, column).foreground, kTermWhite) << column;
    EXPECT_FALSE(t.CellAt(19, column).blink) << column;
  }
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_EQ(folder_.ReadFile("zo-05511.jra"), "older");
}

// Runs the binary with stdin from /dev/null and stdout and stderr into pipes.
struct PlainRun {
  int status = -1;
  std::string out;
  std::string err;
};

PlainRun RunWithoutTerminal(const std::vector<std::string>& arguments) {
  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    std::vector<char*> argv = {const_cast<char*>(TORVIK2PAT_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TORVIK2PAT_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  PlainRun run;
  auto drain = [](int fd, std::string* into) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      into->append(buffer, static_cast<size_t>(n));
    ::close(fd);
  };
  drain(out_pipe[0], &run.out);
  drain(err_pipe[0], &run.err);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TerminallessRunTest, SaysItNeedsATerminal) {
  const PlainRun run = RunWithoutTerminal({});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("needs a terminal"));
  EXPECT_EQ(run.out, "");
}

TEST(TerminallessRunTest, HelpAndVersionNeedNoTerminal) {
  const PlainRun help = RunWithoutTerminal({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("nifMMDD.jra"));
  const PlainRun version = RunWithoutTerminal({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, HasSubstr("torvik2pat"));
  EXPECT_NE(RunWithoutTerminal({"--colour"}).status, 0);
}

}  // namespace
}  // namespace torvik2pat
