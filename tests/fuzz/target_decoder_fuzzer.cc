// Fuzzes the decoder of the target files. Any bytes under any name give a
// decoded file, never a crash: all 36 bracket fields and 18 horse records of
// a "zo" file, all 153 quinella fields of a "uo" file, every problem at an
// offset within the file and with an ASCII message, every number a JSON
// number, and no problem only for a file of exactly its size; the first
// kMostBytesDecoded bytes and the size decode as the whole file. And whatever
// odds tables the writers are given, the file they write decodes without a
// problem to the values they wrote.
//
// Input: byte 0 chooses: 0 the bytes from 1 on as "zo-1.jra", 1 as
// "uo-1.jra", 2 as "odds.bin" (kind by size); 3 the bytes from 1 on as
// tables for both writers (floats of 4 bytes, little end first, with the low
// bits of each float's first byte choosing a scratch mark where it is 0).
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/target_decoder_fuzzer FILE
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "cli/show_problems.h"
#include "files/bracket_win_place_file.h"
#include "files/layout.h"
#include "files/pictures.h"
#include "files/quinella_file.h"
#include "files/target_decoder.h"
#include "fuzz/broken_invariant.h"

namespace torvik2pat {
namespace {

// A JSON number by its grammar.
bool IsJsonNumber(std::string_view text) {
  size_t at = 0;
  auto digits = [&] {
    const size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!digits()) {
    return false;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

void CheckNumber(const DecodedNumber& number, std::string_view what) {
  if (number.is_number() != !number.number.empty() ||
      (number.is_number() && !IsJsonNumber(number.number))) {
    Broken("a number field's value is not a JSON number",
           std::string(what) + " \"" + Escaped(number.number) + "\"");
  }
}

void CheckAnyBytes(std::string_view name, std::string_view bytes) {
  const DecodedTargetFile file = DecodeTargetFile(name, bytes);
  const bool zo = file.kind == TargetKind::kBracketWinPlace;
  if (file.size != bytes.size()) Broken("size not the bytes'");
  if (zo ? file.bracket.size() != 36 || file.horses.size() != 18 || !file.quinella.empty()
         : file.quinella.size() != 153 || !file.bracket.empty() || !file.horses.empty()) {
    Broken("not every field of the kind decoded");
  }
  for (const DecodeProblem& problem : file.problems) {
    if (problem.offset < 0 || static_cast<size_t>(problem.offset) > bytes.size()) {
      Broken("a problem's offset beyond the file", problem.field);
    }
    if (problem.field.empty()) Broken("a problem without its field");
    for (unsigned char c : ProblemMessage(problem, ProblemPattern(problem.kind))) {
      if (c < 0x20 || c >= 0x7F) Broken("a message not printable ASCII", problem.field);
    }
  }
  const size_t size = zo ? bracket_win_place_layout::kSize : quinella_layout::kSize;
  if (file.problems.empty() && bytes.size() != size) Broken("no problem in a file of another size");
  CheckNumber(file.header.race, "race");
  CheckNumber(file.runners, "runners");
  for (const DecodedPair& pair : file.bracket) CheckNumber(pair.odds, "bracket");
  for (const DecodedPair& pair : file.quinella) CheckNumber(pair.odds, "quinella");
  for (const DecodedHorse& horse : file.horses) {
    CheckNumber(horse.win, "win");
    CheckNumber(horse.place_low, "place_low");
    CheckNumber(horse.place_high, "place_high");
  }
}

bool SameNumber(const DecodedNumber& a, const DecodedNumber& b) {
  return a.form == b.form && a.offset == b.offset && a.bytes == b.bytes && a.number == b.number;
}

bool SamePairs(const std::vector<DecodedPair>& a, const std::vector<DecodedPair>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].first != b[i].first || a[i].second != b[i].second ||
        !SameNumber(a[i].odds, b[i].odds)) {
      return false;
    }
  }
  return true;
}

bool SameDecoding(const DecodedTargetFile& a, const DecodedTargetFile& b) {
  if (a.kind != b.kind || a.size != b.size || a.problems.size() != b.problems.size()) return false;
  for (size_t i = 0; i < a.problems.size(); ++i) {
    const DecodeProblem& p = a.problems[i];
    const DecodeProblem& q = b.problems[i];
    if (p.offset != q.offset || p.field != q.field || p.kind != q.kind || p.arg1 != q.arg1 ||
        p.arg2 != q.arg2 || p.bytes != q.bytes) {
      return false;
    }
  }
  const DecodedHeader& h = a.header;
  const DecodedHeader& k = b.header;
  if (h.date != k.date || h.course != k.course || h.meeting != k.meeting || h.day != k.day ||
      !SameNumber(h.race, k.race) || h.odds_now != k.odds_now || h.hour != k.hour ||
      h.minute != k.minute || h.race_name != k.race_name || h.race_class != k.race_class ||
      !SameNumber(a.runners, b.runners) || !SamePairs(a.bracket, b.bracket) ||
      !SamePairs(a.quinella, b.quinella) || a.horses.size() != b.horses.size()) {
    return false;
  }
  for (size_t i = 0; i < a.horses.size(); ++i) {
    const DecodedHorse& x = a.horses[i];
    const DecodedHorse& y = b.horses[i];
    if (x.horse != y.horse || x.scratched != y.scratched || !SameNumber(x.number, y.number) ||
        !SameNumber(x.win, y.win) || !SameNumber(x.place_low, y.place_low) ||
        !SameNumber(x.place_high, y.place_high)) {
      return false;
    }
  }
  return true;
}

// The bytes made longer than the decoder looks at, by repeating their last
// byte (a run of digits after a "%" among them): their first
// kMostBytesDecoded bytes and their size decode as all of them.
void CheckDecodedFromItsStart(std::string_view name, std::string_view bytes) {
  std::string whole(bytes);
  const char filler = bytes.empty() ? ' ' : bytes.back();
  whole.resize(std::max(whole.size(), kMostBytesDecoded + 1 + bytes.size() % 97), filler);
  const DecodedTargetFile all = DecodeTargetFile(name, whole);
  const DecodedTargetFile start =
      DecodeTargetFile(name, std::string_view(whole).substr(0, kMostBytesDecoded), whole.size());
  if (!SameDecoding(all, start)) Broken("the start and the size decode otherwise than the whole");
}

// The bytes of the tables' next float and whether its entry is scratched.
class TableInput {
 public:
  explicit TableInput(std::string_view bytes) : bytes_(bytes) {}
  float Next(bool* scratch) {
    std::uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
      const size_t at = at_ + i;
      bits |= std::uint32_t{at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : 0u}
              << (8 * i);
    }
    at_ += 4;
    *scratch = (bits & 3) == 0;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string Text(size_t length) {
    std::string text = at_ < bytes_.size() ? std::string(bytes_.substr(at_, length)) : "";
    at_ += length;
    return text;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

std::string Shown(std::string_view picture, float value) {
  const std::string field = FormatNumberField(picture, value);
  return field.substr(field.find_first_not_of(' '));
}

void ExpectShown(const DecodedNumber& number, std::string_view picture, float value,
                 std::string_view what) {
  if (!number.is_number() || number.number != Shown(picture, value)) {
    Broken("a written number decoded to another",
           std::string(what) + " \"" + Escaped(number.bytes) + "\"");
  }
}

void CheckWrittenFiles(std::string_view bytes) {
  TableInput input(bytes);
  RaceHeader header;
  header.course = input.Text(4);
  header.meeting = input.Text(1);
  header.day = input.Text(1);
  bool unused = false;
  header.race_number = input.Next(&unused);
  header.odds_time = input.Text(9);
  header.race_name = input.Text(27);
  header.race_class = input.Text(24);
  RaceOddsTables t;
  t.runner_count = input.Next(&unused);
  for (int n = 1; n <= 36; ++n) {
    bool scratch = false;
    t.bracket_list[n].number = input.Next(&scratch);
    if (scratch) t.bracket_list[n].text = std::string(kBracketScratch);
  }
  for (int i = 1; i <= 18; ++i) {
    bool scratch = false;
    t.win_odds[i] = input.Next(&scratch);
    if (scratch) t.win_odds_text[i] = std::string(kBracketScratch);
    t.place_odds_low[i] = input.Next(&unused);
    t.place_odds_high[i] = input.Next(&unused);
  }
  for (int n = 1; n <= 153; ++n) {
    bool scratch = false;
    t.quinella_list[n].number = input.Next(&scratch);
    if (scratch) t.quinella_list[n].text = std::string(kQuinellaScratch);
  }
  const RaceOddsTables given = t;
  const DecodedTargetFile zo =
      DecodeTargetFile("zo-1.jra", BuildBracketWinPlaceFile(header, t, "2024-12-24", nullptr));
  const DecodedTargetFile uo =
      DecodeTargetFile("uo-1.jra", BuildQuinellaFile(header, t, "2024-12-24", nullptr));
  for (const DecodedTargetFile* file : {&zo, &uo}) {
    if (!file->problems.empty()) {
      const DecodeProblem& problem = file->problems[0];
      Broken("a written file has a problem",
             problem.field + ": " + ProblemMessage(problem, ProblemPattern(problem.kind)));
    }
    ExpectShown(file->header.race, kCountPicture, header.race_number, "race");
    ExpectShown(file->runners, kCountPicture, given.runner_count, "runners");
  }
  for (int n = 1; n <= 36; ++n) {
    const OddsEntry& entry = given.bracket_list[n];
    const DecodedNumber& odds = zo.bracket[static_cast<size_t>(n - 1)].odds;
    if (entry.number > 0) {
      ExpectShown(odds, kBracketOddsPicture, entry.number, "bracket");
    } else if (odds.is_scratch() != (entry.text == kBracketScratch)) {
      Broken("a bracket field's scratch mark lost or made up");
    }
  }
  for (int i = 1; i <= 18; ++i) {
    const DecodedHorse& horse = zo.horses[static_cast<size_t>(i - 1)];
    if (given.win_odds[i] > 0) {
      ExpectShown(horse.win, kBracketOddsPicture, given.win_odds[i], "win");
      ExpectShown(horse.place_low, kBracketOddsPicture, given.place_odds_low[i], "place_low");
      ExpectShown(horse.place_high, kBracketOddsPicture, given.place_odds_high[i], "place_high");
    } else if (horse.scratched != (given.win_odds_text[i] == kBracketScratch)) {
      Broken("a horse's scratch marks lost or made up");
    }
  }
  for (int n = 1; n <= 153; ++n) {
    const OddsEntry& entry = given.quinella_list[n];
    const DecodedNumber& odds = uo.quinella[static_cast<size_t>(n - 1)].odds;
    if (entry.number > 0) {
      ExpectShown(odds, kQuinellaOddsPicture, entry.number, "quinella");
    } else if (odds.is_scratch() != (entry.text == kQuinellaScratch)) {
      Broken("a quinella field's scratch mark lost or made up");
    }
  }
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      torvik2pat::CheckAnyBytes("zo-1.jra", bytes);
      torvik2pat::CheckDecodedFromItsStart("zo-1.jra", bytes);
      break;
    case 1:
      torvik2pat::CheckAnyBytes("uo-1.jra", bytes);
      torvik2pat::CheckDecodedFromItsStart("uo-1.jra", bytes);
      break;
    case 2:
      torvik2pat::CheckAnyBytes("odds.bin", bytes);
      torvik2pat::CheckDecodedFromItsStart("odds.bin", bytes);
      break;
    default:
      torvik2pat::CheckWrittenFiles(bytes);
      break;
  }
  return 0;
}
