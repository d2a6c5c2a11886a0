#include "files/target_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/clock.h"
#include "base/fields.h"
#include "base/texts.h"
#include "files/layout.h"
#include "files/pictures.h"
#include "odds/race_header.h"

namespace torvik2pat {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(std::string_view text, char c) { return text.find_first_not_of(c) == text.npos; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Digits of a whole number as a writer writes them: no leading zero unless
// the number is 0.
bool IsWholeDigits(std::string_view digits) {
  return !digits.empty() && AllDigits(digits) && (digits[0] != '0' || digits.size() == 1);
}

struct PictureShape {
  size_t width = 0;
  size_t before = 0;    // positions before the point
  size_t decimals = 0;  // 0 without a point
};

constexpr PictureShape ShapeOf(std::string_view picture) {
  const size_t point = picture.find('.');
  if (point == picture.npos) return {picture.size(), picture.size(), 0};
  return {picture.size(), point, picture.size() - point - 1};
}

// The value a fixed-width field (not "%") shows, when it is in a form the
// writers write: right-aligned after spaces, "-" for a negative value, then
// the picture's form (whole digits, "." and exactly its decimals), a whole
// number too wide for the positions before the point, or all "9"s.
std::optional<std::string_view> FixedNumber(std::string_view field, PictureShape shape) {
  const size_t first = field.find_first_not_of(' ');
  if (first == field.npos) return std::nullopt;
  const std::string_view shown = field.substr(first);
  const bool negative = shown[0] == '-';
  const std::string_view unsigned_part = shown.substr(negative ? 1 : 0);
  if (shown.size() == shape.width && AllOf(unsigned_part, '9') && !unsigned_part.empty()) {
    return shown;
  }
  const size_t point = unsigned_part.find('.');
  if (shape.decimals == 0 || point == unsigned_part.npos) {
    if (!IsWholeDigits(unsigned_part)) return std::nullopt;
    // With decimals in the picture, a whole number stands only for a value
    // too wide for the positions before the point.
    if (shape.decimals > 0 && shown.size() <= shape.before) return std::nullopt;
    return shown;
  }
  const std::string_view whole = unsigned_part.substr(0, point);
  const std::string_view decimals = unsigned_part.substr(point + 1);
  if (!IsWholeDigits(whole) || decimals.size() != shape.decimals || !AllDigits(decimals)) {
    return std::nullopt;
  }
  return shown;
}

inline constexpr PictureShape kCountShape = ShapeOf(kCountPicture);
inline constexpr PictureShape kBracketOddsShape = ShapeOf(kBracketOddsPicture);
inline constexpr PictureShape kQuinellaOddsShape = ShapeOf(kQuinellaOddsPicture);

// A float has at most 39 digits before its point.
constexpr size_t kMostWholeDigits = 39;

// The length of the "%" form at the start of `text`: "%", "-" for a
// negative value, the whole digits, "." and the picture's decimals, and
// maybe an exponent ("E+05"); 0 when there is none. A picture without
// decimals gives no end to its digits, so its "%" form is taken to be one
// position wider than the picture (the least a value too wide needs). The
// value's text is appended to *number, which is empty.
size_t PercentFormLength(std::string_view text, PictureShape shape, std::string* number) {
  if (text.empty() || text[0] != '%') return 0;
  size_t at = 1;
  if (at < text.size() && text[at] == '-') ++at;
  const size_t digits_from = at;
  if (shape.decimals == 0) {
    at = shape.width + 2;
    if (at > text.size()) return 0;
  } else {
    while (at < text.size() && IsDigit(text[at]) && at - digits_from < kMostWholeDigits) ++at;
    if (at + 1 + shape.decimals > text.size() || text[at] != '.') return 0;
  }
  if (!IsWholeDigits(text.substr(digits_from, at - digits_from))) return 0;
  if (shape.decimals > 0) {
    if (!AllDigits(text.substr(at + 1, shape.decimals))) return 0;
    at += 1 + shape.decimals;
  }
  number->append(text.substr(1, at - 1));
  if (at + 4 <= text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd') &&
      (text[at + 1] == '+' || text[at + 1] == '-') && AllDigits(text.substr(at + 2, 2))) {
    *number += 'E';
    number->append(text.substr(at + 1, 3));
    at += 4;
  }
  return at;
}

// How far the fields of a file can reach: every number field in its longest
// "%" form, beyond the larger layout.
constexpr size_t LongestPercentForm(std::string_view picture) {
  const PictureShape shape = ShapeOf(picture);
  constexpr size_t kExponent = 4;  // "E+05"
  if (shape.decimals == 0) return shape.width + 2 + kExponent;
  return 2 + kMostWholeDigits + 1 + shape.decimals + kExponent;
}
constexpr size_t MostShift(std::string_view picture) {
  return LongestPercentForm(picture) - picture.size();
}
constexpr size_t kHeaderShift = MostShift(kCountPicture);  // the race number
static_assert(kMostBytesDecoded >=
              bracket_win_place_layout::kSize + kHeaderShift + MostShift(kCountPicture) +
                  bracket_win_place_layout::kBracketFields * MostShift(kBracketOddsPicture) +
                  bracket_win_place_layout::kHorseRecords *
                      (MostShift(kCountPicture) + 3 * MostShift(kBracketOddsPicture)));
static_assert(kMostBytesDecoded >=
              quinella_layout::kSize + kHeaderShift + MostShift(kCountPicture) +
                  quinella_layout::kPairFields * MostShift(kQuinellaOddsPicture));

// A field's name as its problems give it ("race", "bracket 1-2", "horse 5",
// "horse 5 win"), made only for a problem.
struct FieldName {
  FieldName(const char* what) : what(what) {}  // NOLINT: a plain name
  FieldName(std::string_view what, int first, int second, std::string_view part = {})
      : what(what), first(first), second(second), part(part) {}

