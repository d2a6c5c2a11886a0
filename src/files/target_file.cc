/*
 * Builds a target file's name and its fixed-width header from a race header. For the header,
 * TargetHeader starts with a buffer of spaces and PutTargetHeader turns each value into text of
 * its field's width, which PutField copies to the field's offset. The name is joined from parts of
 * varying length instead. Nothing is kept between calls.
 */
#include "files/target_file.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/fields.h"
#include "base/texts.h"
#include "files/pictures.h"

namespace torvik2pat {
namespace {

struct CourseCodeRow {
  std::string_view course;
  std::string_view code;
};

constexpr CourseCodeRow kCourseCodes[] = {
    {kSapporo, "01"},  {kHakodate, "02"}, {kFukushima, "03"}, {kNiigata, "04"}, {kTokyo, "05"},
    {kNakayama, "06"}, {kChukyo, "07"},   {kKyoto, "08"},     {kHanshin, "09"}, {kKokura, "10"},
};

// The bytes of `text` in exactly `width` bytes: cut, or filled with spaces.
std::string Fixed(std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<size_t>(width)));
  field.resize(static_cast<size_t>(width), ' ');
  return field;
}

}  // namespace

std::string CourseCode(std::string_view course) {
  for (const CourseCodeRow& row : kCourseCodes) {
    if (row.course == course) return std::string(row.code);
  }
  // An unknown course raises no error: MakeTargetFileName then adds nothing between the prefix and
  // the day.
  return "";
}

std::string RaceNumberText(float race_number) {
  double whole = std::round(static_cast<double>(race_number));
  // NaN and the infinities become 0 here, so they give "00".
  if (!std::isfinite(whole)) whole = 0;
  // Exact digits even for a huge value: a float is a whole number there.
  char digits[64];
  // The sign is taken off first, so -0.4, which rounds to negative zero, gives "00" and not "-00".
  // The largest float has 39 digits, which fit the buffer.
  auto result =
      std::to_chars(digits, digits + sizeof digits, std::fabs(whole), std::chars_format::fixed, 0);
  std::string text(digits, result.ptr);
  if (whole < 0) return "-" + text;
  return whole < 10 ? "0" + text : text;
}

std::string MakeTargetFileName(TargetKind kind, const RaceHeader& header) {
  std::string name(TargetPrefix(kind));
  name += CourseCode(header.course);
  name += header.day;
  name += RaceNumberText(header.race_number);
  name += kTargetNameEnd;
  return name;
}

void PutField(std::string& bytes, FieldLayout field, std::string_view text) {
  // Both checks vanish in a build with NDEBUG, so callers must bring the exact width themselves,
  // as PutTargetHeader does with Fixed.
  assert(text.size() == static_cast<size_t>(field.width));
  assert(static_cast<size_t>(field.offset + field.width) <= bytes.size());
  std::memcpy(bytes.data() + field.offset, text.data(), text.size());
}

std::string TargetHeader(const RaceHeader& header, std::string_view today) {
  std::string bytes(header_layout::kSize, ' ');
  PutTargetHeader(bytes, header, today);
  return bytes;
}

void PutTargetHeader(std::string& bytes, const RaceHeader& header, std::string_view today) {
  using namespace header_layout;
  // Positions count from 1: "2024-05-06" gives "24", then "05" and "06".
  PutField(bytes, kYear, Fixed(CutField(today, 3, 2), kYear.width));
  PutField(bytes, kMonth, Fixed(CutField(today, 6, 2), kMonth.width));
  PutField(bytes, kDayOfMonth, Fixed(CutField(today, 9, 2), kDayOfMonth.width));
  // Both names are qualified because the field and its text are each called kOddsMark.
  PutField(bytes, header_layout::kOddsMark, torvik2pat::kOddsMark);
  PutField(bytes, kCourse, Fixed(header.course, kCourse.width));
  PutField(bytes, kMeeting, Fixed(header.meeting, kMeeting.width));
  PutField(bytes, kDay, Fixed(header.day, kDay.width));
  PutField(bytes, kGap, "  ");
  PutField(bytes, kRaceNumber, FormatNumberField(kCountPicture, header.race_number));
  // The flag does not affect the hour and minute below, which are cut from odds_time either way.
  PutField(bytes, kTimeFlag, FindText(header.odds_time, kCurrentMarker) > 0 ? "0" : "1");
  PutField(bytes, kHour, Fixed(CutField(header.odds_time, 1, 2), kHour.width));
  PutField(bytes, kMinute, Fixed(CutField(header.odds_time, 4, 2), kMinute.width));
  PutField(bytes, kRaceName, FormatTextField(kRaceNamePicture, header.race_name));
  PutField(bytes, kRaceClass, FormatTextField(kRaceClassPicture, header.race_class));
  PutField(bytes, kCaption, kHeaderCaption);
}

}  // namespace torvik2pat
