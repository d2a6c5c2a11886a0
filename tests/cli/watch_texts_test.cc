// What `watch` prints, in English (no catalogue is bound in the unit tests)
// under a UTF-8 locale: the version line, the odds times, the moves and an
// --exec command's end.
#include "cli/watch_texts.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

class WatchTextsTest : public Utf8LocaleTest {};

// An odds time field as cut: "10:30" and "現在" for odds of the moment.
std::string Now(const std::string& clock) { return clock + "\x8C\xBB\x8D\xDD"; }

TEST_F(WatchTextsTest, OddsTimes) {
  struct Case {
    std::vector<std::string> odds_times;
    const char* text;
  } cases[] = {
      {{Now("10:30"), Now("10:30")}, "odds at 10:30"},
      {{Now("10:35"), Now("10:30"), Now("10:35")}, "odds at 10:30, 10:35"},
      {{"16:20    ", "         "}, "final"},
      {{"16:20    ", Now("16:25")}, "odds at 16:25, final"},
      {{Now("09:10"), Now("15:00"), Now("11:30"), Now("12:05")}, "odds at 09:10 to 15:00"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OddsTimesText(c.odds_times), c.text) << c.text;
}

TEST_F(WatchTextsTest, VersionLine) {
  EXPECT_EQ(VersionLineText("10:31:02", "in/nif1224.jra", 24, 30, 18, "odds at 10:30"),
            "10:31:02 in/nif1224.jra: 24 races, 30 files written, 18 unchanged, odds at 10:30");
  EXPECT_EQ(VersionLineText("16:40:00", "nif1224.jra", 1, 1, 1, "final"),
            "16:40:00 nif1224.jra: 1 race, 1 file written, 1 unchanged, final");
}

TEST_F(WatchTextsTest, Moves) {
  // 有馬記念
  const std::string arima = "\x97\x4C\x94\x6E\x8B\x4C\x94\x4F";
  const OddsMove down{{"06511", arima, 7, "12.4", false}, {"06511", arima, 7, "4.1", false}, -67};
  EXPECT_EQ(MoveLineText(down), "  06511 有馬記念 horse 7: 12.4 -> 4.1 (-67%)");
  const OddsMove up{{"06511", arima, 12, "10.0", false}, {"06511", arima, 12, "13.0", false}, 30};
  EXPECT_EQ(MoveLineText(up), "  06511 有馬記念 horse 12: 10.0 -> 13.0 (+30%)");
  const OddsMove scratched{{"06511", arima, 3, "8.2", false}, {"06511", arima, 3, "", true}, 0};
  EXPECT_EQ(MoveLineText(scratched), "  06511 有馬記念 horse 3: 8.2 -> scratched");
  const OddsMove blank{{"06511", arima, 3, "", false}, {"06511", arima, 3, "", true}, 0};
  EXPECT_EQ(MoveLineText(blank), "  06511 有馬記念 horse 3: - -> scratched");
  EXPECT_EQ(MoreMovesText(4), "  ... 4 more");
}

TEST_F(WatchTextsTest, ACommandsEnd) {
  EXPECT_EQ(CommandEndText({.exit_status = 3}), "exit status 3");
  EXPECT_EQ(CommandEndText({.signal_number = SIGKILL}), "killed by signal 9");
  EXPECT_EQ(CommandEndText({.start_error = EAGAIN}), std::strerror(EAGAIN));
}

}  // namespace
}  // namespace torvik2pat
