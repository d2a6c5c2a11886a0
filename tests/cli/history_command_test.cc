// The forms of `torvik2pat history` on small histories: the CSV's header,
// quoting, values and row order, and the win odds table within 80 columns
// (English texts: no catalogue is bound in the unit tests).
#include "cli/history_command.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli/text_output.h"
#include "files/layout.h"
#include "history/odds_history.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"
#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kGolden = GoldenDayFolder();
// The day of the sample's files.
constexpr const char* kDay = "2024-12-24";

// Each call reads the sample file anew, so a test may edit the returned bytes without touching
// another test's copy or the file on disk.
CommittedFile Golden(const std::string& name) { return {name, ReadWholeFile(kGolden / name)}; }

// Overwrites as many bytes as it is given and so keeps the file's length, on which the fixed
// offsets depend. The range must lie within the file: std::string::replace would lengthen the text
// at its end and throws for an offset beyond it.
void Put(CommittedFile& file, int offset, const std::string& bytes) {
  file.bytes.replace(static_cast<size_t>(offset), bytes.size(), bytes);
}

// Padding or cutting the name to the field's width overwrites the whole field, so nothing of the
// sample's own name stays behind a shorter one.
void PutRaceName(CommittedFile& file, std::string name) {
  name.resize(header_layout::kRaceName.width, ' ');
  Put(file, header_layout::kRaceName.offset, name);
}

// Nothing is padded here: the odds must come right-aligned in five bytes, as "  3.0", or part of
// the old value stays. The win odds' offset counts from the start of the horse's record.
void PutWin(CommittedFile& file, int horse, const std::string& field) {
  Put(file,
      bracket_win_place_layout::HorseRecord(horse).offset +
          bracket_win_place_layout::kWinOdds.offset,
      field);
}

// The flag's sense is the reverse of the CSV's odds_now column: the file has "0" for odds of the
// moment and "1" for final ones, which the CSV shows as 1 and 0. Hour and minute are two bytes
// each.
void PutOddsTime(CommittedFile& file, const std::string& hour, const std::string& minute,
                 bool now) {
  Put(file, header_layout::kTimeFlag.offset, now ? "0" : "1");
  Put(file, header_layout::kHour.offset, hour);
  Put(file, header_layout::kMinute.offset, minute);
}

// Splits at whole line ends only, so a bare "\n" in CSV output does not pass for "\r\n". A last
// piece without its end is kept and marked, "a\r\nb" giving "a" and "b<no line end>", which makes
// the comparisons fail. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t next = text.find(end, at);
    if (next == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

class HistoryCommandTest : public Utf8LocaleTest {
 protected:
  void SetUp() override {
    Utf8LocaleTest::SetUp();
    // A skip in the base class's SetUp returns from that function only, so without this check the
    // history would be opened all the same.
    if (IsSkipped()) return;
    history_ = OddsHistory::Open((folder_.path() / "history.db").string());
  }

  // The 540 is the offset from UTC in minutes, which the CSV shows as +09:00. A failed ASSERT_TRUE
  // leaves only this helper; the test that called it goes on.
  void Record(const std::string& hash, std::int64_t at_ms, std::vector<CommittedFile> files) {
    ASSERT_TRUE(history_->Record({"in/nif0305.jra", hash, at_ms, 540, std::move(files)}));
  }

  std::string Csv(const std::optional<std::string>& race = {}) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    WriteHistoryCsv(*history_, std::nullopt, race, false, out);
    // The stream sets buffer and size when it is flushed or closed, so the text may be read only
    // after this. The buffer is then the caller's to free.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
  }

  // Declared before the history so that it is destroyed after it: the database is closed before
  // its folder goes.
  ScratchFolder folder_;
  std::unique_ptr<OddsHistory> history_;
};

