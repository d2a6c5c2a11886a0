// The board's JSON read from a real history: a day of two versions with a
// scratched horse, a race that the last version no longer holds, a race
// whose header texts are blank, and a version of another day.
#include "board/board_day.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/board_json.h"
#include "files/layout.h"
#include "history/odds_history.h"
#include "support/golden_day.h"
#include "support/json_value.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// 2024-12-24 10:00 and 10:30 in Japan, the golden day's date; then the
// next day.
constexpr std::int64_t kFirstMs = 1735002000000;
// Thirty minutes of 60000 ms each, which makes the second version's time 10:30.
constexpr std::int64_t kSecondMs = kFirstMs + 30 * 60000;
constexpr std::int64_t kNextDayMs = kFirstMs + 24 * 3600000;
// The offset from UTC in minutes, nine hours.
constexpr int kJapan = 540;

// The file keeps its golden name, while its bytes are a copy that a test may change.
CommittedFile Golden(const std::string& name) {
  return {name, ReadWholeFile(GoldenDayFolder() / name)};
}

// Overwrites as many bytes as it is given. The records have fixed places, so the text must have
// the field's full width, blanks included, or part of the old value stays behind it.
void Put(CommittedFile& file, size_t offset, const std::string& bytes) {
  file.bytes.replace(offset, bytes.size(), bytes);
}

// Horses count from 1. The field's offset is relative to its horse's record, so the two offsets
// are added; the odds are five characters, right-aligned, as in "  3.0".
void PutWin(CommittedFile& file, int horse, const std::string& field) {
  Put(file,
      static_cast<size_t>(bracket_win_place_layout::HorseRecord(horse).offset +
                          bracket_win_place_layout::kWinOdds.offset),
      field);
}

// The header texts a download may leave blank: course, race name and
// class, the odds time.
void BlankHeaderTexts(CommittedFile& file) {
  // Each field is filled with blanks to its own width, which leaves everything after it in place.
  for (const FieldLayout& field :
       {header_layout::kCourse, header_layout::kRaceName, header_layout::kRaceClass,
        header_layout::kHour, header_layout::kMinute}) {
    Put(file, static_cast<size_t>(field.offset),
        std::string(static_cast<size_t>(field.width), ' '));
  }
}

// Holds a history of one day in two versions. The first has races 06801, 06802 and 06803, the last
// with blank header texts; the second has 06801 with new win odds for horses 1 and 2, and 06803 as
// before. Race 06802 is therefore known from the first version only.
class BoardDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history_ = OddsHistory::Open((folder_.path() / "day.sqlite").string());
    CommittedFile blank = Golden("zo-06803.jra");
    BlankHeaderTexts(blank);
    Record("a", kFirstMs,
           {Golden("zo-06801.jra"), Golden("uo-06801.jra"), Golden("zo-06802.jra"), blank});
    CommittedFile moved = Golden("zo-06801.jra");
    PutWin(moved, 1, " 41.0");
    PutWin(moved, 2, "  3.0");
    Record("b", kSecondMs, {moved, blank});
  }

  // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper only, not
  // the test that called it. Each call passes a hash of its own, and a record that is refused
  // fails the test.
  void Record(const std::string& hash, std::int64_t at_ms, std::vector<CommittedFile> files) {
    ASSERT_TRUE(history_->Record({"nif1224.jra", hash, at_ms, kJapan, std::move(files)}));
  }

  // On text that is not JSON this notes the failure and returns an empty value, so the caller goes
  // on to plain mismatches and does not read an empty optional.
  static JsonValue Parse(const std::string& json) {
    std::optional<JsonValue> value = JsonReader::Parse(json);
    EXPECT_TRUE(value) << json;
    return value.value_or(JsonValue());
  }

  // Members are destroyed in reverse order, so the history on the database file goes before the
  // folder that holds it. Keep this order.
  ScratchFolder folder_;
  std::unique_ptr<OddsHistory> history_;
};

