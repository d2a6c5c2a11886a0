// The moves of a version against the one before and the day's first:
// which horses, in which order, and the win odds read back from a "zo-" file.
#include "follow/moves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

using testing::ElementsAre;

// Every horse gets the same race name and an empty label, so in these tests only the race id, the
// number, the odds and the scratch flag tell two records apart.
HorseWinOdds Horse(const std::string& race, int horse, const std::string& odds,
                   bool scratched = false) {
  return {race, "NAME", horse, odds, scratched, ""};
}

std::string Percent(const std::optional<int>& percent) {
  return percent ? std::to_string(*percent) : "_";
}

// "06511/7 48.0->12.4->4.1 -91 -67": the odds at the first version, at the
// last and now, the change since the first and since the last;
// "06511/3 9.0->8.2->scratched".
std::vector<std::string> Described(const std::vector<OddsMove>& moves) {
  std::vector<std::string> lines;
  for (const OddsMove& move : moves) {
    std::string line = move.now.race_id + "/" + std::to_string(move.now.horse) + " " + move.first +
                       "->" + move.last + "->";
    line += move.newly_scratched
                ? "scratched"
                : move.now.odds + " " + Percent(move.since_first) + " " + Percent(move.since_last);
    lines.push_back(line);
  }
  return lines;
}

TEST(FindMovesTest, WhatCountsAsAMoveSinceTheLastVersion) {
  // The day's first version is the last one here.
  struct Case {
    const char* what;
    HorseWinOdds before;
    HorseWinOdds after;
    // The threshold in percent; 0 turns off scratches as well as changes of odds.
    double percent;
    std::vector<std::string> moves;
  } cases[] = {
      {"down by two thirds",
       Horse("06511", 7, "12.4"),
       Horse("06511", 7, "4.1"),
       30,
       {"06511/7 12.4->12.4->4.1 -67 -67"}},
      {"up by exactly the threshold",
       Horse("06511", 7, "10.0"),
       Horse("06511", 7, "13.0"),
       30,
       {"06511/7 10.0->10.0->13.0 30 30"}},
      {"just under the threshold", Horse("06511", 7, "10.0"), Horse("06511", 7, "12.9"), 30, {}},
      {"a whole number in the file",
       Horse("06511", 7, "100"),
       Horse("06511", 7, "250"),
       30,
       {"06511/7 100->100->250 150 150"}},
      {"newly scratched",
       Horse("06511", 3, "8.2"),
       Horse("06511", 3, "", true),
       30,
       {"06511/3 8.2->8.2->scratched"}},
      {"newly scratched from blank odds",
       Horse("06511", 3, ""),
       Horse("06511", 3, "", true),
       30,
       {"06511/3 ->->scratched"}},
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
    EXPECT_EQ(Described(FindMoves({c.before}, {c.before}, {c.after}, c.percent)), c.moves)
        << c.what;
  }
}

