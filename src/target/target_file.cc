/*
 * Builds what both target files have in common: the name, the header and the field of a pair. Name
 * and header come from run.race_header, which is only read here. OpenTargetFile has to run before
 * WriteTargetHeader, since both work on the one stream run.target.
 */
#include "target/target_file.h"

#include <charconv>
#include <cmath>

#include "console/console.h"
#include "run/fields.h"
#include "run/texts.h"
#include "target/pictures.h"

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
std::string Fixed(std::string_view text, size_t width) {
  // Position 0 is valid even in an empty text, so substr does not throw and the field becomes all
  // spaces.
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace

std::string CourseCode(std::string_view course) {
  for (const CourseCodeRow& row : kCourseCodes) {
    if (row.course == course) return std::string(row.code);
  }
  return "";
}

std::string RaceNumberText(float race_number) {
  double whole = std::round(static_cast<double>(race_number));
  // Infinity and NaN count as 0 and give "00".
  if (!std::isfinite(whole)) whole = 0;
  // Exact digits even for a huge value: a float is a whole number there.
  char digits[64];
  // The largest float has 39 digits, so 64 bytes hold any value and the result needs no error
  // check.
  auto result =
      std::to_chars(digits, digits + sizeof digits, std::fabs(whole), std::chars_format::fixed, 0);
  std::string text(digits, result.ptr);
  // A value such as -0.4 rounds to negative zero, which is not below 0, so it gives "00" without a
  // sign. 5 gives "05", 11 gives "11" and -3 gives "-3".
  if (whole < 0) return "-" + text;
  return whole < 10 ? "0" + text : text;
}

std::string MakeTargetFileName(Run& run, std::string_view prefix) {
  const RaceHeader& header = run.race_header;
  std::string name(prefix);
  name += CourseCode(header.course);
  name += header.day;
  name += RaceNumberText(header.race_number);
  name += ".jra";
  return name;
}

void OpenTargetFile(Run& run, const std::string& name) { run.target.Open(run.files, name); }

std::string TargetHeader(const RaceHeader& header, std::string_view today) {
  std::string bytes;
  // Positions count from 1: "2024-03-05" gives "24", "03" and "05" in these three lines.
  bytes += Fixed(CutField(today, 3, 2), 2);
  bytes += Fixed(CutField(today, 6, 2), 2);
  bytes += Fixed(CutField(today, 9, 2), 2);
  bytes += kOddsMark;
  bytes += Fixed(header.course, 4);
  bytes += Fixed(header.meeting, 1);
  bytes += Fixed(header.day, 1);
  bytes += "  ";
  bytes += FormatNumberField("##", header.race_number);
  bytes += FindText(header.odds_time, kCurrentMarker) > 0 ? "0" : "1";
  bytes += Fixed(CutField(header.odds_time, 1, 2), 2);
  bytes += Fixed(CutField(header.odds_time, 4, 2), 2);
  bytes += FormatTextField("&                          &", header.race_name);
  bytes += FormatTextField("&                      &", header.race_class);
  // The fields so far take 31 + 28 + 24 = 83 bytes, and the 45 of the caption bring the header to
  // 128.
  bytes += kHeaderCaption;
  return bytes;
}

void WriteTargetHeader(Run& run) {
  run.target.Write(TargetHeader(run.race_header, run.console.TodayText()));
}

std::string FormatPairField(const OddsEntry& entry, std::string_view picture,
                            std::string_view scratch) {
  // The number goes before the text: an entry with a number above 0 is printed as odds even if its
  // text is the scratch mark.
  if (entry.number > 0) return FormatNumberField(picture, entry.number);
  if (entry.text == scratch) return std::string(scratch);
  return std::string(picture.size(), ' ');
}

}  // namespace torvik2pat