  std::string Text() const {
    std::string text(what);
    if (first > 0) text += " " + std::to_string(first);
    if (second > 0) text += "-" + std::to_string(second);
    if (!part.empty()) (text += ' ') += part;
    return text;
  }

  std::string_view what;
  int first = 0;   // 0: none
  int second = 0;  // 0: none
  std::string_view part;
};

// Walks the fields of one file in order, each where the ones before it
// ended, noting problems.
class FieldReader {
 public:
  // `bytes`: the file's first bytes, all of them or at least
  // kMostBytesDecoded; `size`: the size of the whole file.
  FieldReader(std::string_view bytes, size_t size, int expected_size,
              std::vector<DecodeProblem>* problems)
      : bytes_(bytes), size_(size), expected_size_(expected_size), problems_(problems) {}

  // The bytes of a text field, as far as the file holds them.
  std::string Text(FieldLayout field, const FieldName& name) {
    const size_t at = Place(field);
    if (!HoldsWhole(at, field.width, name)) return std::string(Available(at, field.width));
    return std::string(bytes_.substr(at, static_cast<size_t>(field.width)));
  }

  // A field that must hold exactly `expected`.
  void Expect(FieldLayout field, const FieldName& name, std::string_view expected,
              ProblemKind kind) {
    const size_t at = Place(field);
    if (!HoldsWhole(at, field.width, name)) return;
    const std::string_view found = bytes_.substr(at, static_cast<size_t>(field.width));
    if (found != expected) Add(static_cast<int>(at), name, kind, {}, {}, std::string(found));
  }

  // A field that must hold only spaces.
  void Spaces(FieldLayout field, const FieldName& name) {
    const size_t at = Place(field);
    if (!HoldsWhole(at, field.width, name)) return;
    const std::string_view found = bytes_.substr(at, static_cast<size_t>(field.width));
    if (!AllOf(found, ' ')) {
      Add(static_cast<int>(at), name, ProblemKind::kNotSpaces, {}, {}, std::string(found));
    }
  }

  // Whether the whole field stands in the file and holds only spaces.
  bool HoldsSpaces(FieldLayout field) const {
    const size_t at = Place(field);
    return at + static_cast<size_t>(field.width) <= bytes_.size() &&
           AllOf(bytes_.substr(at, static_cast<size_t>(field.width)), ' ');
  }