TEST_F(BoardDayTest, DayListsEveryRaceOfTheDayInFileOrderMarkingOneTheLastVersionLacks) {
  const JsonValue day = Parse(DayJson(ReadBoardDay(*history_, std::nullopt)));
  // The keys are compared as a list, so their order in the JSON counts as well as their names.
  EXPECT_EQ(day.keys(),
            (std::vector<std::string>{"day", "versions", "version", "updated_at", "races"}));
  EXPECT_EQ(day["day"].text, "2024-12-24");
  EXPECT_EQ(day["versions"].text, "2");
  EXPECT_EQ(day["version"].text, "2");
  EXPECT_EQ(day["updated_at"].text, "2024-12-24T10:30:00.000+09:00");
  // Blank header texts show in the third row: the label is "3R" with no course before it, the name
  // is empty, and the odds time is null, not an empty string.
  const struct {
    const char* race;
    const char* label;
    const char* name;
    JsonValue::Type odds_time;
    bool in_latest_version;
  } races[] = {
      {"06801", "中山1R", "２歳未勝利", JsonValue::Type::kString, true},
      {"06802", "中山2R", "３歳以上未勝利", JsonValue::Type::kString, false},
      {"06803", "3R", "", JsonValue::Type::kNull, true},
  };
  // An assertion and not an expectation, since the loop below indexes by this count.
  ASSERT_EQ(day["races"].items.size(), std::size(races));
  for (size_t i = 0; i < std::size(races); ++i) {
    const JsonValue& race = day["races"][i];
    EXPECT_EQ(race.keys(),
              (std::vector<std::string>{"race", "label", "course", "number", "name", "class",
                                        "odds_time", "final", "in_latest_version", "horses"}));
    EXPECT_EQ(race["race"].text, races[i].race);
    EXPECT_EQ(race["label"].text, races[i].label) << races[i].race;
    EXPECT_EQ(race["name"].text, races[i].name) << races[i].race;
    EXPECT_EQ(race["odds_time"].type, races[i].odds_time) << races[i].race;
    EXPECT_EQ(race["in_latest_version"].boolean, races[i].in_latest_version) << races[i].race;
  }
  EXPECT_EQ(day["races"][0]["number"].text, "1");
  EXPECT_EQ(day["races"][0]["odds_time"].text, "09:10");
  EXPECT_EQ(day["races"][2]["course"].text, "");
  EXPECT_EQ(day["races"][2]["class"].text, "");
}

TEST_F(BoardDayTest, RaceGivesEachListedHorseAtEveryVersionOfTheDay) {
  const BoardDay board = ReadBoardDay(*history_, std::nullopt);
  // A race that is not found becomes empty text here, which Parse reports as a failure.
  const JsonValue race = Parse(RaceJson(board, "06801").value_or(""));
  EXPECT_EQ(race["label"].text, "中山1R");
  ASSERT_EQ(race["versions"].items.size(), 2u);
  EXPECT_EQ(race["versions"][0]["at"].text, "2024-12-24T10:00:00.000+09:00");
  EXPECT_EQ(race["versions"][1]["version"].text, "2");
  // The golden race lists 16 horses; the records past them are blank.
  ASSERT_EQ(race["horses"].items.size(), 16u);
  // Horses 1 and 2 carry the odds changed in the second version, with the padding gone: " 41.0"
  // reads as 41.0. Horse 5 was left alone and repeats its value. Horse 7 is scratched in both
  // versions, so it has null in place of odds.
  const struct {
    size_t horse;
    const char* win[2];  // the numbers' texts; "" for null
    const char* odds[2];
    bool scratched[2];
  } horses[] = {
      {1, {"82.2", "41.0"}, {"82.2", "41.0"}, {false, false}},
      {2, {"73.1", "3.0"}, {"73.1", "3.0"}, {false, false}},
      {5, {"15.0", "15.0"}, {"15.0", "15.0"}, {false, false}},
      {7, {"", ""}, {"", ""}, {true, true}},
  };
  for (const auto& h : horses) {
    // The array counts from 0 and horses from 1; the check of the horse's own number below proves
    // that the two match.
    const JsonValue& horse = race["horses"][h.horse - 1];
    EXPECT_EQ(horse["horse"].text, std::to_string(h.horse));
    for (size_t v = 0; v < 2; ++v) {
      EXPECT_EQ(horse["win"][v].is_null(), std::string(h.win[v]).empty()) << h.horse;
      EXPECT_EQ(horse["win"][v].text, h.win[v]) << h.horse;
      EXPECT_EQ(horse["odds"][v].text, h.odds[v]) << h.horse;
      EXPECT_EQ(horse["scratched"][v].boolean, h.scratched[v]) << h.horse;
    }
  }
  // A race the last version lacks keeps the versions that held it.
  const JsonValue gone = Parse(RaceJson(board, "06802").value_or(""));
  // One column and not two: the version without the race adds no empty entry.
  EXPECT_EQ(gone["versions"].items.size(), 1u);
  // A race that no version of the day holds gives no JSON at all.
  EXPECT_FALSE(RaceJson(board, "06899"));
}

