// Reading a target file back as mkb reads it: every field of the "zo-" or
// "uo-" file by the layout the writers use, with a list of every place where
// the bytes are not what a writer puts there.
//
// A pure function of the name and the bytes: no files, no locale. Texts
// copied from the source (course, meeting, day, hour, minute, race name,
// race class) are kept as their bytes and never judged.
#ifndef TORVIK2PAT_FILES_TARGET_DECODER_H_
#define TORVIK2PAT_FILES_TARGET_DECODER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/target_kind.h"

namespace torvik2pat {

// One number field as it stands in the file.
struct DecodedNumber {
  enum class Form {
    kMissing,  // the file ends before the field does
    kBlank,    // all spaces
    kScratch,  // the scratch mark of its field
    kNumber,   // a number in one of the forms the writers write
    kBad,      // anything else
  };
  Form form = Form::kMissing;
  int offset = 0;
  // The field's bytes; a "%" field with all of its bytes.
  std::string bytes;
  // kNumber: the value as the bytes show it, without blanks or "%": "12.3",
  // "1235", "-100", "99999", "1.2E+05".
  std::string number;

  bool is_number() const { return form == Form::kNumber; }
  bool is_scratch() const { return form == Form::kScratch; }
};

// Odds as the file shows them: the value of a number field in a form the
// writers write ("12.4"); empty for a blank, a scratch mark, a field of a
// horse that is `scratched`, or anything else.
inline std::string OddsAsShown(const DecodedNumber& field, bool scratched = false) {
  return field.is_number() && !scratched ? field.number : std::string();
}

struct DecodedHeader {
  std::string date;  // yymmdd, as it stands
  std::string course;
  std::string meeting;
  std::string day;
  DecodedNumber race;
  bool odds_now = false;  // the time flag is "0"
  std::string hour;
  std::string minute;
  std::string race_name;   // 28 bytes with their blanks
  std::string race_class;  // 24 bytes with their blanks
};

// A bracket or quinella field and its pair.
struct DecodedPair {
  int first = 0;
  int second = 0;
  DecodedNumber odds;
};

struct DecodedHorse {
  int horse = 0;  // the record's place, 1-18
  DecodedNumber number;
  DecodedNumber win;
  DecodedNumber place_low;
  DecodedNumber place_high;
  bool scratched = false;
};

// What is wrong, as data; the front end words it. The arguments a kind
// comes with are named beside it.
enum class ProblemKind {
  kUnknownKind,    // arg1: the kind it is read as
  kCut,            // arg1: the size, arg2: the size expected
  kTrailingBytes,  // arg1: the size, arg2: the size expected
  kNotOddsMark,
  kNotCaption,
  kNotSpaces,
  kBadTimeFlag,
  kBadNumber,
  kMissingNumber,
  kWrongHorseNumber,  // arg1: the record's horse number
  kPercentShift,      // arg1: bytes this field moves the rest, arg2: in all
  // Of a whole file, found by the caller rather than by the decoder:
  kUnreadable,  // arg1: why
  kOddsFile,    // the file is an odds file (LooksLikeOddsFile)
  kEndless,     // arg1: the bytes read without finding the end
};

struct DecodeProblem {
  int offset = 0;
  std::string field;  // "bracket 1-2", "horse 5 win", "size", ...
  ProblemKind kind = ProblemKind::kBadNumber;
  std::string arg1;
  std::string arg2;
  std::string bytes;  // the bytes found, when they tell the problem
};

struct DecodedTargetFile {
  TargetKind kind = TargetKind::kBracketWinPlace;
  size_t size = 0;
  DecodedHeader header;
  DecodedNumber runners;
  // "zo": the 36 bracket fields in list order and the 18 horse records.
  std::vector<DecodedPair> bracket;
  std::vector<DecodedHorse> horses;
  // "uo": the 153 quinella fields in list order.
  std::vector<DecodedPair> quinella;
  std::vector<DecodeProblem> problems;
};

// The most bytes from its start that DecodeTargetFile looks at: the larger
// file with every number field in its longest "%" form. A reader of a file
// needs to keep no more than these, and the file's size.
inline constexpr size_t kMostBytesDecoded = 8192;

// Whether the bytes (the first of a file) are those of an odds file rather
// than a target file: they do not hold "TORVIKodds" where a target file
// does, and one of their lines is a race header line or holds the block
// marker "-１-".
bool LooksLikeOddsFile(std::string_view bytes);

// Decodes the bytes of the target file at `path`. The kind is the name's
// (TargetKindOfName), else the size's (711 "zo", 1062 "uo"), else a problem and
// the kind of the nearer size.
//
// Each field is read where the fields before it end: a "%" field of the
// original program, wider than its picture, moves every later field, and
// each such field is a problem. The checks: the file ends where its last
// field ends; "TORVIKodds" and the caption; spaces where the writers put
// spaces; the time flag "0" or "1"; every number field in a form a writer
// writes for it (the picture's form, a whole number right-aligned in the
// full width, all "9"s or "-" and "9"s, blanks and the scratch mark where
// the field may hold them); each horse record's number its own. Raises
// nothing.
DecodedTargetFile DecodeTargetFile(std::string_view path, std::string_view bytes);

// The header's date "yymmdd" as "yyyy-mm-dd" (00-79 are 2000-2079, 80-99
// 1980-1999); nothing when it is no real date.
std::optional<std::string> HeaderDateIso(std::string_view yymmdd);

// The header alone, as DecodeTargetFile reads it from a file's first bytes
// (the 128 of the header, say), without its problems.
DecodedHeader DecodeTargetHeader(std::string_view bytes);

// The same for a file of `size` bytes of which `bytes` holds the first: all
// of them, or at least kMostBytesDecoded. Decodes exactly as the whole file.
DecodedTargetFile DecodeTargetFile(std::string_view path, std::string_view bytes, size_t size);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_DECODER_H_