  // Whether the whole field stands in the file and holds `text`.
  bool HoldsText(FieldLayout field, std::string_view text) const {
    const size_t at = Place(field);
    return at + static_cast<size_t>(field.width) <= bytes_.size() &&
           bytes_.substr(at, static_cast<size_t>(field.width)) == text;
  }

  // A number field by its picture's shape. `scratch`, when not empty, is
  // the mark the field may hold; `blank_allowed` whether it may be all
  // spaces.
  DecodedNumber Number(FieldLayout field, const FieldName& name, PictureShape shape,
                       std::string_view scratch, bool blank_allowed) {
    DecodedNumber number;
    Number(field, name, shape, scratch, blank_allowed, &number);
    return number;
  }

  // The same into *out, a DecodedNumber as it is made (its texts empty).
  void Number(FieldLayout field, const FieldName& name, PictureShape shape,
              std::string_view scratch, bool blank_allowed, DecodedNumber* out) {
    DecodedNumber& number = *out;
    const size_t at = Place(field);
    number.offset = static_cast<int>(at);
    if (at < bytes_.size() && bytes_[at] == '%') {
      const size_t length = PercentFormLength(bytes_.substr(at), shape, &number.number);
      if (length > shape.width) {
        number.form = DecodedNumber::Form::kNumber;
        number.bytes.append(bytes_.substr(at, length));
        const int moved = static_cast<int>(length - shape.width);
        shift_ += moved;
        Add(static_cast<int>(at), name, ProblemKind::kPercentShift, std::to_string(moved),
            std::to_string(shift_), number.bytes);
        return;
      }
      number.number.clear();
    }
    if (!HoldsWhole(at, field.width, name)) {
      number.bytes.append(Available(at, field.width));
      return;
    }
    const std::string_view bytes = bytes_.substr(at, shape.width);
    number.bytes.append(bytes);
    if (AllOf(bytes, ' ')) {
      number.form = DecodedNumber::Form::kBlank;
      if (!blank_allowed) Add(number.offset, name, ProblemKind::kMissingNumber);
    } else if (!scratch.empty() && bytes == scratch) {
      number.form = DecodedNumber::Form::kScratch;
    } else if (const std::optional<std::string_view> value = FixedNumber(bytes, shape)) {
      number.form = DecodedNumber::Form::kNumber;
      number.number.append(*value);
    } else {
      number.form = DecodedNumber::Form::kBad;
      Add(number.offset, name, ProblemKind::kBadNumber, {}, {}, number.bytes);
    }
  }

  void Add(int offset, const FieldName& name, ProblemKind kind, std::string arg1 = {},
           std::string arg2 = {}, std::string bytes = {}) {
    problems_->push_back(
        {offset, name.Text(), kind, std::move(arg1), std::move(arg2), std::move(bytes)});
  }

  // After the last field: bytes beyond it are a problem.
  void End() {
    const size_t end = static_cast<size_t>(expected_size_ + shift_);
    if (!cut_ && size_ > end) {
      Add(static_cast<int>(end), "size", ProblemKind::kTrailingBytes, std::to_string(size_),
          std::to_string(end));
    }
  }

 private:
  size_t Place(FieldLayout field) const { return static_cast<size_t>(field.offset + shift_); }

  std::string_view Available(size_t at, int width) const {
    if (at >= bytes_.size()) return {};
    return bytes_.substr(at, static_cast<size_t>(width));
  }

  // Whether the file holds all of the field; the first field it does not
  // hold is where the file is cut, noted once.
  bool HoldsWhole(size_t at, int width, const FieldName& name) {
    if (at + static_cast<size_t>(width) <= bytes_.size()) return true;
    if (!cut_) {
      cut_ = true;
      Add(static_cast<int>(bytes_.size()), name, ProblemKind::kCut, std::to_string(bytes_.size()),
          std::to_string(expected_size_ + shift_));
    }
    return false;
  }

