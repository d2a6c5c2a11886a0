// The keyboard of the terminal run on the real program: bytes the locale
// cannot decode, escape sequences, full-width answers, the answer's limit,
// and Ctrl-C while the day is opened and converted.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/texts.h"
#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {
namespace {

using testing::HasSubstr;
using testing::Not;

// Shows the terminal's modes it was handed.
constexpr const char* kMkbStandIn =
    "#!/bin/sh\n"
    "echo MKB STAND-IN\n"
    "stty -a\n"
    "echo MKB END\n";

std::string RaceBlock() {
  return MakeRaceHeaderLine(TokyoRace11()) + "\r\n  " + std::string(kBlockMarker) + "\r\n\r\n\r\n" +
         std::string(kCurrentMarker) + "\r\n";
}

bool BusyModes(const termios& modes) {
  return (modes.c_lflag & ISIG) != 0 && (modes.c_lflag & NOFLSH) != 0 &&
         modes.c_cc[VINTR] == 0x03 && modes.c_cc[VQUIT] == _POSIX_VDISABLE &&
         modes.c_cc[VSUSP] == _POSIX_VDISABLE;
}

// As the pseudo-terminal began, and as the shell wants it back.
bool ShellModes(const termios& modes) {
  const tcflag_t on = ISIG | ICANON | ECHO;
  return (modes.c_lflag & on) == on && (modes.c_lflag & NOFLSH) == 0 && modes.c_cc[VINTR] == 0x03 &&
         modes.c_cc[VQUIT] == 0x1C && modes.c_cc[VSUSP] == 0x1A;
}

class KeysRunTest : public testing::Test {
 protected:
  void WriteDayAndMkb() {
    folder_.WriteFile("nif1224.jra", RaceBlock() + "\x1a");
    folder_.WriteFile("mkb", kMkbStandIn);
    std::filesystem::permissions(folder_.path() / "mkb", std::filesystem::perms(0755));
  }

  PtyTerminal& Start(std::vector<std::string> environment = {}) {
    PtyOptions options;
    options.environment = std::move(environment);
    terminal_ = std::make_unique<PtyTerminal>(folder_.path(), std::move(options));
    EXPECT_TRUE(terminal_->WaitForTextAt(10, 25, kPrompt)) << terminal_->ScreenText();
    return *terminal_;
  }

  // The answer as row 10 shows it, up to the box's right edge.
  bool WaitForAnswer(const std::string& answer) {
    const std::string shown = answer + std::string(10 - answer.size(), ' ');
    return terminal_->WaitFor([&] { return terminal_->Text(10, 49, 10) == shown; });
  }

  void ExpectHandedOver() {
    PtyTerminal& t = *terminal_;
    ASSERT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
    EXPECT_EQ(t.WaitForExit(), 0);
  }

