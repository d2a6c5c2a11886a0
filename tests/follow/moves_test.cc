// The moves between two versions: which horses, in which order, how many,
// and the win odds read back from a "zo-" file.
#include "follow/moves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

using testing::ElementsAre;

// The race name is the same for every horse, as Described leaves it out and no FindMoves test
// looks at it.
HorseWinOdds Horse(const std::string& race, int horse, const std::string& odds,
                   bool scratched = false) {
  return {race, "NAME", horse, odds, scratched};
}

// "06511/7 12.4->4.1 -67", "06511/3 8.2->scratched".
std::vector<std::string> Described(const Moves& moves) {
  std::vector<std::string> lines;
  for (const OddsMove& move : moves.shown) {
    // The odds go in as text, so "100" stays "100" and blank odds leave nothing before the arrow.
    std::string line =
        move.after.race_id + "/" + std::to_string(move.after.horse) + " " + move.before.odds + "->";
    // The plus signs bind tighter than the ?:, so a scratched horse gets no percent. From 12.4 to
    // 4.1 is -8.3 / 12.4, or -66.9 percent, shown as -67: rounded, not cut off.
    line +=
        move.after.scratched ? "scratched" : move.after.odds + " " + std::to_string(move.percent);
    lines.push_back(line);
  }
  return lines;
}

TEST(FindMovesTest, WhatCountsAsAMove) {
  struct Case {
    const char* what;
    HorseWinOdds before;
    HorseWinOdds after;
    // The threshold in percent of the odds before, itself included: 10.0 to 13.0 is 30 and counts,
    // 10.0 to 12.9 is 29 and does not. At 0 nothing is reported, scratches included.
    double percent;
    std::vector<std::string> moves;
  } cases[] = {
      {"down by two thirds",
       Horse("06511", 7, "12.4"),
       Horse("06511", 7, "4.1"),
       30,
       {"06511/7 12.4->4.1 -67"}},
      {"up by exactly the threshold",
       Horse("06511", 7, "10.0"),
       Horse("06511", 7, "13.0"),
       30,
       {"06511/7 10.0->13.0 30"}},
      {"just under the threshold", Horse("06511", 7, "10.0"), Horse("06511", 7, "12.9"), 30, {}},
      {"a whole number in the file",
       Horse("06511", 7, "100"),
       Horse("06511", 7, "250"),
       30,
       {"06511/7 100->250 150"}},
      {"newly scratched",
       Horse("06511", 3, "8.2"),
       Horse("06511", 3, "", true),
       30,
       {"06511/3 8.2->scratched"}},
      {"newly scratched from blank odds",
       Horse("06511", 3, ""),
       Horse("06511", 3, "", true),
       30,
       {"06511/3 ->scratched"}},
      {"scratched before and after",
       Horse("06511", 3, "", true),
       Horse("06511", 3, "", true),
       30,
       {}},
      {"back from scratched", Horse("06511", 3, "", true), Horse("06511", 3, "5.0"), 30, {}},
      {"blank before", Horse("06511", 7, ""), Horse("06511", 7, "4.1"), 30, {}},
      {"blank after", Horse("06511", 7, "4.1"), Horse("06511", 7, ""), 30, {}},
      {"another race", Horse("06510", 7, "12.4"), Horse("06511", 7, "4.1"), 30, {}},
      {"another horse", Horse("06511", 6, "12.4"), Horse("06511", 7, "4.1"), 30, {}},
      {"moves turned off", Horse("06511", 7, "12.4"), Horse("06511", 7, "4.1"), 0, {}},
      {"scratches turned off too", Horse("06511", 3, "8.2"), Horse("06511", 3, "", true), 0, {}},
  };
  for (const Case& c : cases) {
    const Moves moves = FindMoves({c.before}, {c.after}, c.percent);
    EXPECT_EQ(Described(moves), c.moves) << c.what;
    // Nothing may be held back either: an empty list has to mean no move, not one counted in more.
    EXPECT_EQ(moves.more, 0u) << c.what;
  }
}