  std::string_view bytes_;
  size_t size_;
  int expected_size_;
  std::vector<DecodeProblem>* problems_;
  int shift_ = 0;
  bool cut_ = false;
};

void DecodeHeader(FieldReader& reader, DecodedHeader& header) {
  using namespace header_layout;
  header.date =
      reader.Text(kYear, "date") + reader.Text(kMonth, "date") + reader.Text(kDayOfMonth, "date");
  reader.Expect(header_layout::kOddsMark, "odds_mark", torvik2pat::kOddsMark,
                ProblemKind::kNotOddsMark);
  header.course = reader.Text(kCourse, "course");
  header.meeting = reader.Text(kMeeting, "meeting");
  header.day = reader.Text(kDay, "day");
  reader.Spaces(kGap, "gap");
  header.race = reader.Number(kRaceNumber, "race", kCountShape, {}, false);
  const bool now = reader.HoldsText(kTimeFlag, "0");
  if (!now && !reader.HoldsText(kTimeFlag, "1")) {
    reader.Expect(kTimeFlag, "time_flag", "1", ProblemKind::kBadTimeFlag);
  }
  header.odds_now = now;
  header.hour = reader.Text(kHour, "hour");
  header.minute = reader.Text(kMinute, "minute");
  header.race_name = reader.Text(kRaceName, "race_name");
  header.race_class = reader.Text(kRaceClass, "race_class");
  reader.Expect(kCaption, "caption", kHeaderCaption, ProblemKind::kNotCaption);
}

// The bytes a writer puts in horse record i's number field.
std::string_view HorseNumberBytes(int i) {
  static const auto numbers = [] {
    std::array<std::string, kHorses + 1> texts;
    for (int h = 1; h <= kHorses; ++h) {
      texts[static_cast<size_t>(h)] = FormatNumberField(kCountPicture, static_cast<float>(h));
    }
    return texts;
  }();
  return numbers[static_cast<size_t>(i)];
}

// The fields of a list in list order, one for each pair of `pair_of` after
// its unused slot 0: field n holds the pair pair_of[n], at field_of(n).
template <size_t kEntries>
void DecodePairs(FieldReader& reader, std::string_view what,
                 const std::array<OddsPair, kEntries>& pair_of, FieldLayout (*field_of)(int),
                 PictureShape shape, std::string_view scratch, std::vector<DecodedPair>* pairs) {
  const int count = static_cast<int>(kEntries) - 1;
  pairs->reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    const OddsPair pair = pair_of[static_cast<size_t>(n)];
    DecodedPair& entry = pairs->emplace_back();
    entry.first = pair.first;
    entry.second = pair.second;
    reader.Number(field_of(n), {what, pair.first, pair.second}, shape, scratch, true, &entry.odds);
  }
}

void DecodeBracketWinPlace(FieldReader& reader, DecodedTargetFile& file) {
  using namespace bracket_win_place_layout;
  reader.Spaces(kLeadingSpaces, "leading_spaces");
  file.runners = reader.Number(kRunnerCount, "runners", kCountShape, {}, false);
  static_assert(kBracketPairOf.size() == kBracketFields + 1);
  DecodePairs(reader, "bracket", kBracketPairOf, BracketField, kBracketOddsShape, kBracketScratch,
              &file.bracket);
  file.horses.reserve(kHorseRecords);
  for (int i = 1; i <= kHorseRecords; ++i) {
    const FieldLayout record = HorseRecord(i);
    auto in_record = [&record](FieldLayout field) {
      return FieldLayout{record.offset + field.offset, field.width};
    };
    const FieldName name("horse", i, 0);
    DecodedHorse& horse = file.horses.emplace_back();
    horse.horse = i;
    if (reader.HoldsSpaces(record)) {
      horse.number.form = horse.win.form = horse.place_low.form = horse.place_high.form =
          DecodedNumber::Form::kBlank;
      continue;
    }
    reader.Number(in_record(kHorseNumber), name, kCountShape, {}, false, &horse.number);
    // A blank or bad number is a problem already.
    if (horse.number.is_number() && horse.number.bytes != HorseNumberBytes(i)) {
      reader.Add(horse.number.offset, name, ProblemKind::kWrongHorseNumber, std::to_string(i), {},
                 horse.number.bytes);
    }
    if (reader.HoldsText(in_record(kScratchMarks), kHorseScratch)) {
      horse.scratched = true;
      horse.win.form = horse.place_low.form = horse.place_high.form = DecodedNumber::Form::kScratch;
      continue;
    }
    reader.Number(in_record(kWinOdds), {"horse", i, 0, "win"}, kBracketOddsShape, {}, false,
                  &horse.win);
    reader.Number(in_record(kPlaceOddsLow), {"horse", i, 0, "place_low"}, kBracketOddsShape, {},
                  false, &horse.place_low);
    reader.Number(in_record(kPlaceOddsHigh), {"horse", i, 0, "place_high"}, kBracketOddsShape, {},
                  false, &horse.place_high);
  }
  reader.Spaces(kTrailingSpaces, "trailing_spaces");
}

void DecodeQuinella(FieldReader& reader, DecodedTargetFile& file) {
  using namespace quinella_layout;
  reader.Spaces(kLeadingSpaces, "leading_spaces");
  file.runners = reader.Number(kRunnerCount, "runners", kCountShape, {}, false);
  static_assert(kQuinellaPairOf.size() == kPairFields + 1);
  DecodePairs(reader, "quinella", kQuinellaPairOf, PairField, kQuinellaOddsShape, kQuinellaScratch,
              &file.quinella);
  reader.Spaces(kTrailingSpaces, "trailing_spaces");
}

}  // namespace

