// `torvik2pat show` run as a user or a script runs it: on the sample day's
// target files, on damaged ones, and on the files of a conversion, whose
// decoded values must be those of the odds tables they were written from.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/texts.h"
#include "e2e/binary_run.h"
#include "files/layout.h"
#include "files/pictures.h"
#include "odds/bracket_win_place_block.h"
#include "odds/quinella_block.h"
#include "odds/source_reader.h"
#include "support/golden_day.h"
#include "support/json_value.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

using testing::HasSubstr;

// Sound target files of the sample day, which the tests below only read. A test copies their bytes
// into a ScratchFolder or a string, damages that copy if it needs to, runs the real binary with
// RunBinary and checks exit status, stdout and stderr. JSON output goes through JsonLines first;
// text output is searched for whole lines or known parts. The last test needs none of these files:
// it converts a race it builds itself and holds the shown values against the odds tables read from
// the same lines.
const std::filesystem::path kGolden = GoldenDayFolder();

// The objects of `show --json` output: one valid JSON object per line.
std::vector<JsonValue> JsonLines(const std::string& out) {
  // A line that does not parse fails the test but is left out of the result, so the objects after
  // it move up by one. Callers therefore assert the number of objects before they index into them.
  std::vector<JsonValue> objects;
  for (const std::string& line : Lines(out)) {
    std::optional<JsonValue> value = JsonReader::Parse(line);
    // EXPECT rather than ASSERT: ASSERT needs a function returning void, and going on reports
    // every bad line at once.
    EXPECT_TRUE(value && value->type == JsonValue::Type::kObject) << "not a JSON object: " << line;
    if (value) objects.push_back(*value);
  }
  return objects;
}

std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kGolden)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order. Sorted, the 36 "uo-" names come before the 36 "zo-"
  // names, and SampleDayAsJson relies on that when it takes files[0] and files[36] as the two
  // files of race 06801.
  std::sort(names.begin(), names.end());
  return names;
}

// Compared as whole vectors, so the order of the keys counts as well as their presence. The two
// kinds share the first six keys and differ in the tables after them.
const std::vector<std::string> kZoKeys = {"file",   "kind",    "size",    "problems",
                                          "header", "runners", "bracket", "horses"};
const std::vector<std::string> kUoKeys = {"file",   "kind",    "size",    "problems",
                                          "header", "runners", "quinella"};
// The last three are worked out from the other fields. They stay present with an empty text when
// there is nothing to work them out from, as JsonHeaderWithoutDateCodeOrTime checks.
const std::vector<std::string> kHeaderKeys = {
    "date",   "course",    "meeting",    "day",      "race",        "odds_now", "hour",
    "minute", "race_name", "race_class", "date_iso", "course_code", "odds_time"};

constexpr const char* kNakayamaUtf8 = "\xE4\xB8\xAD\xE5\xB1\xB1";                         // 中山
constexpr const char* kScratchUtf8 = "\xEF\xBE\x84\xEF\xBE\x98\xEF\xBD\xB9\xEF\xBD\xBC";  // ﾄﾘｹｼ

