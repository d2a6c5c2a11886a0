#include "files/target_decoder.h"

#include <cstdio>

#include "base/texts.h"
#include "files/layout.h"
#include "files/pictures.h"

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

PictureShape ShapeOf(std::string_view picture) {
  const size_t point = picture.find('.');
  if (point == picture.npos) return {picture.size(), picture.size(), 0};
  return {picture.size(), point, picture.size() - point - 1};
}

// The value a fixed-width field (not "%") shows, when it is in a form the
// writers write: right-aligned after spaces, "-" for a negative value, then
// the picture's form (whole digits, "." and exactly its decimals), a whole
// number too wide for the positions before the point, or all "9"s.
std::optional<std::string> FixedNumber(std::string_view field, PictureShape shape) {
  const size_t first = field.find_first_not_of(' ');
  if (first == field.npos) return std::nullopt;
  const std::string_view shown = field.substr(first);
  const bool negative = shown[0] == '-';
  const std::string_view unsigned_part = shown.substr(negative ? 1 : 0);
  if (shown.size() == shape.width && AllOf(unsigned_part, '9') && !unsigned_part.empty()) {
    return std::string(shown);
  }
  const size_t point = unsigned_part.find('.');
  if (shape.decimals == 0 || point == unsigned_part.npos) {
    if (!IsWholeDigits(unsigned_part)) return std::nullopt;
    // With decimals in the picture, a whole number stands only for a value
    // too wide for the positions before the point.
    if (shape.decimals > 0 && shown.size() <= shape.before) return std::nullopt;
    return std::string(shown);
  }
  const std::string_view whole = unsigned_part.substr(0, point);
  const std::string_view decimals = unsigned_part.substr(point + 1);
  if (!IsWholeDigits(whole) || decimals.size() != shape.decimals || !AllDigits(decimals)) {
    return std::nullopt;
  }
  return std::string(shown);
}

// The length of the "%" form at the start of `text`: "%", "-" for a
// negative value, the whole digits, "." and the picture's decimals, and
// maybe an exponent ("E+05"); 0 when there is none. A picture without
// decimals gives no end to its digits, so its "%" form is taken to be one
// position wider than the picture (the least a value too wide needs).
size_t PercentFormLength(std::string_view text, PictureShape shape, std::string* number) {
  if (text.empty() || text[0] != '%') return 0;
  size_t at = 1;
  if (at < text.size() && text[at] == '-') ++at;
  const size_t digits_from = at;
  if (shape.decimals == 0) {
    at = shape.width + 2;
    if (at > text.size()) return 0;
  } else {
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at + 1 + shape.decimals > text.size() || text[at] != '.') return 0;
  }
  if (!IsWholeDigits(text.substr(digits_from, at - digits_from))) return 0;
  if (shape.decimals > 0) {
    if (!AllDigits(text.substr(at + 1, shape.decimals))) return 0;
    at += 1 + shape.decimals;
  }
  *number = std::string(text.substr(1, at - 1));
  if (at + 4 <= text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd') &&
      (text[at + 1] == '+' || text[at + 1] == '-') && AllDigits(text.substr(at + 2, 2))) {
    *number += 'E';
    *number += text.substr(at + 1, 3);
    at += 4;
  }
  return at;
}

// Walks the fields of one file in order, each where the ones before it
// ended, noting problems.
class FieldReader {
 public:
  FieldReader(std::string_view bytes, int expected_size, std::vector<DecodeProblem>* problems)
      : bytes_(bytes), expected_size_(expected_size), problems_(problems) {}

  // The bytes of a text field, as far as the file holds them.
  std::string Text(FieldLayout field, std::string_view name) {
    const size_t at = Place(field);
    if (!Holds(at, field.width, name)) return std::string(Available(at, field.width));
    return std::string(bytes_.substr(at, static_cast<size_t>(field.width)));
  }