bool LooksLikeOddsFile(std::string_view bytes) {
  // A file shorter than the mark holds no mark.
  if (bytes.size() >= static_cast<size_t>(header_layout::kOddsMark.offset) &&
      bytes.substr(header_layout::kOddsMark.offset, header_layout::kOddsMark.width) ==
          torvik2pat::kOddsMark) {
    return false;
  }
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == bytes.npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    if (IsRaceHeaderLine(line) || FindText(line, kBlockMarker) > 0) return true;
    at = end + 1;
  }
  return false;
}

DecodedHeader DecodeTargetHeader(std::string_view bytes) {
  std::vector<DecodeProblem> problems;
  FieldReader reader(bytes.substr(0, kMostBytesDecoded), bytes.size(),
                     static_cast<int>(bracket_win_place_layout::kSize), &problems);
  DecodedHeader header;
  DecodeHeader(reader, header);
  return header;
}

DecodedTargetFile DecodeTargetFile(std::string_view path, std::string_view bytes) {
  return DecodeTargetFile(path, bytes, bytes.size());
}

DecodedTargetFile DecodeTargetFile(std::string_view path, std::string_view bytes, size_t size) {
  DecodedTargetFile file;
  file.size = std::max(size, bytes.size());
  const size_t zo_size = bracket_win_place_layout::kSize;
  const size_t uo_size = quinella_layout::kSize;
  if (std::optional<TargetKind> kind = TargetKindOfName(path)) {
    file.kind = *kind;
  } else if (file.size == zo_size) {
    file.kind = TargetKind::kBracketWinPlace;
  } else if (file.size == uo_size) {
    file.kind = TargetKind::kQuinella;
  } else {
    file.kind =
        file.size * 2 < zo_size + uo_size ? TargetKind::kBracketWinPlace : TargetKind::kQuinella;
    file.problems.push_back(
        {0, "name", ProblemKind::kUnknownKind, std::string(TargetWord(file.kind)), {}, {}});
  }
  const bool zo = file.kind == TargetKind::kBracketWinPlace;
  FieldReader reader(bytes.substr(0, kMostBytesDecoded), file.size,
                     static_cast<int>(zo ? zo_size : uo_size), &file.problems);
  DecodeHeader(reader, file.header);
  if (zo) {
    DecodeBracketWinPlace(reader, file);
  } else {
    DecodeQuinella(reader, file);
  }
  reader.End();
  return file;
}

std::optional<std::string> HeaderDateIso(std::string_view yymmdd) {
  if (yymmdd.size() != 6) return std::nullopt;
  std::string date = (yymmdd[0] >= '8' ? "19" : "20") + std::string(yymmdd.substr(0, 2)) + "-" +
                     std::string(yymmdd.substr(2, 2)) + "-" + std::string(yymmdd.substr(4, 2));
  if (!IsCalendarDate(date)) return std::nullopt;
  return date;
}

}  // namespace torvik2pat
