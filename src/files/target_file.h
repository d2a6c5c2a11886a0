// What the two target files share: their names, the 128-byte header, and
// the rule for a pair's field.
#ifndef TORVIK2PAT_FILES_TARGET_FILE_H_
#define TORVIK2PAT_FILES_TARGET_FILE_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/layout.h"
#include "files/pictures.h"
#include "files/target_kind.h"
#include "odds/race_header.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {

// The two-digit code of a racecourse: 札幌 "01", 函館 "02", 福島 "03",
// 新潟 "04", 東京 "05", 中山 "06", 中京 "07", 京都 "08", 阪神 "09",
// 小倉 "10"; the empty text for any other 4 bytes.
std::string CourseCode(std::string_view course);

// The race number as it stands in file names: rounded half away from zero to
// a whole number; 0 to 9 as "0" and the digit, 10 and more as their digits,
// a negative number as "-" and its digits.
std::string RaceNumberText(float race_number);

// The kind's prefix + CourseCode + Day + RaceNumberText + ".jra": "zo-" +
// "06" + "5" + "11" + ".jra" for race 11 of day 5 at 中山.
std::string MakeTargetFileName(TargetKind kind, const RaceHeader& header);

// The 128 bytes of the target header: yymmdd of `today` ("yyyy-mm-dd"),
// "TORVIKodds", Course, Meeting, Day, two spaces, RaceNumber by "##", "0" when
// OddsTime holds "現在" else "1", the hour (OddsTime bytes 1-2) and minute
// (bytes 4-5), RaceName in 28 bytes, RaceClass in 24 bytes and the caption.
// A field shorter than its width (a short race header line) is filled with
// spaces, so every field keeps its offset.
std::string TargetHeader(const RaceHeader& header, std::string_view today);

// The same 128 bytes written over the start of `bytes` (at least as long).
void PutTargetHeader(std::string& bytes, const RaceHeader& header, std::string_view today);

// A number field that did not fit its picture and was written by the
// fixed-width rule.
struct TooWideValue {
  float value = 0;
  std::string written;
};

// What a pair's field of a target file body holds for its list entry: the
// number when it is above 0, else the scratch mark when the entry's text is
// exactly `scratch`, else spaces.
enum class PairFieldHolds { kNumber, kScratchMark, kSpaces };
inline PairFieldHolds PairFieldOf(const OddsEntry& entry, std::string_view scratch) {
  if (entry.number > 0) return PairFieldHolds::kNumber;
  return entry.text == scratch ? PairFieldHolds::kScratchMark : PairFieldHolds::kSpaces;
}

// Goes through the pair fields of a target file body in their order, entry
// n of `list` (1 to `fields`) in the field field_of(n): number(field, value)
// for a field that holds the entry's number, text(field, scratch) for one
// that holds the scratch mark (PairFieldOf); a field of spaces is not
// visited.
template <typename List, typename FieldOf, typename Number, typename Text>
void VisitPairFields(const List& list, int fields, FieldOf field_of, std::string_view scratch,
                     Number number, Text text) {
  for (int n = 1; n <= fields; ++n) {
    const OddsEntry& entry = list[static_cast<size_t>(n)];
    switch (PairFieldOf(entry, scratch)) {
      case PairFieldHolds::kNumber:
        number(field_of(n), entry.number);
        break;
      case PairFieldHolds::kScratchMark:
        text(field_of(n), scratch);
        break;
      case PairFieldHolds::kSpaces:
        break;
    }
  }
}

// The bytes of a target file of `size` bytes: `header` (its 128 bytes) and
// the fields of the body as visit_fields(number, text) goes through them in
// their order, calling number(field, picture, value) for a number field
// (a NumberPicture) and text(field, bytes) for a mark; every other byte a
// space.
template <typename VisitFields>
std::string MakeTargetFile(size_t size, std::string_view header, VisitFields visit_fields) {
  std::string bytes(size, ' ');
  char* const out = bytes.data();
  header.copy(out, header_layout::kSize);
  visit_fields([out](FieldLayout field, const NumberPicture& picture,
                     float value) { PutNumberField(picture.text(), value, out + field.offset); },
               [out](FieldLayout field, std::string_view text) {
                 std::memcpy(out + field.offset, text.data(), text.size());
               });
  return bytes;
}

// Adds the values of the number fields visit_fields goes through (as for
// MakeTargetFile) that are too wide for their picture to *too_wide, in their
// order, each with the bytes written for it.
template <typename VisitFields>
void FindTooWideFields(VisitFields visit_fields, std::vector<TooWideValue>* too_wide) {
  visit_fields(
      [too_wide](FieldLayout, const NumberPicture& picture, float value) {
        if (!picture.Fits(value)) {
          too_wide->push_back({value, FormatNumberField(picture.text(), value)});
        }
      },
      [](FieldLayout, std::string_view) {});
}

// Writes `text` into `bytes` at the field's place; `text` is exactly as wide
// as the field.
void PutField(std::string& bytes, FieldLayout field, std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_FILE_H_