// A change since the first version can make a move by itself: 48.0 to 6.3 is -87% although 8.0 to
// 6.3 is only -21%. The odds must also have changed since the last version, or the same plunge
// would be reported again with each new version.
TEST(FindMovesTest, TheDaysFirstVersionAndTheLast) {
  struct Case {
    const char* what;
    // A list, unlike the last and the present record, so that a case can leave the horse out of
    // the first version. Then the first odds are empty and the change since the first has no
    // value.
    std::vector<HorseWinOdds> first;
    HorseWinOdds last;
    HorseWinOdds now;
    std::vector<std::string> moves;
  } cases[] = {
      {"a plunge in steps under the threshold",
       {Horse("06811", 7, "48.0")},
       Horse("06811", 7, "8.0"),
       Horse("06811", 7, "6.3"),
       {"06811/7 48.0->8.0->6.3 -87 -21"}},
      {"a jump since the last only",
       {Horse("06811", 7, "4.0")},
       Horse("06811", 7, "3.0"),
       Horse("06811", 7, "4.5"),
       {"06811/7 4.0->3.0->4.5 13 50"}},
      {"no change since the last",
       {Horse("06811", 7, "48.0")},
       Horse("06811", 7, "6.3"),
       Horse("06811", 7, "6.3"),
       {}},
      {"back where it started",
       {Horse("06811", 7, "6.0")},
       Horse("06811", 7, "6.5"),
       Horse("06811", 7, "6.0"),
       {}},
      {"not in the first version",
       {},
       Horse("06811", 7, "10.0"),
       Horse("06811", 7, "5.0"),
       {"06811/7 ->10.0->5.0 _ -50"}},
      {"blank in the first version",
       {Horse("06811", 7, "")},
       Horse("06811", 7, "10.0"),
       Horse("06811", 7, "9.0"),
       {}},
      {"scratched since the first, not since the last",
       {Horse("06811", 7, "10.0")},
       Horse("06811", 7, "", true),
       Horse("06811", 7, "", true),
       {}},
      {"newly scratched with the first's odds",
       {Horse("06811", 7, "10.0")},
       Horse("06811", 7, "9.0"),
       Horse("06811", 7, "", true),
       {"06811/7 10.0->9.0->scratched"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Described(FindMoves(c.first, {c.last}, {c.now}, 30)), c.moves) << c.what;
  }
}

TEST(FindMovesTest, ScratchesFirstThenTheLargestChange) {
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
  // Race 06503: horse 1 moves 40% since the last, 900% since the first.
  std::vector<HorseWinOdds> first = before;
  // `first` was copied before race 06503 came in, so this horse alone has first odds that differ
  // from its last: 1.4 to 14.0 is 900%, while 10.0 to 14.0 is 40%.
  first.push_back(Horse("06503", 1, "1.4"));
  before.push_back(Horse("06503", 1, "10.0"));
  after.push_back(Horse("06503", 1, "14.0"));
  const std::vector<OddsMove> moves = FindMoves(first, before, after, 30);
  // 18 horses of race 06501, two of 06502 and one of 06503. Another count ends the test here;
  // resize below would pad a list shorter than four with empty lines.
  ASSERT_EQ(moves.size(), 21u);
  std::vector<std::string> lines = Described(moves);
  lines.resize(4);
  // The larger of the two changes ranks a horse: 900 since the first puts 06503/1 ahead of 720,
  // though it moved only 40 since the last.
  EXPECT_THAT(
      lines, ElementsAre("06502/1 3.0->3.0->scratched", "06503/1 1.4->10.0->14.0 900 40",
                         "06501/18 10.0->10.0->82.0 720 720", "06501/17 10.0->10.0->78.0 680 680"));
  // The horse of 06502 that halved is not at the end, so a fall is not ranked below the rises for
  // its minus sign.
  EXPECT_EQ(Described(moves).back(), "06501/1 10.0->10.0->14.0 40 40");
}

TEST(FindMovesTest, EqualMovesKeepTheOrderOfTheFiles) {
  // Race 06502 stands before 06501 here, so sorting by race id would turn the expected lines
  // round.
  const std::vector<HorseWinOdds> before = {Horse("06502", 4, "2.0"), Horse("06501", 9, "2.0")};
  EXPECT_THAT(Described(FindMoves(before, before,
                                  {Horse("06502", 4, "4.0"), Horse("06501", 9, "1.0")}, 30)),
              ElementsAre("06502/4 2.0->2.0->4.0 100 100", "06501/9 2.0->2.0->1.0 -50 -50"));
}

TEST(WinOddsOfFileTest, TheHorsesOfAZoFileAsItHoldsThem) {
  const std::filesystem::path golden =
      std::filesystem::path(TORVIK2PAT_SOURCE_DIR) / "tests" / "golden" / "sample_day";
  const std::string bytes = ReadWholeFile(golden / "zo-06811.jra");
  ASSERT_EQ(bytes.size(), 711u);
  const std::vector<HorseWinOdds> horses = WinOddsOfFile("zo-06811.jra", bytes);
  // One record for each horse number, whether it runs or not; the checks by index below need all
  // 18.
  ASSERT_EQ(horses.size(), 18u);
  // フェアウェルステークス
  const std::string name =
      "\x83\x74\x83\x46\x83\x41\x83\x45\x83\x46\x83\x8b\x83\x58\x83\x65\x81\x5b\x83\x4e\x83\x58";
  for (const HorseWinOdds& horse : horses) {
    EXPECT_EQ(horse.race_id, "06811");
    EXPECT_EQ(horse.race_name, name);
    // The literal is split because a hex escape takes in every hex digit that follows: "\x5211R"
    // would read as one oversized character.
    EXPECT_EQ(horse.label,
              "\x92\x86\x8E\x52"
              "11R");  // 中山11R
  }
  EXPECT_EQ(horses[0].horse, 1);
  // A scratched horse has empty odds too; the flag is what tells it from horse 18, whose record is
  // blank.
  EXPECT_TRUE(horses[0].scratched);
  EXPECT_EQ(horses[0].odds, "");
  EXPECT_EQ(horses[1].odds, "4.3");
  EXPECT_FALSE(horses[1].scratched);
  EXPECT_EQ(horses[12].odds, "131.5");
  // Horse 18 does not run: its record is blank.
  EXPECT_EQ(horses[17].horse, 18);
  EXPECT_EQ(horses[17].odds, "");
  EXPECT_FALSE(horses[17].scratched);

  // A uo- file gives an empty list of win odds, not an error.
  EXPECT_TRUE(WinOddsOfFile("uo-06811.jra", ReadWholeFile(golden / "uo-06811.jra")).empty());
}

}  // namespace
}  // namespace torvik2pat