  // A field that must hold exactly `expected`.
  void Expect(FieldLayout field, std::string_view name, std::string_view expected,
              ProblemKind kind) {
    const size_t at = Place(field);
    if (!Holds(at, field.width, name)) return;
    const std::string_view found = bytes_.substr(at, static_cast<size_t>(field.width));
    if (found != expected) Add(static_cast<int>(at), name, kind, {}, {}, std::string(found));
  }

  void Spaces(FieldLayout field, std::string_view name) {
    Expect(field, name, std::string(static_cast<size_t>(field.width), ' '),
           ProblemKind::kNotSpaces);
  }

  // Whether the whole field stands in the file and holds `text`.
  bool Holds(FieldLayout field, std::string_view text) const {
    const size_t at = Place(field);
    return at + static_cast<size_t>(field.width) <= bytes_.size() &&
           bytes_.substr(at, static_cast<size_t>(field.width)) == text;
  }

  // A number field by `picture`. `scratch`, when not empty, is the mark the
  // field may hold; `blank_allowed` whether it may be all spaces.
  DecodedNumber Number(FieldLayout field, std::string_view name, std::string_view picture,
                       std::string_view scratch, bool blank_allowed) {
    const PictureShape shape = ShapeOf(picture);
    DecodedNumber number;
    const size_t at = Place(field);
    number.offset = static_cast<int>(at);
    if (at < bytes_.size() && bytes_[at] == '%') {
      const size_t length = PercentFormLength(bytes_.substr(at), shape, &number.number);
      if (length > shape.width) {
        number.form = DecodedNumber::Form::kNumber;
        number.bytes = std::string(bytes_.substr(at, length));
        const int moved = static_cast<int>(length - shape.width);
        shift_ += moved;
        Add(static_cast<int>(at), name, ProblemKind::kPercentShift, std::to_string(moved),
            std::to_string(shift_), number.bytes);
        return number;
      }
      number.number.clear();
    }
    if (!Holds(at, field.width, name)) {
      number.bytes = std::string(Available(at, field.width));
      return number;
    }
    const std::string_view bytes = bytes_.substr(at, shape.width);
    number.bytes = std::string(bytes);
    if (AllOf(bytes, ' ')) {
      number.form = DecodedNumber::Form::kBlank;
      if (!blank_allowed) Add(number.offset, name, ProblemKind::kMissingNumber);
    } else if (!scratch.empty() && bytes == scratch) {
      number.form = DecodedNumber::Form::kScratch;
    } else if (std::optional<std::string> value = FixedNumber(bytes, shape)) {
      number.form = DecodedNumber::Form::kNumber;
      number.number = *value;
    } else {
      number.form = DecodedNumber::Form::kBad;
      Add(number.offset, name, ProblemKind::kBadNumber, {}, {}, number.bytes);
    }
    return number;
  }

  void Add(int offset, std::string_view name, ProblemKind kind, std::string arg1 = {},
           std::string arg2 = {}, std::string bytes = {}) {
    problems_->push_back(
        {offset, std::string(name), kind, std::move(arg1), std::move(arg2), std::move(bytes)});
  }