// The columns of a UTF-8 line of ASCII and half-width katakana.
size_t Utf8Columns(const std::string& line) {
  size_t columns = 0;
  // Counts the bytes that begin a character, skipping UTF-8 continuation bytes (binary 10xxxxxx).
  // kScratchUtf8 is 12 bytes long and gives 4. A full-width character also counts as one, so the
  // sum equals the columns only for the characters named above.
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// Shows all 72 files in one run. The loop checks what holds for each file of a kind; after it,
// single values of the first race are compared with known ones, so that a wrong but well-formed
// decoding is noticed too.
TEST(ShowRunTest, SampleDayAsJson) {
  ScratchFolder folder;
  std::vector<std::string> arguments = {"show", "--json"};
  for (const std::string& name : GoldenNames()) arguments.push_back((kGolden / name).string());
  const BinaryRun run = RunBinary(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<JsonValue> files = JsonLines(run.out);
  ASSERT_EQ(files.size(), 72u);
  for (const JsonValue& file : files) {
    const bool zo = file["kind"].text == "zo";
    EXPECT_EQ(file.keys(), zo ? kZoKeys : kUoKeys) << file["file"].text;
    EXPECT_EQ(file["header"].keys(), kHeaderKeys);
    EXPECT_TRUE(file["problems"].items.empty()) << file["file"].text;
    EXPECT_EQ(file["size"].text, zo ? "711" : "1062");
    // Brackets can pair with themselves (1-1), which gives 8*9/2 = 36 pairs; horses cannot, which
    // gives 18*17/2 = 153. The lists always have full length, however many horses run.
    EXPECT_EQ(file[zo ? "bracket" : "quinella"].items.size(), zo ? 36u : 153u);
    if (zo) {
      EXPECT_EQ(file["horses"].items.size(), 18u);
    }
  }

  // The first race's files, as their bytes show.
  const JsonValue& zo = files[36];
  // Guards the fixed index above: if the sorting or the set of files changes, the test stops here
  // instead of comparing the values of another race.
  ASSERT_EQ(zo["file"].text, (kGolden / "zo-06801.jra").string());
  const JsonValue& header = zo["header"];
  EXPECT_EQ(header["date"].text, "241224");
  EXPECT_EQ(header["course"].text, kNakayamaUtf8);
  EXPECT_EQ(header["meeting"].text, "5");
  EXPECT_EQ(header["day"].text, "8");
  EXPECT_EQ(header["race"].text, "1");
  EXPECT_TRUE(header["odds_now"].boolean);
  EXPECT_EQ(header["hour"].text, "09");
  EXPECT_EQ(header["minute"].text, "10");
  EXPECT_EQ(header["race_class"].text, "\xE6\x9C\xAA\xE5\x8B\x9D\xE5\x88\xA9");  // 未勝利
  EXPECT_EQ(header["date_iso"].text, "2024-12-24");
  EXPECT_EQ(header["course_code"].text, "06");
  EXPECT_EQ(header["odds_time"].text, "09:10");
  EXPECT_EQ(zo["runners"].text, "16");
  const JsonValue& bracket = zo["bracket"];
  EXPECT_EQ(bracket[0]["pair"][0].text, "1");
  EXPECT_EQ(bracket[0]["pair"][1].text, "1");
  EXPECT_EQ(bracket[0]["odds"].text, "319.6");
  // The pairs run row by row: 1-1 to 1-8 take indexes 0 to 7, so 2-2 is at 8. Rows 2 and 3 hold 7
  // and 6 pairs, which puts 4-4 at 8 + 7 + 6 = 21.
  EXPECT_EQ(bracket[8]["pair"][0].text, "2");  // 2-2
  EXPECT_EQ(bracket[8]["odds"].text, "11.2");
  EXPECT_TRUE(bracket[21]["scratched"].boolean);  // 4-4
  EXPECT_TRUE(bracket[21]["odds"].is_null());
  const JsonValue& horses = zo["horses"];
  EXPECT_EQ(horses[0]["win"].text, "82.2");
  EXPECT_EQ(horses[0]["place_low"].text, "20.1");
  EXPECT_EQ(horses[0]["place_high"].text, "29.5");
  EXPECT_TRUE(horses[6]["scratched"].boolean);
  // Missing odds have two forms. Horse 7 is scratched: null odds and scratched true. Horse 17 is
  // beyond the 16 runners: null odds and scratched false. A reader of the JSON needs both keys to
  // tell them apart.
  EXPECT_TRUE(horses[6]["win"].is_null());
  EXPECT_EQ(horses[16]["horse"].text, "17");
  EXPECT_TRUE(horses[16]["win"].is_null());
  EXPECT_FALSE(horses[16]["scratched"].boolean);

  const JsonValue& uo = files[0];
  ASSERT_EQ(uo["file"].text, (kGolden / "uo-06801.jra").string());
  EXPECT_EQ(uo["quinella"][0]["pair"][1].text, "2");
  // The last of the 153 pairs, 17-18. Together with 1-2 at index 0 it pins both ends of the order.
  EXPECT_EQ(uo["quinella"][152]["pair"][0].text, "17");
  EXPECT_EQ(uo["quinella"][152]["pair"][1].text, "18");
}

// The text form for people: the header lines, the bracket triangle, the horse list and the
// quinella triangle, from two races chosen to show scratched entries and unused places.
TEST(ShowRunTest, SampleFileAsText) {
  ScratchFolder folder;
  folder.WriteFile("zo-06801.jra", ReadWholeFile(kGolden / "zo-06801.jra"));
  folder.WriteFile("uo-06812.jra", ReadWholeFile(kGolden / "uo-06812.jra"));
  const BinaryRun run = RunBinary({"show", "zo-06801.jra", "uo-06812.jra"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The added line break lets the very first line of the output match the "\n" + line + "\n"
  // pattern below, which accepts whole lines only. Without it the heading of zo-06801.jra would
  // not be found.
  const std::string out = "\n" + run.out;
  for (const std::string& line : {
           std::string("zo-06801.jra: zo, 711 bytes"),
           std::string("  date        241224"),
           std::string("  course      ") + kNakayamaUtf8,
           std::string("  race        1"),
           std::string("  odds time   09:10 (current odds)"),
           std::string("  runners     16"),
           std::string("          1      2      3      4      5      6      7      8"),
           std::string("   1  319.6   39.1  171.5   11.6  615.7   27.9   15.6    7.9"),
           std::string("   4                        ") + kScratchUtf8 +
               "   51.5    3.3  460.8    2.1",
           std::string("   8                                                    81.3"),
           std::string("   horse     win  place"),
           std::string("       1    82.2   20.1 -   29.5"),
           std::string("       7    ") + kScratchUtf8,
           std::string("      17       -"),
           std::string("  no problems"),
           std::string("uo-06812.jra: uo, 1062 bytes"),
           std::string("  odds time   15:35"),
           // The quinella triangle in two parts, each within 80 columns.
           std::string("          2      3      4      5      6      7      8      9     10"),
           std::string("   1    9.1   30.8  423.4  833.2    3.1   11.6 1767.9 1819.1 2060.4"),
           std::string("   9                                                           13.1"),
           std::string("         11     12     13     14     15     16     17     18"),
           std::string("   1  837.8    9.3    4.0 1025.7    6.2   ") + kScratchUtf8 +
               "      -      -",
           std::string("  15                                      ") + kScratchUtf8 +
               "      -      -",
           std::string("  17                                                       -"),
       }) {
    // Looks for each line anywhere in the output. Neither the order of the lines nor the file they
    // belong to is checked here.
    EXPECT_THAT(out, HasSubstr("\n" + line + "\n"));
  }
  for (const std::string& line : Lines(run.out)) {
    // The reason the quinella triangle is split: a row label of 4 columns and 17 fields of 7 would
    // need 123 columns. The parts shown have 9 and 8 fields, so 67 and 60 columns.
    EXPECT_LE(Utf8Columns(line), 80u) << line;
  }
  // A blank line between the files.
  EXPECT_THAT(out, HasSubstr("  no problems\n\nuo-06812.jra"));
}

// Gives a fresh string, so a test can cut or overwrite it while the file itself stays as it is.
std::string Golden(const std::string& name) { return ReadWholeFile(kGolden / name); }

// Statuses and what is said, for sound, damaged and missing files.
TEST(ShowRunTest, DamagedFilesAndStatuses) {
  std::string other_header = Golden("zo-06801.jra");
  // The mark follows the six-byte date. The replacement has ten bytes like the original, so the
  // later fields keep their offsets, the size stays right and the mark is the only thing wrong.
  other_header.replace(6, 10, "OTHERodds ");
  std::string bad_field = Golden("uo-06801.jra");
  // Pair fields are numbered from 1: field 1 is 1-2 and field 2 is 1-3, hence "quinella 1-3" in
  // the expected message. The comma makes it no number, and six bytes for six keep the other
  // fields in place.
  bad_field.replace(quinella_layout::PairField(2).offset, 6, "12,5  ");
  // One run of the program: the files to put in the folder first, the arguments, and what must
  // come back.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    // 0 when the files shown are sound, 1 when a file is damaged or cannot be read, 2 when the
    // command line itself is wrong.
    int status;
    // Left empty, it checks nothing about stdout, since every string contains the empty one. An
    // empty err is stricter and demands silence.
    std::string out;  // a part of it
    std::string err;  // a part of it; empty when stderr must be empty
  };
  // For a file that is too short, the offset is where its bytes end and the name is the field they
  // end in: "24" stops at offset 2, inside the date that starts at 0. Bytes too many are reported
  // at the first one past the last field, 1062 for a padded uo file. The kind comes from the name
  // where it begins with "zo-" or "uo-", even for an empty file; "odds.bin" has no such name and
  // is known by its 1062 bytes.
  const Case cases[] = {
      {"cut",
       {{"zo-06801.jra", Golden("zo-06801.jra").substr(0, 700)}},
       {"show", "zo-06801.jra"},
       1,
       "  problems: 1\n    offset  700  trailing_spaces: the file ends before this field does: "
       "700 bytes, not 711\n",
       ""},
      {"empty",
       {{"zo-1.jra", ""}},
       {"show", "zo-1.jra"},
       1,
       "  problems: 1\n    offset    0  date: the file ends before this field does: "
       "0 bytes, not 711\n",
       ""},
      {"shorter than the header's mark",
       {{"uo-1.jra", "24"}},
       {"show", "uo-1.jra"},
       1,
       "    offset    2  date: the file ends before this field does: 2 bytes, not 1062\n",
       ""},
      {"padded",
       {{"uo-06801.jra", Golden("uo-06801.jra") + "\r\n"}},
       {"show", "uo-06801.jra"},
       1,
       "    offset 1062  size: bytes after the last field: 1064 bytes, not 1062\n",
       ""},
      {"another program's header",
       {{"zo-1.jra", other_header}},
       {"show", "zo-1.jra"},
       1,
       "offset    6  odds_mark: not \"TORVIKodds\": not the header of a target file "
       "\"OTHERodds \"",
       ""},
      {"bad field",
       {{"uo-1.jra", bad_field}},
       {"show", "uo-1.jra"},
       1,
       "offset  149  quinella 1-3: not a number as the target files write it \"12,5  \"",
       ""},
      {"missing",
       {},
       {"show", "missing/zo-1.jra"},
       1,
       "",
       "torvik2pat: missing/zo-1.jra: cannot be read: No such file or directory\n"},
      {"a folder", {}, {"show", "."}, 1, "", "torvik2pat: .: cannot be read: Is a directory\n"},
      {"one sound, one missing",
       {{"zo-06801.jra", Golden("zo-06801.jra")}},
       {"show", "zo-06801.jra", "zo-2.jra"},
       1,
       "  no problems\n",
       "zo-2.jra: cannot be read"},
      {"sound by size",
       {{"odds.bin", Golden("uo-06801.jra")}},
       {"show", "odds.bin"},
       0,
       "odds.bin: uo, 1062 bytes\n",
       ""},
      {"no file", {}, {"show"}, 2, "", "Usage: torvik2pat show"},
      {"no file, json", {}, {"show", "--json"}, 2, "", "FILE is required"},
      {"unknown option", {}, {"show", "--bogus", "x"}, 2, "", "--bogus"},
  };
  for (const Case& c : cases) {
    // A new folder for each case: names such as zo-1.jra and uo-1.jra are used more than once, and
    // a file left from an earlier case could hide a missing one.
    ScratchFolder folder;
    for (const auto& [name, bytes] : c.files) folder.WriteFile(name, bytes);
    const BinaryRun run = RunBinary(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.out)) << c.what;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << c.what;
    } else {
      EXPECT_THAT(run.err, HasSubstr(c.err)) << c.what;
    }
  }
}

// Damage found inside a file is told in its "problems", not on stderr. A file that cannot be read
// is told in both places and still gets its object, so the objects line up with the arguments.
TEST(ShowRunTest, JsonOfDamagedAndUnreadableFiles) {
  ScratchFolder folder;
  // Texts copied from the source are not judged: bytes that are no
  // Shift-JIS become U+FFFD, control bytes, quotes and backslashes are
  // escaped.
  std::string odd_texts = Golden("zo-06801.jra");
  // 0xFF and 0x80 begin no character. 0x82 begins a two-byte one, but 0x20 cannot be its second
  // byte, so only 0x82 is replaced and the space survives. The expected text is therefore U+FFFD,
  // U+FFFD, space, U+FFFD.
  odd_texts.replace(header_layout::kCourse.offset, 4, "\xFF\x82\x20\x80");
  odd_texts.replace(header_layout::kRaceName.offset, 6, "\"\\\x01\t\x82\xA0");
  // A horse record starts with its own number in two columns. With " 3" in the second record this
  // is the one thing in the file that counts as a problem.
  odd_texts.replace(bracket_win_place_layout::HorseRecord(2).offset, 2, " 3");
  folder.WriteFile("zo-1.jra", odd_texts);
  // Field 1-3 starts at offset 149, so 150 bytes leave just its first byte. The problem is
  // reported at 150, where the bytes stop, not where the field starts.
  folder.WriteFile("uo-1.jra", Golden("uo-06801.jra").substr(0, 150));
  const BinaryRun run = RunBinary({"show", "--json", "zo-1.jra", "uo-1.jra", "uo-2.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "torvik2pat: uo-2.jra: cannot be read: No such file or directory\n");
  const std::vector<JsonValue> files = JsonLines(run.out);
  ASSERT_EQ(files.size(), 3u);

  const JsonValue& zo = files[0];
  EXPECT_EQ(zo.keys(), kZoKeys);
  EXPECT_EQ(zo["header"]["course"].text, "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD");
  // The parser has undone the JSON escapes, so the raw characters are expected: four of one byte
  // each and あ with three bytes, seven in all. What follows is the rest of the sample's race name.
  EXPECT_EQ(zo["header"]["race_name"].text.substr(0, 7), "\"\\\x01\t\xE3\x81\x82");  // あ
  ASSERT_EQ(zo["problems"].items.size(), 1u);
  const JsonValue& problem = zo["problems"][0];
  EXPECT_EQ(problem.keys(), (std::vector<std::string>{"offset", "field", "message"}));
  EXPECT_EQ(problem["offset"].text,
            std::to_string(bracket_win_place_layout::HorseRecord(2).offset));
  EXPECT_EQ(problem["field"].text, "horse 2");
  EXPECT_EQ(problem["message"].text, "not the horse number 2 of its record \" 3\"");

  const JsonValue& cut = files[1];
  EXPECT_EQ(cut.keys(), kUoKeys);
  EXPECT_EQ(cut["size"].text, "150");
  EXPECT_EQ(cut["runners"].text, "16");
  EXPECT_EQ(cut["problems"][0]["offset"].text, "150");
  EXPECT_EQ(cut["problems"][0]["field"].text, "quinella 1-3");
  // The list keeps its full length in a cut file; entries whose bytes are lost have null odds.
  // Index 1 is the pair 1-3 that was cut.
  EXPECT_EQ(cut["quinella"].items.size(), 153u);
  EXPECT_TRUE(cut["quinella"][1]["odds"].is_null());

  const JsonValue& missing = files[2];
  EXPECT_EQ(missing["file"].text, "uo-2.jra");
  // Nothing could be read, so the kind can come only from the "uo-" in the name.
  EXPECT_EQ(missing["kind"].text, "uo");
  EXPECT_TRUE(missing["size"].is_null());
  EXPECT_TRUE(missing["header"].is_null());
  ASSERT_EQ(missing["problems"].items.size(), 1u);
  EXPECT_EQ(missing["problems"][0]["field"].text, "file");
  EXPECT_EQ(missing["problems"][0]["message"].text, "cannot be read: No such file or directory");
}

// Inputs that are no target file: each is said in one line on stderr, and
// the files after it are still shown.
TEST(ShowRunTest, WhatIsNoTargetFile) {
  ScratchFolder folder;
  // The source file that convert reads. It is readable and ends, unlike /dev/zero, so its JSON
  // object can still give a size.
  folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder.WriteFile("zo-06801.jra", Golden("zo-06801.jra"));
  const std::string odds_file =
      "torvik2pat: nif1224.jra: an odds file, not a target file: torvik2pat convert makes target "
      "files of it\n";
  const std::string endless =
      "torvik2pat: /dev/zero: no end within 16777216 bytes: not a target file\n";

  BinaryRun run = RunBinary({"show", "nif1224.jra", "/dev/zero", "zo-06801.jra"});
  EXPECT_EQ(run.status, 1);
  // Equality on the whole of stderr: one line per refused input, in the order of the arguments,
  // and nothing about the sound file.
  EXPECT_EQ(run.err, odds_file + endless);
  // StartsWith shows that the two refused inputs leave nothing on stdout in the text form, whereas
  // in the JSON form they get an object each.
  EXPECT_THAT(run.out, testing::StartsWith("zo-06801.jra: zo, 711 bytes\n"));
  EXPECT_THAT(run.out, HasSubstr("  no problems\n"));

  run = RunBinary({"show", "--json", "nif1224.jra", "/dev/zero", "zo-06801.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, odds_file + endless);
  const std::vector<JsonValue> files = JsonLines(run.out);
  ASSERT_EQ(files.size(), 3u);
  // With no known kind there is no table to list, so the keys stop after "runners".
  const std::vector<std::string> keys = {"file", "kind", "size", "problems", "header", "runners"};
  EXPECT_EQ(files[0].keys(), keys);
  EXPECT_TRUE(files[0]["kind"].is_null());
  EXPECT_EQ(files[0]["size"].text,
            std::to_string(std::filesystem::file_size(folder.path() / "nif1224.jra")));
  ASSERT_EQ(files[0]["problems"].items.size(), 1u);
  EXPECT_EQ(files[0]["problems"][0]["field"].text, "file");
  EXPECT_EQ(files[0]["problems"][0]["message"].text,
            "an odds file, not a target file: torvik2pat convert makes target files of it");
  EXPECT_TRUE(files[0]["header"].is_null());
  EXPECT_EQ(files[1]["file"].text, "/dev/zero");
  // Reading gave up at the limit of 16777216 bytes (16 MiB) without finding an end, so there is no
  // size to state.
  EXPECT_TRUE(files[1]["size"].is_null());
  EXPECT_EQ(files[1]["problems"][0]["message"].text,
            "no end within 16777216 bytes: not a target file");
  EXPECT_TRUE(files[2]["problems"].items.empty());
}

// A file far larger than a target file is not read whole: its size is the
// one stored, its first bytes are decoded.
TEST(ShowRunTest, HugeSparseFile) {
  ScratchFolder folder;
  folder.WriteFile("zo-06801.jra", Golden("zo-06801.jra"));
  // Grows the file with zero bytes, which file systems with sparse files need not store. 1 << 31
  // is 2147483648, one more than a signed 32-bit number holds, so a size kept in such a type would
  // show up wrong; the shift is done in uintmax_t for the same reason.
  std::filesystem::resize_file(folder.path() / "zo-06801.jra", std::uintmax_t{1} << 31);
  const BinaryRun run = RunBinary({"show", "zo-06801.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, testing::StartsWith("zo-06801.jra: zo, 2147483648 bytes\n"));
  EXPECT_THAT(run.out, HasSubstr("\n  problems: 1\n    offset  711  size: bytes after the last "
                                 "field: 2147483648 bytes, not 711\n"));
}

// "-" is the standard input, its kind told by its size.
TEST(ShowRunTest, StandardInput) {
  ScratchFolder folder;
  BinaryRun run = RunBinary({"show", "-"}, Golden("uo-06812.jra"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, testing::StartsWith("-: uo, 1062 bytes\n"));
  EXPECT_THAT(run.out, HasSubstr("  no problems\n"));
  // 700 bytes is the exact size of neither kind, and "-" says nothing about it, yet the input must
  // still be shown as a zo file, with status 1 for the missing end.
  run = RunBinary({"show", "--json", "-"}, Golden("zo-06801.jra").substr(0, 700));
  EXPECT_EQ(run.status, 1);
  const std::vector<JsonValue> files = JsonLines(run.out);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["file"].text, "-");
  EXPECT_EQ(files[0]["kind"].text, "zo");
  EXPECT_EQ(files[0]["size"].text, "700");
}

// Bytes of a name or a file that could act on a terminal are printed
// escaped.
TEST(ShowRunTest, ControlBytesAreEscaped) {
  ScratchFolder folder;
  std::string odd = Golden("zo-06801.jra");
  // ESC [2J clears a terminal's screen and BEL sounds it; the ESC ]0; in the file name below
  // begins a sequence that sets the window title. The five bytes replace five, so the file stays
  // sound apart from its text.
  odd.replace(header_layout::kRaceName.offset, 5, "\x1B[2J\x07");
  folder.WriteFile("zo-\x1B]0;x\x07.jra", odd);
  // The second name does not exist, which takes the escaping through the error message on stderr
  // as well.
  const BinaryRun run = RunBinary({"show", "zo-\x1B]0;x\x07.jra", "zo-\x1B[1.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, testing::StartsWith("zo-\\x1B]0;x\\x07.jra: zo, 711 bytes\n"));
  EXPECT_THAT(run.out, HasSubstr("\n  race name   \\x1B[2J\\x07"));
  // The checks above cover the places where the bytes are expected; these two make sure that no
  // raw ESC or BEL comes out anywhere else on stdout.
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  EXPECT_EQ(run.err, "torvik2pat: zo-\\x1B[1.jra: cannot be read: No such file or directory\n");
}

// The keys the header gains, where they have no value.
TEST(ShowRunTest, JsonHeaderWithoutDateCodeOrTime) {
  ScratchFolder folder;
  std::string odd = Golden("uo-06801.jra");
  // Six digits, but December has no 32nd day: "date" repeats them as they are and "date_iso" stays
  // empty.
  odd.replace(header_layout::kYear.offset, 6, "241232");
  odd.replace(header_layout::kCourse.offset, 4, "\x91\xE5\x88\xE4");  // 大井
  // Four bytes blank the hour and the minute together, as the two fields lie side by side.
  odd.replace(header_layout::kHour.offset, 4, "    ");
  folder.WriteFile("uo-1.jra", odd);
  const BinaryRun run = RunBinary({"show", "--json", "uo-1.jra"});
  // None of the three changes counts as damage: the status is 0 and only the derived keys lose
  // their values.
  EXPECT_EQ(run.status, 0) << run.out;
  const std::vector<JsonValue> files = JsonLines(run.out);
  ASSERT_EQ(files.size(), 1u);
  const JsonValue& header = files[0]["header"];
  EXPECT_EQ(header.keys(), kHeaderKeys);
  EXPECT_EQ(header["date"].text, "241232");
  EXPECT_EQ(header["date_iso"].text, "");
  EXPECT_EQ(header["course"].text, "\xE5\xA4\xA7\xE4\xBA\x95");
  EXPECT_EQ(header["course_code"].text, "");
  EXPECT_EQ(header["odds_time"].text, "");
}

// The field must hold something other than spaces: for a blank one find_first_not_of gives npos
// and substr throws std::out_of_range. The callers pass only formatted odds greater than zero.
std::string Trimmed(const std::string& field) { return field.substr(field.find_first_not_of(' ')); }

// What `show --json` must say of one list entry, from the tables.
void ExpectPair(const JsonValue& shown, const OddsEntry& entry, std::string_view picture,
                std::string_view scratch, const std::string& what) {
  if (entry.number > 0) {
    EXPECT_EQ(shown["odds"].text, Trimmed(FormatNumberField(picture, entry.number))) << what;
    // The text check above leans on FormatNumberField; this one compares with the table's number
    // directly. One decimal is shown, so rounding may move the value by up to 0.05, and 1e-6
    // allows for floating-point error.
    EXPECT_NEAR(shown["odds"].number(), entry.number, 0.05 + 1e-6) << what;
    EXPECT_FALSE(shown["scratched"].boolean) << what;
  } else {
    EXPECT_TRUE(shown["odds"].is_null()) << what;
    // No odds means scratched only if the table's text is the scratch mark; for a pair that merely
    // has no odds the flag must be false.
    EXPECT_EQ(shown["scratched"].boolean, entry.text == scratch) << what;
  }
}

// A day converted by the real program and shown again: every value is the
// one the odds tables held for its file.
TEST(ShowRunTest, ConvertedRaceGivesBackItsTables) {
  std::vector<std::string> lines =
      race_source::RaceLines(race_source::NakayamaRace("11"), {.runners = 16});
  // Horse 3 scratched, pair 2-5 of the quinella block scratched.
  PutField(lines[4], 38, std::string(kBracketScratch));
  PutField(lines[14], 24, std::string(kQuinellaScratch));

  RaceOddsTables tables;
  // Skips the two lines before the bracket block, since the block readers expect to start at their
  // own block.
  SourceReader blocks = SourceReader::FromBytes(
      race_source::CrLf(std::vector<std::string>(lines.begin() + 2, lines.end())));
  // Both calls use the same reader, so their order matters: the quinella block is read from where
  // the bracket block ended. The tables filled here are the expected values for everything below.
  ASSERT_EQ(ReadBracketWinPlaceBlock(blocks, tables), BracketBlockEnd::kQuinellaFollows);
  ReadQuinellaBlock(blocks, tables);
  // Makes sure that the marks put in by line and column landed where they were meant to. Otherwise
  // the test could pass without having met a scratched entry.
  ASSERT_EQ(tables.win_odds_text[3], kBracketScratch);
  ASSERT_TRUE(std::any_of(tables.quinella_list.begin(), tables.quinella_list.end(),
                          [](const OddsEntry& e) { return e.text == kQuinellaScratch; }));

  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", race_source::CrLf(lines));
  const BinaryRun converted = RunBinary({"convert", "-q", "--date", "2024-12-24", "nif1224.jra"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  // The names are made of course code 06, day 8 and the two-digit race 11.
  const BinaryRun run = RunBinary({"show", "--json", "zo-06811.jra", "uo-06811.jra"});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::vector<JsonValue> files = JsonLines(run.out);
  ASSERT_EQ(files.size(), 2u);

  const JsonValue& zo = files[0];
  EXPECT_EQ(zo["header"]["date"].text, "241224");
  EXPECT_EQ(zo["header"]["race"].text, "11");
  EXPECT_EQ(zo["header"]["race_name"].text, "TEST STAKES");
  EXPECT_EQ(zo["header"]["hour"].text, "14");
  EXPECT_EQ(zo["header"]["minute"].text, "25");
  EXPECT_FALSE(zo["header"]["odds_now"].boolean);
  EXPECT_EQ(zo["runners"].number(), tables.runner_count);
  // The tables count from 1, the JSON lists from 0.
  for (int n = 1; n <= bracket_win_place_layout::kBracketFields; ++n) {
    ExpectPair(zo["bracket"][static_cast<size_t>(n - 1)], tables.bracket_list[n],
               kBracketOddsPicture, kBracketScratch, "bracket field " + std::to_string(n));
  }
  // Goes through all the records, past the 16 runners, so the branch without odds sees the
  // scratched horse 3 as well as places where no horse runs.
  for (int i = 1; i <= bracket_win_place_layout::kHorseRecords; ++i) {
    const JsonValue& horse = zo["horses"][static_cast<size_t>(i - 1)];
    const std::string what = "horse " + std::to_string(i);
    EXPECT_EQ(horse["horse"].text, std::to_string(i));
    if (tables.win_odds[i] > 0) {
      EXPECT_EQ(horse["win"].text, Trimmed(FormatNumberField("###.#", tables.win_odds[i]))) << what;
      EXPECT_EQ(horse["place_low"].text,
                Trimmed(FormatNumberField("###.#", tables.place_odds_low[i])))
          << what;
      EXPECT_EQ(horse["place_high"].text,
                Trimmed(FormatNumberField("###.#", tables.place_odds_high[i])))
          << what;
    } else {
      EXPECT_TRUE(horse["win"].is_null()) << what;
      EXPECT_TRUE(horse["place_low"].is_null()) << what;
      EXPECT_EQ(horse["scratched"].boolean, tables.win_odds_text[i] == kBracketScratch) << what;
    }
  }

  const JsonValue& uo = files[1];
  EXPECT_EQ(uo["runners"].number(), tables.runner_count);
  // The same shift by one: the scratched pair 2-5 is field 20, after the 17 pairs of horse 1 and
  // then 2-3 and 2-4, and so index 19 in the JSON.
  for (int n = 1; n <= quinella_layout::kPairFields; ++n) {
    ExpectPair(uo["quinella"][static_cast<size_t>(n - 1)], tables.quinella_list[n],
               kQuinellaOddsPicture, kQuinellaScratch, "quinella field " + std::to_string(n));
  }
}

}  // namespace
}  // namespace torvik2pat
