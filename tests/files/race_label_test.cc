/*
 * Checks the labels that name a race by its course and number. The same label is expected from the
 * two values, from a race line's header, and from the header of a file that was written for the
 * race and decoded again. Where the columns allow it, the race name follows the label.
 */
#include "files/race_label.h"

#include <gtest/gtest.h>

#include <string>

#include "base/texts.h"
#include "files/bracket_win_place_file.h"
#include "files/target_decoder.h"

namespace torvik2pat {
namespace {

// "有馬記念" and the full-width blank.
const std::string kArima = "\x97\x4C\x94\x6E\x8B\x4C\x94\x4F";
const std::string kWideBlank = "\x81\x40";

TEST(RaceLabelTest, CourseNumberAndR) {
  const std::string nakayama(kNakayama);
  struct Case {
    std::string course;
    int race_number;
    std::string label;
  } cases[] = {
      {nakayama, 11, nakayama + "11R"},
      {nakayama, 1, nakayama + "1R"},
      {" " + nakayama + kWideBlank, 12, nakayama + "12R"},
      {nakayama, 0, nakayama},
      {nakayama, -3, nakayama},
      {"  ", 7, "7R"},
      // A lead byte whose trail byte is 0x81 is no blank's start.
      {"\x88\x81\x40", 2,
       "\x88\x81\x40"
       "2R"},
  };
  for (const Case& c : cases) EXPECT_EQ(RaceLabel(c.course, c.race_number), c.label) << c.label;
}

TEST(RaceLabelTest, OfARaceLineAndOfTheFileWrittenForIt) {
  const std::string nakayama(kNakayama);
  struct Case {
    float race_number;
    std::string label;
  } cases[] = {{11, nakayama + "11R"}, {1, nakayama + "1R"}, {2.5f, nakayama + "3R"},
               {0, nakayama},          {-1, nakayama},       {1e30f, nakayama}};
  for (const Case& c : cases) {
    RaceHeader race;
    race.course = nakayama;
    race.race_number = c.race_number;
    race.race_name = kArima;
    EXPECT_EQ(RaceLabelOfRace(race), c.label) << c.race_number;
    // The file header holds the race number in two digits, so the way through a written file is
    // tried for numbers between 0 and 100 alone. 2.5 must give 3R both ways: rounded by the label
    // here, by the file writer there.
    if (c.race_number < 100 && c.race_number > 0) {
      RaceOddsTables tables;
      const DecodedTargetFile file = DecodeTargetFile(
          "zo-06511.jra", BuildBracketWinPlaceFile(race, tables, "2024-12-22", nullptr));
      EXPECT_EQ(RaceLabelOfHeader(file.header), c.label) << c.race_number;
      EXPECT_EQ(TrimmedRaceName(file.header.race_name), kArima);
    }
  }
}

TEST(RaceLabelTest, TheWholeNameWhereThereIsRoom) {
  const std::string label = std::string(kHanshin) + "12R";  // 7 columns
  struct Case {
    std::string name;
    size_t columns;
    std::string text;
  } cases[] = {
      {kArima, 80, label + " " + kArima},
      {kArima + kWideBlank + "  ", 16, label + " " + kArima},
      // Never half a name.
      {kArima, 15, label},
      {"TEST STAKES", 19, label + " TEST STAKES"},
      {"TEST STAKES", 18, label},
      {"TEST STAKES  ", 19, label + " TEST STAKES"},
      {"  ", 80, label},
      {"", 80, label},
      {kArima, 0, label},
  };
  // Label, one blank and name must fit together: 7 + 1 + 8 bytes need 16 columns, so 15 leave the
  // bare label, and TEST STAKES needs 7 + 1 + 11 = 19. Blanks at the name's end are dropped before
  // the count.
  for (const Case& c : cases) {
    EXPECT_EQ(RaceLabelWithName(label, c.name, c.columns), c.text) << c.columns;
  }
}

}  // namespace
}  // namespace torvik2pat
