// `torvik2pat history` on a history of several days: the day shown (the
// latest, or --day), the list of days, the wide CSV and the byte order
// mark, every text of the file escaped on its way out, and the error lines
// (English texts: no catalogue is bound in the unit tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/history_command.h"
#include "files/layout.h"
#include "history/odds_history.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"
#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kGolden = GoldenDayFolder();

// The sample's "zo-" file of `race_id` dated `yymmdd`, horse 1's win odds
// `odds` (5 bytes).
CommittedFile Zo(const std::string& race_id, const std::string& yymmdd,
                 const std::string& odds = " 82.2") {
  CommittedFile file{"zo-" + race_id + ".jra", ReadWholeFile(kGolden / ("zo-" + race_id + ".jra"))};
  file.bytes.replace(0, 6, yymmdd);
  file.bytes.replace(static_cast<size_t>(bracket_win_place_layout::HorseRecord(1).offset +
                                         bracket_win_place_layout::kWinOdds.offset),
                     odds.size(), odds);
  return file;
}

struct Result {
  int status = 0;
  std::string out;
  std::string err;
};

Result RunHistory(const HistoryOptions& options) {
  char* out_buffer = nullptr;
  size_t out_size = 0;
  char* err_buffer = nullptr;
  size_t err_size = 0;
  std::FILE* out = ::open_memstream(&out_buffer, &out_size);
  std::FILE* err = ::open_memstream(&err_buffer, &err_size);
  Result result;
  result.status = RunHistoryCommand(options, out, err);
  std::fclose(out);
  std::fclose(err);
  result.out.assign(out_buffer, out_size);
  result.err.assign(err_buffer, err_size);
  std::free(out_buffer);
  std::free(err_buffer);
  return result;
}

class HistoryFormsTest : public Utf8LocaleTest {
 protected:
  void SetUp() override {
    Utf8LocaleTest::SetUp();
    if (IsSkipped()) return;
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(path_);
    // 23 December: one version; 24 December: two, 06801's horse 1 moving.
    // The same race ids on both days.
    history->Record({"nif1223.jra", "a", 1734913800000, 540, {Zo("06801", "241223", "  9.9")}});
    history->Record(
        {"nif1224.jra", "b", 1735000200000, 540, {Zo("06801", "241224"), Zo("06802", "241224")}});
    history->Record({"nif1224.jra",
                     "c",
                     1735000500000,
                     540,
                     {Zo("06801", "241224", " 41.1"), Zo("06802", "241224")}});
  }
  HistoryOptions Options() const {
    HistoryOptions options;
    options.file = path_;
    return options;
  }

  ScratchFolder folder_;
  const std::string path_ = (folder_.path() / "day.sqlite").string();
};

TEST_F(HistoryFormsTest, ShowsOneDayTheLatestUnlessAsked) {
  HistoryOptions latest = Options();
  latest.race = "06801";
  HistoryOptions earlier = latest;
  earlier.day = "2024-12-23";
  const struct {
    std::string what;
    HistoryOptions options;
    std::vector<std::string> lines;  // the first lines of stdout
  } cases[] = {
      {"latest day",
       latest,
       {"\u4E2D\u5C711R \uFF12\u6B73\u672A\u52DD\u5229  06801",
        "  horse  09:10  09:10  change  trend", "      1   82.2   41.1    -50%  \u2588\u2581"}},
      {"--day",
       earlier,
       {"\u4E2D\u5C711R \uFF12\u6B73\u672A\u52DD\u5229  06801", "  horse  09:10  change  trend",
        "      1    9.9      0%  \u2584"}},
  };
  for (const auto& c : cases) {
    const Result result = RunHistory(c.options);
    EXPECT_EQ(result.status, 0) << c.what << result.err;
    std::string text = result.out;
    for (const std::string& line : c.lines) {
      EXPECT_EQ(text.substr(0, text.find('\n')), line) << c.what;
      text.erase(0, text.find('\n') + 1);
    }
  }
  // Each day's text is what it alone gives.
  HistoryOptions both_races = Options();
  const Result whole = RunHistory(both_races);
  EXPECT_NE(whole.out.find("06802"), std::string::npos);
  both_races.day = "2024-12-23";
  EXPECT_EQ(RunHistory(both_races).out.find("06802"), std::string::npos);
}

TEST_F(HistoryFormsTest, ListsTheDays) {
  HistoryOptions options = Options();
  options.days = true;
  const Result result = RunHistory(options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "date        versions   races\n"
            "2024-12-23         1       1\n"
            "2024-12-24         2       2\n");
}

