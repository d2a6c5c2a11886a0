// `convert --history` and `torvik2pat history` run as a script runs them: the
// history of the sample day read back as CSV gives every field that `show`
// gives for the same files; a file that is no history is refused and left
// as it is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/binary_run.h"
#include "support/json_value.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kSourceDir = TORVIK2PAT_SOURCE_DIR;

std::string SampleDay() { return ReadWholeFile(kSourceDir / "examples" / "nif1224.jra"); }

// The fields of one CSV record (RFC 4180: quoted fields, "" for a quote).
std::vector<std::string> CsvFields(const std::string& record) {
  // Starting with one empty field keeps fields.back() valid from the first byte, and an empty
  // record gives one empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    // The doubled quote is tested before the single one, otherwise it would close the field and
    // open it again and the quote would be lost. The record "a""b",c gives the two fields a"b and
    // c.
    if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      // A single quote only switches the state and is not kept, so a comma inside quotes falls
      // through to the last branch and stays part of its field.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      // A comma at the end of the record still opens a field, so an empty last column is counted.
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The value of a number's text ("3" and "3.0" alike).
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Converts the day twice, reads the history back as CSV, then looks up each CSV row in the JSON
// that show gives for the target files. The two outputs check each other, so hardly any odds are
// spelled out here.
TEST(HistoryRunTest, RecordedDayGivesBackWhatShowGives) {
  // The commands name their files without a folder, so they count on this scratch folder being the
  // working directory. It has to exist before the first RunBinary.
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", SampleDay());
  const std::vector<std::string> convert = {"convert",   "-q",     "--date",     "2024-12-24",
                                            "--history", "day.db", "nif1224.jra"};
  BinaryRun run = RunBinary(convert);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The same bytes again: converted, not recorded again.
  run = RunBinary(convert);
  ASSERT_EQ(run.status, 0) << run.err;

  const BinaryRun csv = RunBinary({"history", "--csv", "day.db"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  // The loop below needs this line end. Without it find would return npos, and npos + 2 wraps
  // round to 1, so the loop would start over without end.
  ASSERT_TRUE(csv.out.ends_with("\r\n"));
  std::vector<std::vector<std::string>> rows;
  // Records are cut at every CRLF before the quotes are looked at, which holds only while no
  // quoted field contains a line end itself.
  for (size_t at = 0; at < csv.out.size();) {
    const size_t end = csv.out.find("\r\n", at);
    rows.push_back(CsvFields(csv.out.substr(at, end - at)));
    at = end + 2;
  }
  // One header row and 36 races of 225 rows make 8101. The 225 agrees with a race of 18 horses: 18
  // win, 18 place, 36 bracket pairs and 153 quinella pairs. A second recording of the whole day
  // would add another 8100.
  ASSERT_EQ(rows.size(), 1u + 36u * 225u);  // one version only
  EXPECT_EQ(rows[0], (std::vector<std::string>{"converted_at", "source", "odds_time", "odds_now",
                                               "race", "race_name", "bet", "runner", "odds",
                                               "odds_high", "scratched"}));

  std::vector<std::string> show = {"show", "--json"};
  // The order of directory_iterator is unspecified, so the files reach show in no fixed order. The
  // results are therefore keyed by the name in each JSON line, not by position.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("zo-") || name.starts_with("uo-")) show.push_back(name);
  }
  // Two words of the command, then a "zo-" and a "uo-" file for each of the 36 races.
  ASSERT_EQ(show.size(), 2u + 72u);
  const BinaryRun shown = RunBinary(show);
  ASSERT_EQ(shown.status, 0) << shown.err;
  std::map<std::string, JsonValue> files;
  for (const std::string& line : Lines(shown.out)) {
    std::optional<JsonValue> file = JsonReader::Parse(line);
    ASSERT_TRUE(file) << line;
    files[(*file)["file"].text] = *file;
  }

  size_t compared = 0;
  std::string converted_at;
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string>& row = rows[i];
    ASSERT_EQ(row.size(), 11u) << i;
    // The first data row sets the time that all later rows must repeat, since they belong to one
    // conversion.
    if (i == 1) converted_at = row[0];
    EXPECT_EQ(row[0], converted_at);
    EXPECT_EQ(row[1], "nif1224.jra");
    const std::string& race = row[4];
    const std::string& bet = row[6];
    const std::string what = race + " " + bet + " " + row[7];
    // Quinella odds are in the race's "uo-" file, the other three bets in its "zo-" file. The
    // map's [] adds an empty value for a name that is not there, so the header is checked before
    // any field is compared.
    const JsonValue& file = files[(bet == "quinella" ? "uo-" : "zo-") + race + ".jra"];
    const JsonValue& header = file["header"];
    ASSERT_FALSE(header.is_null()) << what;
    // Hour and minute are joined as they stand, without padding, so both commands must spell the
    // time with the same digits.
    EXPECT_EQ(row[2], header["hour"].text + ":" + header["minute"].text) << what;
    EXPECT_EQ(row[3], header["odds_now"].boolean ? "1" : "0") << what;
    EXPECT_EQ(row[5], header["race_name"].text) << what;
    std::string odds;
    std::string high;
    bool scratched = false;
    if (bet == "bracket" || bet == "quinella") {
      const JsonValue* pair = nullptr;
      // A pair is found by its text: the row's runner "1-2" matches the item whose pair is 1 and 2
      // in that order. A pair missing from the file leaves the pointer null, and the test stops
      // before using it.
      for (const JsonValue& item : file[bet].items) {
        if (item["pair"][0].text + "-" + item["pair"][1].text == row[7]) pair = &item;
      }
      ASSERT_NE(pair, nullptr) << what;
      odds = (*pair)["odds"].text;
      scratched = (*pair)["scratched"].boolean;
    } else {
      // Horses are numbered from 1 and the array from 0, so runner "1" is item 0. The next line
      // confirms that the item carries the number asked for.
      const JsonValue& horse = file["horses"][std::stoul(row[7]) - 1];
      ASSERT_EQ(horse["horse"].text, row[7]) << what;
      // Place odds are a range: the low end is compared with the odds column and the high end with
      // odds_high. For the other bets high stays empty, so odds_high must be empty too.
      odds = horse[bet == "win" ? "win" : "place_low"].text;
      if (bet == "place") high = horse["place_high"].text;
      scratched = horse["scratched"].boolean;
    }
    EXPECT_EQ(row[10], scratched ? "1" : "0") << what;
    // Whether odds are there at all is compared first, because Number gives 0 for an empty text
    // and could not tell missing odds from zero.
    EXPECT_EQ(row[8].empty(), odds.empty()) << what;
    if (!odds.empty()) {
      EXPECT_EQ(Number(row[8]), Number(odds)) << what;
    }
    EXPECT_EQ(row[9].empty(), high.empty()) << what;
    if (!high.empty()) {
      EXPECT_EQ(Number(row[9]), Number(high)) << what;
    }
    ++compared;
  }
  EXPECT_EQ(compared, 8100u);

  // The text form: a race per block, its horses' win odds.
  const BinaryRun text = RunBinary({"history", "--race", "06801", "day.db"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GE(lines.size(), 3u);
  // 中山1R ２歳未勝利, then the race's id.
  EXPECT_EQ(lines[0],
            "\xE4\xB8\xAD\xE5\xB1\xB1"
            "1R \xEF\xBC\x92\xE6\xAD\xB3\xE6\x9C\xAA\xE5\x8B\x9D\xE5\x88\xA9  06801");
  // With one version recorded there is one time column, a change of 0% and a trend of a single
  // block character.
  EXPECT_EQ(lines[1], "  horse  09:10  change  trend");
  EXPECT_EQ(lines[2], "      1   82.2      0%  \xE2\x96\x84");
}

// The same refusal is expected of the converter and of the reader, so one message serves all the
// runs that check it.
TEST(HistoryRunTest, FileThatIsNoHistoryIsRefusedAndLeftAsItIs) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", SampleDay());
  const std::string text = "race,odds\r\n06801,12.4\r\n";
  folder.WriteFile("day.db", text);
  const std::string refused =
      "torvik2pat: day.db: error 75: path/file access error (not an odds history of "
      "torvik2pat)\n";

  BinaryRun run = RunBinary({"convert", "-q", "--history", "day.db", "nif1224.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, refused);
  EXPECT_EQ(run.out, "");
  run = RunBinary({"history", "day.db"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, refused);
  run = RunBinary({"history", "--csv", "day.db"});
  EXPECT_EQ(run.status, 1);
  // Not even the CSV header row may come out before the file is refused.
  EXPECT_EQ(run.out, "");
  // Nothing converted, nothing changed, nothing made beside it.
  EXPECT_EQ(folder.ReadFile("day.db"), text);
  // No "zo-" or "uo-" file is here, so convert refuses the history before it writes its first
  // target.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"day.db", "nif1224.jra"}));
}

TEST(HistoryRunTest, StatusesAndMessages) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", SampleDay());
  ASSERT_EQ(
      RunBinary({"convert", "-q", "--date", "2024-12-24", "--history", "day.db", "nif1224.jra"})
          .status,
      0);
  // Each case is compared with the whole error output, so the case that succeeds must also print
  // nothing there. With --csv alone the message names no day, while the text form and --wide name
  // the day they looked at.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      // The day looked at is named: the race may be of another day.
      {{"history", "--race", "06999", "day.db"},
       1,
       "torvik2pat: day.db: no race 06999 recorded on 2024-12-24\n"},
      {{"history", "--csv", "--wide", "--race", "06999", "day.db"},
       1,
       "torvik2pat: day.db: no race 06999 recorded on 2024-12-24\n"},
      {{"history", "--csv", "--race", "06999", "day.db"},
       1,
       "torvik2pat: day.db: no race 06999 recorded\n"},
      {{"history", "missing.db"},
       1,
       "torvik2pat: missing.db: error 53: file not found (No such file or directory)\n"},
      {{"history", "--race", "06801", "day.db"}, 0, ""},
      // A name's control bytes never reach the terminal raw.
      {{"history", "gone\x1b[2J.db"},
       1,
       "torvik2pat: gone\\x1B[2J.db: error 53: file not found (No such file or directory)\n"},
  };
  for (const auto& c : cases) {
    const BinaryRun run = RunBinary(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[1];
    EXPECT_EQ(run.err, c.err) << c.arguments[1];
  }
  // Output that cannot be written all is a failure, said as what failed.
  for (const char* form : {"--csv", "--days", ""}) {
    // Each write to /dev/full fails with ENOSPC, which the program reports as error 61. The shell
    // empties full.err for each form, so the text read below belongs to that run alone.
    const std::string full = std::string("'") + TORVIK2PAT_BINARY + "' history " + form +
                             " day.db >/dev/full 2>full.err";
    EXPECT_EQ(WEXITSTATUS(std::system(full.c_str())), 1) << form;
    EXPECT_EQ(folder.ReadFile("full.err"),
              "torvik2pat: standard output: error 61: disk full (No space left on device)\n")
        << form;
  }
  // A usage error: the message and the command's usage.
  const BinaryRun usage = RunBinary({"history"});
  // Wrong usage ends with 2, unlike the failures above, which end with 1.
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(usage.err.starts_with("torvik2pat: FILE is required\n")) << usage.err;
  // Asking for a history that does not exist must not create it.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.db"));
}

}  // namespace
}  // namespace torvik2pat

namespace torvik2pat {
namespace {

// Two courses without a course code, the same day and race number: both
// races make "zo-801.jra" and "uo-801.jra", and the history records what the
// folder holds, the later race.
TEST(HistoryRunTest, ATargetNameMadeTwiceIsRecordedAsTheFolderHoldsIt) {
  const std::string day = SampleDay();
  const std::string course = "\x92\x86\x8E\x52";  // 中山
  // Goes from the first course name followed by "8" back to the start of its line. The next search
  // starts 4 bytes further on, past that name, and so finds the following mention of the course.
  const size_t first_race = day.rfind("\r\n", day.find(course + "8")) + 2;
  const size_t second_race = day.find(course, day.find(course + "8") + 4);
  std::string race = day.substr(first_race, day.rfind("\r\n", second_race) + 2 - first_race);
  // Cut before the next race's own header, after the first race's end.
  race = race.substr(0, race.find("=====") + race.substr(race.find("=====")).find("\r\n") + 2);
  // Makes a copy of the race for another course. Names and odds are replaced by texts of the same
  // 4 bytes, so nothing after them moves. Only the first 82.2 changes, which marks the copy the
  // recorded odds came from. The new name must not contain the old one, or the loop would not end.
  auto at_course = [&](const std::string& other, const std::string& odds) {
    std::string copy = race;
    for (size_t at = 0; (at = copy.find(course, at)) != std::string::npos;)
      copy.replace(at, 4, other);
    copy.replace(copy.find("82.2"), 4, odds);
    return copy;
  };
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", day.substr(0, first_race) +
                                      at_course("\x91\xE5\x88\xE4", "11.1") +  // 大井
                                      at_course("\x90\xEC\x8D\xE8", "22.2"));  // 川崎
  const BinaryRun run =
      RunBinary({"convert", "-q", "--date", "2024-12-24", "--history", "day.db", "nif1224.jra"});
  ASSERT_EQ(run.status, 0) << run.err;
  const BinaryRun csv = RunBinary({"history", "--csv", "day.db"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> rows = Lines(csv.out);
  // Two races were converted but only 225 rows are recorded, not 450, because the later race
  // replaces the earlier one under the same name.
  ASSERT_EQ(rows.size(), 1u + 225u) << csv.out.substr(0, 500);
  EXPECT_NE(rows[37].find(",801,"), std::string::npos) << rows[37];
  // Row 0 is the header and 36 rows come before the win odds, so row 37 is the win of horse 1. The
  // 22.2 belongs to the second copy; 11.1 would mean the first was kept.
  EXPECT_NE(rows[37].find(",win,1,22.2,"), std::string::npos) << rows[37];
  const BinaryRun text = RunBinary({"history", "day.db"});
  EXPECT_EQ(text.out.substr(0, text.out.find(' ')),
            "\xE5\xB7\x9D\xE5\xB4\x8E"
            "1R");  // 川崎1R
}

}  // namespace
}  // namespace torvik2pat

namespace torvik2pat {
namespace {

// A history in a folder the reader may not write (a shared folder, a
// read-only mount) is read as it is, and nothing is made beside it. As root
// the reader runs as nobody, for whom the folder is read-only.
TEST(HistoryRunTest, AHistoryInAFolderThatCannotBeWrittenIsRead) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "shared");
  folder.WriteFile("nif1224.jra", SampleDay());
  const BinaryRun convert = RunBinary(
      {"convert", "-q", "--date", "2024-12-24", "--history", "shared/day.db", "nif1224.jra"});
  ASSERT_EQ(convert.status, 0) << convert.err;
  // Any companion files left by the conversion are removed, so that one found at the end can only
  // come from the reader. Removing a file that is not there is no error.
  for (const char* beside : {"shared/day.db-wal", "shared/day.db-shm"}) {
    std::filesystem::remove(folder.path() / beside);
  }
  namespace fs = std::filesystem;
  // The outer folder must stay open to others, or nobody could not reach the shared folder inside
  // it.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  fs::permissions(folder.path() / "shared", fs::perms::owner_read | fs::perms::owner_exec |
                                                fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder.path() / "shared" / "day.db",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string setpriv = "/usr/bin/setpriv";
  // Permission bits do not hold root back, so as root the read-only folder would prove nothing
  // unless the reader gives up its rights first.
  const bool as_nobody = ::geteuid() == 0;
  if (as_nobody && !fs::exists(setpriv)) GTEST_SKIP() << "no setpriv to run as nobody";
  const std::vector<std::string> history = {"history", "--days", "shared/day.db"};
  std::vector<std::string> arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        TORVIK2PAT_BINARY};
  arguments.insert(arguments.end(), history.begin(), history.end());
  // As root the program started is setpriv, which takes the binary and its arguments after its own
  // options. Otherwise the binary runs directly.
  const BinaryRun run =
      as_nobody ? RunBinary(arguments, std::nullopt, kEnglishUtf8, setpriv) : RunBinary(history);
  // Write permission comes back before the checks, since entries cannot be deleted from a
  // read-only folder by an ordinary user.
  fs::permissions(folder.path() / "shared", fs::perms::owner_all);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "date        versions   races\n"
            "2024-12-24         1      36\n");
  EXPECT_EQ(run.err, "");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path() / "shared")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"day.db"});
}

}  // namespace
}  // namespace torvik2pat