  // After the last field: bytes beyond it are a problem.
  void End() {
    const size_t end = static_cast<size_t>(expected_size_ + shift_);
    if (!cut_ && bytes_.size() > end) {
      Add(static_cast<int>(end), "size", ProblemKind::kTrailingBytes, std::to_string(bytes_.size()),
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
  // hold is where the file is cut.
  bool Holds(size_t at, int width, std::string_view name) {
    if (at + static_cast<size_t>(width) <= bytes_.size()) return true;
    if (!cut_) {
      cut_ = true;
      Add(static_cast<int>(bytes_.size()), name, ProblemKind::kCut, std::to_string(bytes_.size()),
          std::to_string(expected_size_ + shift_));
    }
    return false;
  }

  std::string_view bytes_;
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
  header.race = reader.Number(kRaceNumber, "race", kCountPicture, {}, false);
  const bool now = reader.Holds(kTimeFlag, "0");
  if (!now && !reader.Holds(kTimeFlag, "1")) {
    reader.Expect(kTimeFlag, "time_flag", "1", ProblemKind::kBadTimeFlag);
  }
  header.odds_now = now;
  header.hour = reader.Text(kHour, "hour");
  header.minute = reader.Text(kMinute, "minute");
  header.race_name = reader.Text(kRaceName, "race_name");
  header.race_class = reader.Text(kRaceClass, "race_class");
  reader.Expect(kCaption, "caption", kHeaderCaption, ProblemKind::kNotCaption);
}

std::string PairName(std::string_view what, FieldPair pair) {
  return std::string(what) + " " + std::to_string(pair.first) + "-" + std::to_string(pair.second);
}

void DecodeBracketWinPlace(FieldReader& reader, DecodedTargetFile& file) {
  using namespace bracket_win_place_layout;
  reader.Spaces(kLeadingSpaces, "leading_spaces");
  file.runners = reader.Number(kRunnerCount, "runners", kCountPicture, {}, false);
  for (int n = 1; n <= kBracketFields; ++n) {
    const FieldPair pair = BracketPairOfField(n);
    file.bracket.push_back({pair.first, pair.second,
                            reader.Number(BracketField(n), PairName("bracket", pair),
                                          kBracketOddsPicture, kBracketScratch, true)});
  }
  for (int i = 1; i <= kHorseRecords; ++i) {
    const FieldLayout record = HorseRecord(i);
    auto in_record = [&record](FieldLayout field) {
      return FieldLayout{record.offset + field.offset, field.width};
    };
    const std::string name = "horse " + std::to_string(i);
    DecodedHorse horse;
    horse.horse = i;
    if (reader.Holds(record, std::string(static_cast<size_t>(record.width), ' '))) {
      horse.number.form = horse.win.form = horse.place_low.form = horse.place_high.form =
          DecodedNumber::Form::kBlank;
      file.horses.push_back(horse);
      continue;
    }
    horse.number = reader.Number(in_record(kHorseNumber), name, kCountPicture, {}, false);
    // A blank or bad number is a problem already.
    if (horse.number.is_number() &&
        horse.number.bytes != FormatNumberField(kCountPicture, static_cast<float>(i))) {
      reader.Add(horse.number.offset, name, ProblemKind::kWrongHorseNumber, std::to_string(i), {},
                 horse.number.bytes);
    }
    if (reader.Holds(in_record(kScratchMarks), kHorseScratch)) {
      horse.scratched = true;
      horse.win.form = horse.place_low.form = horse.place_high.form = DecodedNumber::Form::kScratch;
      file.horses.push_back(horse);
      continue;
    }
    horse.win = reader.Number(in_record(kWinOdds), name + " win", kBracketOddsPicture, {}, false);
    horse.place_low = reader.Number(in_record(kPlaceOddsLow), name + " place_low",
                                    kBracketOddsPicture, {}, false);
    horse.place_high = reader.Number(in_record(kPlaceOddsHigh), name + " place_high",
                                     kBracketOddsPicture, {}, false);
    file.horses.push_back(horse);
  }
  reader.Spaces(kTrailingSpaces, "trailing_spaces");
}

void DecodeQuinella(FieldReader& reader, DecodedTargetFile& file) {
  using namespace quinella_layout;
  reader.Spaces(kLeadingSpaces, "leading_spaces");
  file.runners = reader.Number(kRunnerCount, "runners", kCountPicture, {}, false);
  for (int n = 1; n <= kPairFields; ++n) {
    const FieldPair pair = QuinellaPairOfField(n);
    file.quinella.push_back({pair.first, pair.second,
                             reader.Number(PairField(n), PairName("quinella", pair),
                                           kQuinellaOddsPicture, kQuinellaScratch, true)});
  }
  reader.Spaces(kTrailingSpaces, "trailing_spaces");
}

}  // namespace

std::string_view KindWord(TargetFileKind kind) {
  return kind == TargetFileKind::kBracketWinPlace ? "zo" : "uo";
}

std::optional<TargetFileKind> KindOfName(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
  if (name.size() < 3 || name[2] != '-') return std::nullopt;
  const char a = static_cast<char>(name[0] | 0x20);
  const char b = static_cast<char>(name[1] | 0x20);
  if (a == 'z' && b == 'o') return TargetFileKind::kBracketWinPlace;
  if (a == 'u' && b == 'o') return TargetFileKind::kQuinella;
  return std::nullopt;
}

// Marks a problem's English text for the message catalogue of the command
// line, which shows its translation.
constexpr const char* ProblemText(const char* english) { return english; }

const char* ProblemTemplate(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kUnknownKind:
      return ProblemText("neither a zo- nor a uo- name, nor 711 or 1062 bytes; read as {1}");
    case ProblemKind::kCut:
      return ProblemText("the file ends before this field does: {1} bytes, not {2}");
    case ProblemKind::kTrailingBytes:
      return ProblemText("bytes after the last field: {1} bytes, not {2}");
    case ProblemKind::kNotOddsMark:
      return ProblemText("not \"TORVIKodds\": not the header of a target file");
    case ProblemKind::kNotCaption:
      return ProblemText("not the caption of a target file header");
    case ProblemKind::kNotSpaces:
      return ProblemText("not spaces");
    case ProblemKind::kBadTimeFlag:
      return ProblemText("neither \"0\" nor \"1\"");
    case ProblemKind::kBadNumber:
      return ProblemText("not a number as the target files write it");
    case ProblemKind::kMissingNumber:
      return ProblemText("blank where a number belongs");
    case ProblemKind::kWrongHorseNumber:
      return ProblemText("not the horse number {1} of its record");
    case ProblemKind::kPercentShift:
      return ProblemText(
          "a \"%\" number wider than its field: the later bytes move by {1} ({2} in all)");
    case ProblemKind::kUnreadable:
      return ProblemText("cannot be read: {1}");
  }
  return "";
}

std::string ProblemMessage(const DecodeProblem& problem, std::string_view template_text) {
  std::string message;
  for (size_t at = 0; at < template_text.size(); ++at) {
    if (template_text.substr(at, 3) == "{1}") {
      message += problem.arg1;
      at += 2;
    } else if (template_text.substr(at, 3) == "{2}") {
      message += problem.arg2;
      at += 2;
    } else {
      message += template_text[at];
    }
  }
  if (!problem.bytes.empty() || problem.kind == ProblemKind::kBadNumber) {
    message += " \"";
    for (unsigned char c : problem.bytes) {
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        message += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        message += hex;
      }
    }
    message += '"';
  }
  return message;
}