TEST_F(HistoryFormsTest, WideCsvAndByteOrderMark) {
  HistoryOptions wide = Options();
  wide.csv = true;
  wide.wide = true;
  const Result result = RunHistory(wide);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string start =
      "race,label,race_name,horse,09:30:00,09:35:00\r\n"
      "06801,\u4E2D\u5C711R,\uFF12\u6B73\u672A\u52DD\u5229,1,82.2,41.1\r\n"
      "06801,\u4E2D\u5C711R,\uFF12\u6B73\u672A\u52DD\u5229,2,73.1,73.1\r\n";
  EXPECT_EQ(result.out.substr(0, start.size()), start);
  // Horse 7 scratched: empty cells; 17 and 18 run in neither version.
  EXPECT_NE(result.out.find(",7,,\r\n"), std::string::npos);
  EXPECT_EQ(result.out.find(",17,"), std::string::npos);
  wide.day = "2024-12-23";
  EXPECT_EQ(RunHistory(wide).out.substr(0, 42), "race,label,race_name,horse,09:30:00\r\n06801");

  for (const bool is_wide : {false, true}) {
    HistoryOptions plain = Options();
    plain.csv = true;
    plain.wide = is_wide;
    HistoryOptions bom = plain;
    bom.bom = true;
    EXPECT_EQ(RunHistory(bom).out, "\xEF\xBB\xBF" + RunHistory(plain).out) << is_wide;
  }
  HistoryOptions day_csv = Options();
  day_csv.csv = true;
  day_csv.day = "2024-12-23";
  const Result day = RunHistory(day_csv);
  EXPECT_EQ(std::count(day.out.begin(), day.out.end(), '\n'), 1 + 72);
}

// A crafted odds time and source, and a race name not in Shift-JIS: the
// text escapes them as `show` does; the CSV is UTF-8 with control bytes
// escaped.
TEST_F(HistoryFormsTest, EveryTextOfTheFileIsEscaped) {
  CommittedFile file = Zo("06803", "241225");
  file.bytes.replace(header_layout::kHour.offset, 2,
                     "\x1B"
                     "c");
  file.bytes.replace(header_layout::kMinute.offset, 2, "\x92\x86");  // 中
  file.bytes.replace(header_layout::kRaceName.offset, 4, "\x07\xFF\x81\x40");
  OddsHistory::Open(path_)->Record({"in/\x1B]0;x\x07.jra", "d", 1735086600000, 540, {file}});
  const Result text = RunHistory(Options());
  ASSERT_EQ(text.status, 0) << text.err;
  // Wider than its column, and still apart from the column before it.
  EXPECT_NE(text.out.find("horse \\x1Bc:\u4E2D"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(text.out.find('\x07'), std::string::npos);

  HistoryOptions csv = Options();
  csv.csv = true;
  csv.day = "2024-12-25";
  const Result rows = RunHistory(csv);
  ASSERT_EQ(rows.status, 0) << rows.err;
  const std::string row = rows.out.substr(rows.out.find("\r\n") + 2);
  EXPECT_EQ(row.substr(0, row.find(",bracket")),
            "2024-12-25T09:30:00.000+09:00,in/\\x1B]0;x\\x07.jra,\\x1Bc:\u4E2D,1,06803,"
            "\\x07\uFFFD\u3000\u672A\u52DD\u5229");
  EXPECT_EQ(rows.out.find('\x1B'), std::string::npos);
}

// A day the file does not hold gives nothing on stdout in any form: a
// header alone would pass for an empty day's CSV.
TEST_F(HistoryFormsTest, ADayNotRecordedPrintsNothing) {
  struct Case {
    const char* form;
    bool csv, wide, bom;
  } cases[] = {{"text", false, false, false},
               {"--csv", true, false, false},
               {"--csv --bom", true, false, true},
               {"--csv --wide", true, true, false}};
  for (const Case& c : cases) {
    HistoryOptions options = Options();
    options.day = "2024-12-30";
    options.csv = c.csv;
    options.wide = c.wide;
    options.bom = c.bom;
    const Result result = RunHistory(options);
    EXPECT_EQ(result.status, 1) << c.form;
    EXPECT_EQ(result.out, "") << c.form;
    EXPECT_EQ(result.err, "torvik2pat: " + path_ + ": nothing recorded on 2024-12-30\n") << c.form;
  }
}

TEST_F(HistoryFormsTest, ErrorLinesEscapeTheFileAndTheRace) {
  HistoryOptions missing_race = Options();
  missing_race.race = "\x1B[2J";
  const Result race = RunHistory(missing_race);
  EXPECT_EQ(race.status, 1);
  EXPECT_EQ(race.err, "torvik2pat: " + path_ + ": no race \\x1B[2J recorded on 2024-12-24\n");

  HistoryOptions missing_day = Options();
  missing_day.day = "2024-12-30";
  const Result day = RunHistory(missing_day);
  EXPECT_EQ(day.status, 1);
  EXPECT_EQ(day.err, "torvik2pat: " + path_ + ": nothing recorded on 2024-12-30\n");

  HistoryOptions missing_file;
  missing_file.file = (folder_.path() / "\x1B[2J.sqlite").string();
  const Result file = RunHistory(missing_file);
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err.find('\x1B'), std::string::npos) << file.err;
  EXPECT_NE(file.err.find("\\x1B[2J.sqlite: error 53"), std::string::npos) << file.err;
}

}  // namespace
}  // namespace torvik2pat