TEST(LocalTimestampTest, LocalTimeWithMillisecondsAndOffset) {
  const struct {
    std::int64_t ms;
    int offset;
    const char* text;
  } cases[] = {
      {1709602262125, 540, "2024-03-05T10:31:02.125+09:00"},
      {1709602262005, 0, "2024-03-05T01:31:02.005+00:00"},
      {1709602262999, -330, "2024-03-04T20:01:02.999-05:30"},
      {1709596799000, 540, "2024-03-05T08:59:59.000+09:00"},
      {-1, 0, "1969-12-31T23:59:59.999+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalTimestamp(c.ms, c.offset), c.text) << c.ms;
}

TEST_F(HistoryCommandTest, CsvHeaderQuotingValuesAndOrder) {
  CommittedFile zo = Golden("zo-06801.jra");
  // The quotes and the comma force the field to be quoted, with each inner quote doubled.
  PutRaceName(zo, "A \"B\", C");
  PutWin(zo, 2, "  3.0");
  CommittedFile uo = Golden("uo-06801.jra");
  // Both files carry the same name so that one expected prefix fits the rows of either.
  PutRaceName(uo, "A \"B\", C");
  // Pairs count from 1 in the order 1-2, 1-3, so this is the odds of 1-3, checked in row 74.
  Put(uo, quinella_layout::PairField(2).offset, "1234.5");
  CommittedFile final_zo = Golden("zo-06802.jra");
  PutOddsTime(final_zo, "16", "25", false);
  Record("aa", 1709602262125, {zo, uo});
  Record("bb", 1709602562000, {final_zo});

  const std::vector<std::string> rows = Lines(Csv(), "\r\n");
  // The header, then 36 bracket pairs, 18 win, 18 place and 153 quinella rows make 225 for the
  // first version; the second has no quinella file, hence 72.
  ASSERT_EQ(rows.size(), 1u + 225u + 72u);
  EXPECT_EQ(rows[0],
            "converted_at,source,odds_time,odds_now,race,race_name,bet,runner,odds,odds_high,"
            "scratched");
  const std::string first =
      "2024-03-05T10:31:02.125+09:00,in/nif0305.jra,09:10,1,06801,"
      "\"A \"\"B\"\", C\",";
  EXPECT_EQ(rows[1], first + "bracket,1-1,319.6,,0");
  // Pairs run 1-1 to 1-8, 2-2 to 2-8 and so on: 8 + 7 + 6 = 21 rows come before 4-4. Empty odds
  // with a final 1 mean scratched; horse 17 below has empty odds and 0.
  EXPECT_EQ(rows[22], first + "bracket,4-4,,,1");
  EXPECT_EQ(rows[37], first + "win,1,82.2,,0");
  EXPECT_EQ(rows[38], first + "win,2,3,,0");
  EXPECT_EQ(rows[43], first + "win,7,,,1");
  EXPECT_EQ(rows[53], first + "win,17,,,0");
  EXPECT_EQ(rows[55], first + "place,1,20.1,29.5,0");
  EXPECT_EQ(rows[61], first + "place,7,,,1");
  EXPECT_EQ(rows[73], first + "quinella,1-2,15.2,,0");
  EXPECT_EQ(rows[74], first + "quinella,1-3,1234.5,,0");
  EXPECT_EQ(rows[225], first + "quinella,17-18,,,0");
  const std::string second_version = "2024-03-05T10:36:02.000+09:00,in/nif0305.jra,16:25,0,06802,";
  EXPECT_EQ(rows[226].substr(0, second_version.size()), second_version);
  // By version, race, bet in their order, then the files' list order.
  std::string groups;
  std::string last;
  std::vector<std::string> win_runners;
  for (size_t i = 1; i < rows.size(); ++i) {
    // bet,runner,odds,odds_high,scratched: the row's last five fields.
    size_t at = rows[i].size();
    // Counted from the right, because the quoted race name holds a comma of its own.
    for (int commas = 0; commas < 5; ++commas) at = rows[i].rfind(',', at - 1);
    const std::string tail = rows[i].substr(at + 1);
    const std::string bet = tail.substr(0, tail.find(','));
    const std::string runner =
        tail.substr(bet.size() + 1, tail.find(',', bet.size() + 1) - bet.size() - 1);
    // A name is added at each change of bet, so a bet whose rows were split up would appear twice.
    if (bet != last) groups += (groups.empty() ? "" : " ") + bet;
    last = bet;
    if (i <= 225 && bet == "win") win_runners.push_back(runner);
  }
  EXPECT_EQ(groups, "bracket win place quinella bracket win place");
  // In order of number, not of text, which would put 10 before 2.
  EXPECT_EQ(win_runners,
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                      "13", "14", "15", "16", "17", "18"}));
  // --race keeps only that race's rows.
  EXPECT_EQ(Lines(Csv("06802"), "\r\n").size(), 1u + 72u);
  EXPECT_EQ(Lines(Csv("06999"), "\r\n").size(), 1u);
}

// A source path that is not whole UTF-8 comes out in the CSV as in the
// JSON: the same bytes replaced.
TEST_F(HistoryCommandTest, CsvSourceIsUtf8AsJsonHasIt) {
  // Three ways to break UTF-8: an encoded surrogate, an overlong form, and continuation bytes with
  // no lead byte.
  const std::string sources[] = {"in/\xED\xA0\x80.jra", "in/\xE0\x80\xAF.jra", "in/\x92\x86.jra"};
  for (size_t i = 0; i < std::size(sources); ++i) {
    ASSERT_TRUE(history_->Record({sources[i],
                                  std::to_string(i),
                                  1709602262125 + 1000 * static_cast<std::int64_t>(i),
                                  540,
                                  {Golden("zo-06801.jra")}}));
  }
  const std::vector<std::string> rows = Lines(Csv(), "\r\n");
  ASSERT_EQ(rows.size(), 1u + 3u * 72u);
  for (size_t i = 0; i < std::size(sources); ++i) {
    // Each version holds one file of 72 rows, so the versions begin at rows 1, 73 and 145.
    const std::string row = rows[1 + 72 * i];
    const size_t start = row.find(',') + 1;
    const std::string json = JsonString(sources[i]);
    // JsonString puts quotes around its text; the CSV field has none, as these sources hold no
    // comma or quote.
    EXPECT_EQ(row.substr(start, row.find(',', start) - start), json.substr(1, json.size() - 2))
        << i;
  }
}