  ScratchFolder folder_;
  std::unique_ptr<PtyTerminal> terminal_;
};

TEST_F(KeysRunTest, BytesTheLocaleCannotDecodeAreDroppedAtOnce) {
  struct Case {
    const char* name;
    const char* locale;
    std::string bytes;
  } const cases[] = {
      {"Latin-1 key under C", "C", "\xE9"},
      // The C locale reads the keyboard as UTF-8.
      {"stray UTF-8 continuation bytes under C", "C", "\x80\xBF"},
      {"Shift-JIS lead byte under UTF-8", "C.UTF-8", "\x82"},
      {"EUC-JP key under UTF-8", "C.UTF-8", "\xA3\xB1"},
      {"UTF-8 cut short", "C.UTF-8", "\xE3\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDayAndMkb();
    PtyTerminal& t = Start({std::string("LANG=") + c.locale, std::string("LC_ALL=") + c.locale});
    t.Type(c.bytes);
    t.Type("1224");
    ASSERT_TRUE(WaitForAnswer("1224")) << t.ScreenText();
    t.Type("\r");
    ExpectHandedOver();
  }
}

TEST_F(KeysRunTest, EscapeSequencesAreNeverTyped) {
  struct Case {
    const char* name;
    const char* keys;
    const char* term = "xterm-256color";
  } const cases[] = {
      {"cursor up", "12\x1b[A24"},
      {"F1, F5, Delete", "1\x1bOP2\x1b[15~\x1b[3~24"},
      {"a bracketed paste", "\x1b[200~1224\x1b[201~"},
      {"a late cursor position report", "12\x1b[12;40R24"},
      {"device attributes", "\x1b[?64;1c1224"},
      // F1 of the Linux console is no CSI sequence; its terminal
      // description knows it.
      {"F1 of the Linux console", "12\x1b[[A24", "linux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDayAndMkb();
    PtyTerminal& t = Start({std::string("TERM=") + c.term});
    t.Type(c.keys);
    ASSERT_TRUE(WaitForAnswer("1224")) << t.ScreenText();
    t.Type("\r");
    ExpectHandedOver();
  }
}

TEST_F(KeysRunTest, EscAloneIsAKeyOnTheErrorScreen) {
  PtyTerminal& t = Start();
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  // An answer of the terminal is no key; Esc is, once nothing follows it.
  t.Type("\x1b[5;1R");
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  EXPECT_THAT(t.RowText(17), Not(HasSubstr("End=")));
  t.Type("\x03");
  EXPECT_EQ(t.WaitForExit(), 130);
}

TEST_F(KeysRunTest, FullWidthDigitsFindTheDay) {
  WriteDayAndMkb();
  PtyTerminal& t = Start();
  t.Type("１２２４");
  ASSERT_TRUE(t.WaitForTextAt(10, 49, "１２２４  │")) << t.ScreenText();
  t.Type("\r");
  ExpectHandedOver();
}

TEST_F(KeysRunTest, LongFullWidthAnswerStopsBeforeTheBox) {
  PtyTerminal& t = Start();
  // Five full-width digits fill the ten cells; the sixth and seventh are
  // refused whole.
  t.Type("１２３４５６７");
  ASSERT_TRUE(t.WaitForTextAt(10, 49, "１２３４５│")) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 60, 21), std::string(21, ' '));
  t.Type("\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST_F(KeysRunTest, MkbGetsTheTerminalAsTheShellHadIt) {
  WriteDayAndMkb();
  PtyTerminal& t = Start();
  t.Type("1224\r");
  ExpectHandedOver();
  const std::string& out = t.Output();
  const std::string modes = out.substr(out.find("MKB STAND-IN"));
  std::istringstream words(modes);
  const std::set<std::string> flags{std::istream_iterator<std::string>(words), {}};
  for (const char* flag : {"isig", "icanon", "echo", "-noflsh"}) {
    EXPECT_TRUE(flags.contains(flag)) << flag << " in " << modes;
  }
  EXPECT_THAT(modes, HasSubstr("quit = ^\\;"));
  EXPECT_THAT(modes, HasSubstr("susp = ^Z;"));
}

TEST_F(KeysRunTest, AnswerStopsAtTheBoxEdge) {
  PtyTerminal& t = Start();
  // Nine bytes; "０" would take two and is refused whole; "x" fills the
  // last cell, the rest is refused; Backspace and "y" still work.
  t.Type("123456789０x");
  ASSERT_TRUE(WaitForAnswer("123456789x")) << t.ScreenText();
  t.Type("abcdef\x7fy");
  ASSERT_TRUE(WaitForAnswer("123456789y")) << t.ScreenText();
  // Nothing over the edge, beyond it, or on the next row.
  EXPECT_EQ(t.Text(10, 59, 22), "│" + std::string(21, ' '));
  EXPECT_EQ(t.Text(11, 20, 39), std::string(39, ' '));
  t.Type("\r");
  ASSERT_TRUE(t.WaitForText(19, "nif123456789y.jra")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
}

// The day comes through a FIFO that the test holds: the program waits in the
// open until a writer comes, and in the middle of the day while the writer
// has more to say.
TEST_F(KeysRunTest, CtrlCEndsTheRunWhileTheDayIsOpenedOrRead) {
  for (const bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "while the day is read" : "while the day is opened");
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "nif1224.jra").c_str(), 0600), 0);
    PtyTerminal t(folder.path());
    ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
    t.Type("1224\r");

    int fifo = -1;
    if (writer) {
      ASSERT_TRUE(t.WaitFor([&] {
        fifo = ::open((folder.path() / "nif1224.jra").c_str(), O_WRONLY | O_NONBLOCK);
        return fifo >= 0;
      })) << t.ScreenText();
      // A whole race (its file made under a temporary name), then the next
      // race's header: the program has read it all and waits for more.
      const std::string day = RaceBlock() + MakeRaceHeaderLine(TokyoRace11()) + "\r\n";
      ASSERT_EQ(::write(fifo, day.data(), day.size()), static_cast<ssize_t>(day.size()));
      ASSERT_TRUE(t.WaitFor([&] {
        int unread = -1;
        return ::ioctl(fifo, FIONREAD, &unread) == 0 && unread == 0;
      }));
    }
    // Ctrl-C, and no other key, raises SIGINT now.
    ASSERT_TRUE(t.WaitFor([&] { return t.Modes() && BusyModes(*t.Modes()); }));
    t.Type("\x03");
    EXPECT_EQ(t.WaitForExit(), 130) << t.ScreenText();
    EXPECT_THAT(t.Output(), HasSubstr(kLeaveCursesScreen));
    ASSERT_TRUE(t.Modes());
    EXPECT_TRUE(ShellModes(*t.Modes()));
    // No temporary file, no target file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"nif1224.jra"});
    if (fifo >= 0) ::close(fifo);
  }
}

}  // namespace
}  // namespace torvik2pat