TEST(FindMovesTest, ScratchesFirstThenTheLargestAtMostTheMostShown) {
  std::vector<HorseWinOdds> before, after;
  // Horse h of race 06501 goes from 10.0 to 10.0 + 4h: 40% ... 720%.
  for (int h = 1; h <= 18; ++h) {
    before.push_back(Horse("06501", h, "10.0"));
    after.push_back(Horse("06501", h, std::to_string(10 + 4 * h) + ".0"));
  }
  // Race 06502: horse 1 scratched, horse 2 halves.
  before.push_back(Horse("06502", 1, "3.0"));
  after.push_back(Horse("06502", 1, "", true));
  before.push_back(Horse("06502", 2, "3.0"));
  after.push_back(Horse("06502", 2, "1.5"));
  // The limit of 4 includes the scratch, which leaves three places for the largest changes. All 20
  // pairs are moves, as even the smallest, 40%, is over the threshold of 30.
  const Moves moves = FindMoves(before, after, 30, 4);
  EXPECT_THAT(Described(moves), ElementsAre("06502/1 3.0->scratched", "06501/18 10.0->82.0 720",
                                            "06501/17 10.0->78.0 680", "06501/16 10.0->74.0 640"));
  // 15 more of race 06501 and the half of 06502.
  EXPECT_EQ(moves.more, 16u);
}

// Doubling and halving are both a factor of two, though the percents are 100 and -50. Race 06502
// stands first in both lists and stays first, so these two are not put in order of race id.
TEST(FindMovesTest, EqualMovesKeepTheOrderOfTheFiles) {
  const Moves moves = FindMoves({Horse("06502", 4, "2.0"), Horse("06501", 9, "2.0")},
                                {Horse("06502", 4, "4.0"), Horse("06501", 9, "1.0")}, 30);
  EXPECT_THAT(Described(moves), ElementsAre("06502/4 2.0->4.0 100", "06501/9 2.0->1.0 -50"));
}

TEST(WinOddsOfFileTest, TheHorsesOfAZoFileAsItHoldsThem) {
  const std::filesystem::path golden =
      std::filesystem::path(TORVIK2PAT_SOURCE_DIR) / "tests" / "golden" / "sample_day";
  const std::string bytes = ReadWholeFile(golden / "zo-06811.jra");
  ASSERT_EQ(bytes.size(), 711u);
  const std::vector<HorseWinOdds> horses = WinOddsOfFile("zo-06811.jra", bytes);
  // Stops the test before the indexing below, up to horses[17], could run past the end.
  ASSERT_EQ(horses.size(), 18u);
  // フェアウェルステークス
  const std::string name =
      "\x83\x74\x83\x46\x83\x41\x83\x45\x83\x46\x83\x8b\x83\x58\x83\x65\x81\x5b\x83\x4e\x83\x58";
  // The 11 characters take 22 bytes, two each, so the name is expected as the file's own bytes,
  // not as UTF-8, where they would take 33.
  for (const HorseWinOdds& horse : horses) {
    EXPECT_EQ(horse.race_id, "06811");
    EXPECT_EQ(horse.race_name, name);
  }
  EXPECT_EQ(horses[0].horse, 1);
  EXPECT_TRUE(horses[0].scratched);
  EXPECT_EQ(horses[0].odds, "");
  EXPECT_EQ(horses[1].odds, "4.3");
  EXPECT_FALSE(horses[1].scratched);
  EXPECT_EQ(horses[12].odds, "131.5");
  // Horse 18 does not run: its record is blank.
  EXPECT_EQ(horses[17].horse, 18);
  EXPECT_EQ(horses[17].odds, "");
  // Blank odds alone do not mean scratched: horse 1 has them too, and only this flag tells the two
  // apart.
  EXPECT_FALSE(horses[17].scratched);

  // A file of the other kind gives no horses rather than an error, even with its real bytes.
  EXPECT_TRUE(WinOddsOfFile("uo-06811.jra", ReadWholeFile(golden / "uo-06811.jra")).empty());
}

}  // namespace
}  // namespace torvik2pat
