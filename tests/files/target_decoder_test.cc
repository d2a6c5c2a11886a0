/*
 * Builds sample files with the program's own writers, decodes them, and compares the fields and
 * problems found with what went in. Damage is done to copies of the samples, so a case differs
 * from a sound file in a known place. SampleZo and SampleUo share SampleHeader, and later tests
 * look for the very values put in there: a change to a sample changes what those tests must
 * expect. Further tests cover fields that outgrew their place, decoding from a file's start alone,
 * the choice of the kind, and header dates.
 */
#include "files/target_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/texts.h"
#include "files/bracket_win_place_file.h"
#include "files/layout.h"
#include "files/quinella_file.h"

namespace torvik2pat {
namespace {

constexpr char kToday[] = "2024-12-24";

RaceHeader SampleHeader() {
  RaceHeader header;
  header.meeting = "5";
  header.course = std::string(kNakayama);
  header.day = "8";
  header.race_number = 11;
  header.race_name = "\x82\x51\x8D\xCE";           // "２歳"
  header.race_class = "\x96\xA2\x8F\x9F\x97\x98";  // "未勝利"
  header.odds_time = "10:30" + std::string(kCurrentMarker);
  return header;
}

// A "zo-" file as the writer makes it: 12 runners, horse 5 scratched, pair
// 2-2 scratched, pair 1-2 too wide for its picture.
std::string SampleZo() {
  RaceOddsTables t;
  t.runner_count = 12;
  for (int i = 1; i <= 12; ++i) {
    t.win_odds[i] = 1.5f * static_cast<float>(i);
    t.place_odds_low[i] = 1.1f;
    // 2.25 is exact in a float, so the single decimal written shows how a half is rounded: the
    // decoded text is 2.3, not 2.2.
    t.place_odds_high[i] = 2.25f;
  }
  // Horse 5 keeps its place odds of 1.1 and 2.25. A win number of 0 with the mark as its text is
  // enough for the whole record to decode as scratched.
  t.win_odds[5] = 0;
  t.win_odds_text[5] = std::string(kBracketScratch);
  t.bracket_list[1].number = 12.3f;
  t.bracket_list[2].number = 1234.5f;  // " 1235"
  // The list counts from 1 and runs by first bracket: 1-1 to 1-8 are entries 1 to 8, so entry 9 is
  // 2-2. The decoded vector counts from 0 and has this pair at index 8.
  t.bracket_list[9].text = std::string(kBracketScratch);
  return BuildBracketWinPlaceFile(SampleHeader(), t, kToday, nullptr);
}

std::string SampleUo() {
  RaceOddsTables t;
  t.runner_count = 18;
  // Entry n gets n + 0.5, so a decoded value tells which entry it came from: the first shows 1.5.
  // 18 horses make 18 * 17 / 2 = 153 pairs.
  for (int n = 1; n <= quinella_layout::kPairFields; ++n) {
    t.quinella_list[n].number = 0.5f + static_cast<float>(n);
  }
  // Pairs 1-2 to 1-18 take entries 1 to 17, so the scratched entry is 1-18, the last of its row,
  // and entry 18 begins the next row with 2-3.
  t.quinella_list[17].number = 0;
  t.quinella_list[17].text = std::string(kQuinellaScratch);
  t.quinella_list[153].number = 12345.6f;  // " 12346"
  return BuildQuinellaFile(SampleHeader(), t, kToday, nullptr);
}

TEST(TargetDecoderTest, SoundZoFile) {
  const DecodedTargetFile file = DecodeTargetFile("out/zo-06811.jra", SampleZo());
  EXPECT_TRUE(file.problems.empty()) << file.problems[0].field;
  EXPECT_EQ(file.kind, TargetKind::kBracketWinPlace);
  EXPECT_EQ(file.size, 711u);
  EXPECT_EQ(file.header.date, "241224");
  EXPECT_EQ(file.header.course, std::string(kNakayama));
  EXPECT_EQ(file.header.meeting, "5");
  EXPECT_EQ(file.header.day, "8");
  EXPECT_EQ(file.header.race.number, "11");
  EXPECT_TRUE(file.header.odds_now);
  EXPECT_EQ(file.header.hour, "10");
  EXPECT_EQ(file.header.minute, "30");
  // The decoder does not trim: the 4 bytes of the name come back with the 24 blanks that fill its
  // 28-byte field.
  EXPECT_EQ(file.header.race_name, "\x82\x51\x8D\xCE" + std::string(24, ' '));
  EXPECT_EQ(file.runners.number, "12");
  ASSERT_EQ(file.bracket.size(), 36u);
  EXPECT_EQ(file.bracket[0].odds.number, "12.3");
  EXPECT_EQ(file.bracket[1].odds.number, "1235");
  EXPECT_EQ(file.bracket[1].second, 2);
  EXPECT_TRUE(file.bracket[8].odds.is_scratch());
  EXPECT_EQ(file.bracket[8].first, 2);
  EXPECT_EQ(file.bracket[35].odds.form, DecodedNumber::Form::kBlank);
  ASSERT_EQ(file.horses.size(), 18u);
  EXPECT_EQ(file.horses[3].win.number, "6.0");
  EXPECT_EQ(file.horses[3].place_low.number, "1.1");
  EXPECT_EQ(file.horses[3].place_high.number, "2.3");
  EXPECT_TRUE(file.horses[4].scratched);
  EXPECT_EQ(file.horses[4].horse, 5);
  // Horse 18 is beyond the 12 runners. Its blank fields are a form of their own, neither a problem
  // nor a scratch.
  EXPECT_EQ(file.horses[17].win.form, DecodedNumber::Form::kBlank);
  EXPECT_FALSE(file.horses[17].scratched);
}

TEST(TargetDecoderTest, SoundUoFile) {
  const DecodedTargetFile file = DecodeTargetFile("uo-06811.jra", SampleUo());
  EXPECT_TRUE(file.problems.empty());
  EXPECT_EQ(file.kind, TargetKind::kQuinella);
  ASSERT_EQ(file.quinella.size(), 153u);
  EXPECT_EQ(file.quinella[0].odds.number, "1.5");
  EXPECT_TRUE(file.quinella[16].odds.is_scratch());
  EXPECT_EQ(file.quinella[17].first, 2);
  EXPECT_EQ(file.quinella[17].second, 3);
  EXPECT_EQ(file.quinella[152].odds.number, "12346");
}

// The forms a bracket field (picture "###.#") may take, and what they show.
TEST(TargetDecoderTest, NumberForms) {
  struct Case {
    const char* bytes;
    DecodedNumber::Form form;
    const char* number;
  };
  using F = DecodedNumber::Form;
  // A number must look as the writer would have made it. It stands at the right end of the field
  // and has one decimal unless that makes it too wide: 1234.5 needs 6 bytes and becomes " 1235",
  // and -100.0 becomes " -100". "  100" is bad because 100.0 fits in 5 bytes and would have kept
  // its decimal. Leading zeros, as in "012.3" and " 0012", are bad too.
  const Case cases[] = {
      {" 12.3", F::kNumber, "12.3"},  {"999.9", F::kNumber, "999.9"},
      {"  0.5", F::kNumber, "0.5"},   {" -0.5", F::kNumber, "-0.5"},
      {" 1235", F::kNumber, "1235"},  {" -100", F::kNumber, "-100"},
      {"99999", F::kNumber, "99999"}, {"-9999", F::kNumber, "-9999"},
      {"     ", F::kBlank, ""},       {" \xC4\xD8\xB9\xBC", F::kScratch, ""},
      {"  100", F::kBad, ""},         {"012.3", F::kBad, ""},
      {"12.3 ", F::kBad, ""},         {"1 2.3", F::kBad, ""},
      {" 1.23", F::kBad, ""},         {"  .5 ", F::kBad, ""},
      {"  - 5", F::kBad, ""},         {"  \xC4\xD8\xB9", F::kBad, ""},
      {" 0012", F::kBad, ""},         {"\x00\x00\x00\x00\x00", F::kBad, ""},
  };
  const int at = bracket_win_place_layout::BracketField(1).offset;
  for (const Case& c : cases) {
    std::string bytes = SampleZo();
    // The length is given because the last row holds zero bytes: made from the bare pointer, the
    // string would end at the first of them and the file would shrink by 5 bytes.
    bytes.replace(at, 5, std::string(c.bytes, 5));
    const DecodedTargetFile file = DecodeTargetFile("zo-06811.jra", bytes);
    EXPECT_EQ(file.bracket[0].odds.form, c.form) << c.bytes;
    EXPECT_EQ(file.bracket[0].odds.number, c.number) << c.bytes;
    EXPECT_EQ(file.problems.size(), c.form == F::kBad ? 1u : 0u) << c.bytes;
  }
}

// Works on its own copy and overwrites as many bytes as `with` has, so the size and all later
// offsets stay the same as long as `at` plus that length lies within the file.
std::string Damaged(std::string bytes, int at, std::string_view with) {
  return bytes.replace(static_cast<size_t>(at), with.size(), with);
}

// A damaged file gives exactly one problem, at its place.
TEST(TargetDecoderTest, DamagedFiles) {
  using namespace bracket_win_place_layout;
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    // Where the problem is reported. For a bad field this is the field's start, not the damaged
    // byte: a byte changed at 710 is reported at 642, where the trailing spaces begin, and one at
    // 120 at 83, the caption's start. For a cut file it is the number of bytes there are, and for
    // a padded one the size a sound file has.
    int offset;
    std::string field;
    ProblemKind kind;
  };
  const std::string zo = SampleZo();
  const std::string uo = SampleUo();
  // Horse 5 is scratched and horse 6 runs, so the check of the record's own number is tried on
  // both sorts of record.
  const int horse5 = HorseRecord(5).offset;
  const int horse6 = HorseRecord(6).offset;
  const Case cases[] = {
      {"cut in the spaces at the end", "zo-1.jra", zo.substr(0, 700), 700, "trailing_spaces",
       ProblemKind::kCut},
      {"cut in a win field", "zo-1.jra", zo.substr(0, 340), 340, "horse 1 win", ProblemKind::kCut},
      {"cut in the header", "zo-1.jra", zo.substr(0, 40), 40, "race_name", ProblemKind::kCut},
      {"empty", "zo-1.jra", "", 0, "date", ProblemKind::kCut},
      {"padded", "zo-1.jra", zo + "\x1A", 711, "size", ProblemKind::kTrailingBytes},
      {"padded uo", "uo-1.jra", uo + "  ", 1062, "size", ProblemKind::kTrailingBytes},
      {"another program's header", "zo-1.jra", Damaged(zo, 6, "OTHERodds "), 6, "odds_mark",
       ProblemKind::kNotOddsMark},
      {"another caption", "uo-1.jra", Damaged(uo, 120, "XX"), 83, "caption",
       ProblemKind::kNotCaption},
      {"time flag", "zo-1.jra", Damaged(zo, 26, "2"), 26, "time_flag", ProblemKind::kBadTimeFlag},
      {"gap", "zo-1.jra", Damaged(zo, 23, "x"), 22, "gap", ProblemKind::kNotSpaces},
      {"race number", "zo-1.jra", Damaged(zo, 24, "1x"), 24, "race", ProblemKind::kBadNumber},
      {"race number blank", "uo-1.jra", Damaged(uo, 24, "  "), 24, "race",
       ProblemKind::kMissingNumber},
      {"leading spaces", "zo-1.jra", Damaged(zo, 130, "\x82\xA0"), 128, "leading_spaces",
       ProblemKind::kNotSpaces},
      {"runner count", "uo-1.jra", Damaged(uo, 141, "1."), 141, "runners", ProblemKind::kBadNumber},
      {"bracket field", "zo-1.jra", Damaged(zo, BracketField(3).offset, "12x.3"),
       BracketField(3).offset, "bracket 1-3", ProblemKind::kBadNumber},
      {"quinella field", "uo-1.jra",
       Damaged(uo, quinella_layout::PairField(18).offset, " \xC4\xD8\xB9\xBC "),
       quinella_layout::PairField(18).offset, "quinella 2-3", ProblemKind::kBadNumber},
      {"horse record of another horse", "zo-1.jra", Damaged(zo, horse6, " 7"), horse6, "horse 6",
       ProblemKind::kWrongHorseNumber},
      {"scratched record of another horse", "zo-1.jra", Damaged(zo, horse5, " 4"), horse5,
       "horse 5", ProblemKind::kWrongHorseNumber},
      {"record without its number", "zo-1.jra", Damaged(zo, horse6, "  "), horse6, "horse 6",
       ProblemKind::kMissingNumber},
      {"blank win odds", "zo-1.jra", Damaged(zo, horse6 + 2, "     "), horse6 + 2, "horse 6 win",
       ProblemKind::kMissingNumber},
      {"one scratch mark of three", "zo-1.jra", Damaged(zo, horse6 + 12, " \xC4\xD8\xB9\xBC"),
       horse6 + 12, "horse 6 place_high", ProblemKind::kBadNumber},
      {"trailing spaces", "zo-1.jra", Damaged(zo, 710, "\n"), 642, "trailing_spaces",
       ProblemKind::kNotSpaces},
      {"neither name nor size", "odds.bin", zo.substr(0, 700), 0, "name",
       ProblemKind::kUnknownKind},
  };
  for (const Case& c : cases) {
    const DecodedTargetFile file = DecodeTargetFile(c.name, c.bytes);
    ASSERT_FALSE(file.problems.empty()) << c.what;
    EXPECT_EQ(file.problems[0].offset, c.offset) << c.what;
    EXPECT_EQ(file.problems[0].field, c.field) << c.what;
    EXPECT_EQ(file.problems[0].kind, c.kind) << c.what;
    // Only the unknown kind comes with the cut it causes.
    EXPECT_EQ(file.problems.size(), c.kind == ProblemKind::kUnknownKind ? 2u : 1u) << c.what;
  }
}

// Files shorter than the header's mark, down to an empty one, are target
// files cut short, not odds files; a target file's start is not an odds
// file's.
TEST(TargetDecoderTest, ShortFilesAreNoOddsFiles) {
  const struct {
    std::string bytes;
    bool odds_file;
  } cases[] = {
      {"", false},       {"2", false},        {"24122", false},
      {"241224", false}, {SampleZo(), false}, {SampleUo().substr(0, 20), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LooksLikeOddsFile(c.bytes), c.odds_file) << c.bytes.size();
  }
  for (const auto& c : cases) {
    const DecodedTargetFile file = DecodeTargetFile("zo-1.jra", c.bytes);
    // The whole sample is sound and has no cut to find. The other rows end within the header,
    // where both kinds are alike, so the start of a "uo-" file under a "zo-" name is still
    // reported as cut and nothing else.
    if (c.bytes.size() >= 711) continue;
    ASSERT_FALSE(file.problems.empty()) << c.bytes.size();
    EXPECT_EQ(file.problems[0].kind, ProblemKind::kCut) << c.bytes.size();
    EXPECT_EQ(file.problems[0].offset, static_cast<int>(c.bytes.size()));
  }
}

// The original program writes a value too wide for its picture as "%" and
// all its digits: every later byte moves, and each field is still found.
TEST(TargetDecoderTest, PercentFieldsMoveTheRest) {
  using namespace bracket_win_place_layout;
  std::string zo = SampleZo();
  zo.replace(BracketField(2).offset, 5, "%1234.5");      // 2 bytes wider
  // This must follow the replacement above, which has already moved horse 3 by 2 bytes. Its
  // place_low lies 7 bytes into the record, after 2 for the horse number and 5 for the win odds,
  // hence 7 + 2 = 9.
  zo.replace(HorseRecord(3).offset + 9, 5, "%12345.6");  // place_low of horse 3, 3 more
  const DecodedTargetFile file = DecodeTargetFile("zo-06811.jra", zo);
  ASSERT_EQ(file.problems.size(), 2u);
  EXPECT_EQ(file.problems[0].offset, BracketField(2).offset);
  EXPECT_EQ(file.problems[0].field, "bracket 1-2");
  EXPECT_EQ(file.problems[0].kind, ProblemKind::kPercentShift);
  EXPECT_EQ(file.problems[0].arg1, "2");
  EXPECT_EQ(file.problems[0].arg2, "2");
  EXPECT_EQ(file.problems[0].bytes, "%1234.5");
  EXPECT_EQ(file.problems[1].offset, HorseRecord(3).offset + 9);
  EXPECT_EQ(file.problems[1].field, "horse 3 place_low");
  // arg2 adds up the bytes moved so far: 2 after the bracket field, then 2 + 3 = 5 here. The
  // offset above likewise is the place in the file as it is, not in the layout.
  EXPECT_EQ(file.problems[1].arg2, "5");
  EXPECT_EQ(file.bracket[1].odds.number, "1234.5");
  EXPECT_EQ(file.bracket[2].odds.form, DecodedNumber::Form::kBlank);
  EXPECT_EQ(file.horses[2].place_low.number, "12345.6");
  EXPECT_EQ(file.horses[2].place_high.number, "2.3");
  EXPECT_TRUE(file.horses[4].scratched);
  EXPECT_EQ(file.horses[11].win.number, "18.0");

  // In the header: race 100 by "##" is "%100"; the caption moves with it.
  std::string uo = SampleUo();
  // Four bytes in the place of two move the rest of the header and the body by 2. Hour and last
  // pair are checked below to show that both parts are still found.
  uo.replace(header_layout::kRaceNumber.offset, 2, "%100");
  const DecodedTargetFile moved = DecodeTargetFile("uo-06811.jra", uo);
  ASSERT_EQ(moved.problems.size(), 1u);
  EXPECT_EQ(moved.problems[0].field, "race");
  EXPECT_EQ(moved.header.race.number, "100");
  EXPECT_EQ(moved.header.hour, "10");
  EXPECT_EQ(moved.quinella[152].odds.number, "12346");

  // Cut after a "%" field: the size expected counts the bytes moved.
  const DecodedTargetFile cut = DecodeTargetFile("uo-06811.jra", uo.substr(0, 1000));
  ASSERT_EQ(cut.problems.size(), 2u);
  EXPECT_EQ(cut.problems[1].kind, ProblemKind::kCut);
  // A sound file of this kind has 1062 bytes, and the race number's "%100" added 2.
  EXPECT_EQ(cut.problems[1].arg2, "1064");
}

// A reader keeps only the first kMostBytesDecoded bytes and the size: they
// decode as the whole file, a long run of digits after a "%" included (no
// float has more than 39 before its point).
TEST(TargetDecoderTest, ItsStartAndSizeDecodeAsTheWholeFile) {
  using namespace bracket_win_place_layout;
  for (const size_t digits : {39u, 40u, 9000u}) {
    std::string zo = SampleZo();
    zo.replace(BracketField(1).offset, 5, "%" + std::string(digits, '1') + ".5");
    const DecodedTargetFile whole = DecodeTargetFile("zo-1.jra", zo);
    // The last argument is the size of the whole file, which the shortened view no longer shows.
    // The result must report that size, not the view's.
    const DecodedTargetFile start =
        DecodeTargetFile("zo-1.jra", std::string_view(zo).substr(0, kMostBytesDecoded), zo.size());
    ASSERT_FALSE(whole.problems.empty()) << digits;
    EXPECT_EQ(whole.problems[0].kind,
              digits == 39 ? ProblemKind::kPercentShift : ProblemKind::kBadNumber)
        << digits;
    ASSERT_EQ(start.problems.size(), whole.problems.size()) << digits;
    for (size_t i = 0; i < whole.problems.size(); ++i) {
      EXPECT_EQ(start.problems[i].kind, whole.problems[i].kind) << digits;
      EXPECT_EQ(start.problems[i].offset, whole.problems[i].offset) << digits;
      EXPECT_EQ(start.problems[i].arg1, whole.problems[i].arg1) << digits;
    }
    EXPECT_EQ(start.size, zo.size());
    // The last horse's record comes near the end of the layout, so equal forms here show that both
    // decodings went on alike after the long field.
    EXPECT_EQ(start.horses[17].win.form, whole.horses[17].win.form) << digits;
  }
}

TEST(TargetDecoderTest, KindByNameThenSize) {
  // The name is looked at without its folder and without regard to case. It decides even though
  // the bytes are those of the other kind.
  EXPECT_EQ(DecodeTargetFile("dir/ZO-1.JRA", SampleUo()).kind, TargetKind::kBracketWinPlace);
  // A name with neither prefix leaves the choice to the size: 1062 bytes mean quinella, 711 bytes
  // bracket, win and place.
  EXPECT_EQ(DecodeTargetFile("a.jra", SampleUo()).kind, TargetKind::kQuinella);
  EXPECT_TRUE(DecodeTargetFile("a.jra", SampleUo()).problems.empty());
  EXPECT_EQ(DecodeTargetFile("a.jra", SampleZo()).kind, TargetKind::kBracketWinPlace);
  // The name wins over the size.
  const DecodedTargetFile file = DecodeTargetFile("uo-1.jra", SampleZo());
  EXPECT_EQ(file.kind, TargetKind::kQuinella);
  EXPECT_FALSE(file.problems.empty());
}

// Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so 791231 is in 2079 and 800101 in
// 1980. Six digits are not enough: the day must exist, which is why February 29 passes for 24 and
// 00 but not for 23, and April 31 never does.
TEST(HeaderDateIsoTest, TwoDigitYearsOfTheirCentury) {
  struct Case {
    const char* yymmdd;
    const char* iso;
  } cases[] = {
      {"241224", "2024-12-24"},
      {"000101", "2000-01-01"},
      {"791231", "2079-12-31"},
      {"800101", "1980-01-01"},
      {"991231", "1999-12-31"},
      {"240229", "2024-02-29"},
      {"000229", "2000-02-29"},
      {"230229", ""},
      {"241301", ""},
      {"241200", ""},
      {"240431", ""},
      {"      ", ""},
      {"2412", ""},
      {"24122", ""},
      {"2412245", ""},
      {"24-224", ""},
      {"", ""},
  };
  // The rows with an empty `iso` expect no date at all; value_or turns the missing value into ""
  // so that one comparison serves both sorts of row.
  for (const Case& c : cases) EXPECT_EQ(HeaderDateIso(c.yymmdd).value_or(""), c.iso) << c.yymmdd;
}

}  // namespace
}  // namespace torvik2pat