// The race's horses with their win odds at each odds time, the change and
// the trend; the race name's control bytes escaped.
TEST_F(HistoryCommandTest, WinOddsTable) {
  CommittedFile zo = Golden("zo-06801.jra");
  PutRaceName(zo, "OPEN\x1B[2J");
  Record("aa", 1709602262125, {zo});
  // The recorded version has its own copy of the file, and the edits add up: horse 2 keeps its 3.0
  // in the third version.
  PutOddsTime(zo, "10", "30", true);
  PutWin(zo, 1, " 41.1");
  PutWin(zo, 2, "  3.0");
  Record("bb", 1709602562000, {zo});
  PutOddsTime(zo, "15", "45", false);
  PutWin(zo, 1, " 20.6");
  // Horse 4 scratched.
  Put(zo, bracket_win_place_layout::HorseRecord(4).offset + 2,
      " \xC4\xD8\xB9\xBC \xC4\xD8\xB9\xBC \xC4\xD8\xB9\xBC");
  Record("cc", 1709602862000, {zo, Golden("zo-06802.jra")});

  const std::vector<std::string> lines = Lines(HistoryText(*history_, kDay, "06801", true), "\n");
  // The change runs from first to last odds: 82.2 to 20.6 is -75%. The trend is scaled to the
  // row's own range: 41.1 lies a third of the way up from 20.6 to 82.2 and gets the third step,
  // while unchanged odds get the middle one. A scratched horse has no change, and no mark for that
  // version.
  const std::vector<std::string> expected = {
      "\u4E2D\u5C711R OPEN\\x1B[2J  06801",
      "  horse  09:10  10:30  final  change  trend",
      "      1   82.2   41.1   20.6    -75%  \u2588\u2583\u2581",
      "      2   73.1    3.0    3.0    -96%  \u2588\u2581\u2581",
      "      3  118.4  118.4  118.4      0%  \u2584\u2584\u2584",
      "      4    7.8    7.8   \uFF84\uFF98\uFF79\uFF7C       -  \u2584\u2584",
  };
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // Horses 7 and 14 scratched all along; 17 and 18 blank in every version,
  // and left out.
  EXPECT_EQ(lines.size(), 2u + 16u);
  // Horse n stands at line n + 1, after the title and the heading.
  EXPECT_EQ(lines[8],
            "      7   \uFF84\uFF98\uFF79\uFF7C   \uFF84\uFF98\uFF79\uFF7C   "
            "\uFF84\uFF98\uFF79\uFF7C       -");

  // Without block elements the trend is ASCII.
  EXPECT_EQ(Lines(HistoryText(*history_, kDay, "06801", false), "\n")[2],
            "      1   82.2   41.1   20.6    -75%  #,_");
}

// However many versions, every line fits in 80 columns: the first version,
// then the latest ones.
TEST_F(HistoryCommandTest, ManyVersionsFitIn80Columns) {
  CommittedFile zo = Golden("zo-06801.jra");
  for (int i = 0; i < 12; ++i) {
    // The hours run from 10 to 19 and then start again at 10 and 11, so the heading shows that
    // columns follow the order of recording, not the odds time.
    PutOddsTime(zo, "1" + std::to_string(i % 10), "00", true);
    PutWin(zo, 10, "999.9");
    PutWin(zo, 1, i % 2 == 0 ? "  1.1" : "999.9");
    Record("v" + std::to_string(i), 1709602262125 + i * 60000, {zo});
  }
  const std::vector<std::string> lines = Lines(HistoryText(*history_, kDay, {}, true), "\n");
  // Columns, not size(): a block element takes three bytes in UTF-8.
  for (const std::string& line : lines) EXPECT_LE(Columns(line), 80u) << line;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  horse  10:00 ..  16:00  17:00  18:00  19:00  10:00  11:00  change  trend");
  // From 1.1 to 999.9 is +90800%, a very wide change. The row takes 76 columns; one more version
  // would add seven for its odds and one for its trend mark, making 84.
  EXPECT_EQ(lines[2],
            "      1    1.1       1.1  999.9    1.1  999.9    1.1  999.9 +90800%  "
            "\u2581\u2581\u2588\u2581\u2588\u2581\u2588");
}

}  // namespace
}  // namespace torvik2pat