TEST_F(BoardDayTest, OnlyTheLatestDayUnlessAnotherIsAsked) {
  CommittedFile next = Golden("zo-06804.jra");
  // The date is the first six bytes, as year, month and day. It is changed along with the time of
  // recording, so that both say the next day.
  Put(next, 0, "241225");  // the header's date
  Record("c", kNextDayMs, {next});
  // With no date asked, the newest day is taken alone: the three races of the day before must not
  // appear in it.
  const BoardDay latest = ReadBoardDay(*history_, std::nullopt);
  EXPECT_EQ(latest.date, "2024-12-25");
  ASSERT_EQ(latest.races.size(), 1u);
  EXPECT_EQ(latest.races[0].race_id, "06804");
  const BoardDay earlier = ReadBoardDay(*history_, "2024-12-24");
  EXPECT_EQ(earlier.versions.size(), 2u);
  EXPECT_EQ(earlier.races.size(), 3u);
  // A date with no versions is an empty day, not an error.
  EXPECT_EQ(ReadBoardDay(*history_, "2024-12-23").races.size(), 0u);
}

// Absent values are null, while the count of versions is a plain 0 and the races an empty list, so
// a reader of the JSON finds the same keys as on a full day.
TEST(BoardJsonTest, AnEmptyHistoryIsADayWithoutVersions) {
  const std::optional<JsonValue> day = JsonReader::Parse(DayJson(BoardDay{}));
  ASSERT_TRUE(day);
  EXPECT_TRUE((*day)["day"].is_null());
  EXPECT_EQ((*day)["versions"].text, "0");
  EXPECT_TRUE((*day)["updated_at"].is_null());
  EXPECT_TRUE((*day)["races"].items.empty());
}

// Sixteen characters pass and seventeen do not. The refused ids include path pieces, a quote, a
// percent escape, a trailing newline and letters outside ASCII.
TEST(BoardJsonTest, RaceIdShape) {
  for (const char* id : {"06811", "1", "A1b2", "0123456789abcdef"}) {
    EXPECT_TRUE(IsRaceIdShape(id)) << id;
  }
  for (const char* id : {"", "0123456789abcdefg", "06811/", "..", "06 11", "06811'", "%30",
                         "06811\n", "\xE4\xB8\xAD"}) {
    EXPECT_FALSE(IsRaceIdShape(id)) << id;
  }
}

TEST(BoardJsonTest, ScriptTextHoldsNoTagStart) {
  EXPECT_EQ(EscapeForScript(R"({"name":"</script><!--x"})"),
            R"({"name":"\u003c/script>\u003c!--x"})");
}

}  // namespace
}  // namespace torvik2pat