DecodedTargetFile DecodeTargetFile(std::string_view path, std::string_view bytes) {
  DecodedTargetFile file;
  file.size = bytes.size();
  const int zo_size = bracket_win_place_layout::kSize;
  const int uo_size = quinella_layout::kSize;
  if (std::optional<TargetFileKind> kind = KindOfName(path)) {
    file.kind = *kind;
  } else if (bytes.size() == static_cast<size_t>(zo_size)) {
    file.kind = TargetFileKind::kBracketWinPlace;
  } else if (bytes.size() == static_cast<size_t>(uo_size)) {
    file.kind = TargetFileKind::kQuinella;
  } else {
    file.kind = bytes.size() * 2 < static_cast<size_t>(zo_size + uo_size)
                    ? TargetFileKind::kBracketWinPlace
                    : TargetFileKind::kQuinella;
    file.problems.push_back(
        {0, "name", ProblemKind::kUnknownKind, std::string(KindWord(file.kind)), {}, {}});
  }
  const bool zo = file.kind == TargetFileKind::kBracketWinPlace;
  FieldReader reader(bytes, zo ? zo_size : uo_size, &file.problems);
  DecodeHeader(reader, file.header);
  if (zo) {
    DecodeBracketWinPlace(reader, file);
  } else {
    DecodeQuinella(reader, file);
  }
  reader.End();
  return file;
}

}  // namespace torvik2pat
