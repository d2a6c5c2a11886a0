/*
 * Builds the terminal's Shift-JIS texts by joining fixed words with race fields and numbers,
 * keeping no state between calls. RaceLabel is the shared piece: several warnings open with it,
 * and the overrun list repeats it for its lines. OddsTimeOf reduces a race's time field to a
 * fixed-width form, which lets SummaryLine order times as plain strings. WrapRows works on
 * finished text and counts bytes, not characters.
 */
#include "run/run_texts.h"

#include <algorithm>

#include "base/error.h"
#include "base/fields.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "run/screen_texts.h"

namespace torvik2pat {
namespace {

struct Meaning {
  int error_number;
  std::string_view text;
};

constexpr Meaning kMeanings[] = {
    {kIllegalFunctionCall, kIllegalFunctionCallWords},
    {kOverflow, kOverflowWords},
    {kOutOfMemory, kOutOfMemoryWords},
    {kFileNotFound, kFileNotFoundWords},
    {kFileAlreadyOpen, kFileAlreadyOpenWords},
    {kDeviceIoError, kDeviceIoErrorWords},
    {kDiskFull, kDiskFullWords},
    {kInputPastEnd, kInputPastEndWords},
    {kBadFileName, kBadFileNameWords},
    {kPermissionDenied, kPermissionDeniedWords},
    {kPathFileAccessError, kPathFileAccessErrorWords},
    {kPathNotFound, kPathNotFoundWords},
    {kNoRace, kNoRaceWords},
};

// "中山5回8日目12R(21行目)、ブロック(22行目)".
std::string OverrunList(const Warning& warning) {
  std::string list;
  for (const OverrunLine& line : warning.overrun) {
    if (!list.empty()) list += kListSeparator;
    list += line.race ? RaceLabel(*line.race) : std::string(kBlockWord);
    list += "(" + std::to_string(line.line_number) + std::string(kLineSuffix) + ")";
  }
  return list;
}

// Plain comparisons also suit Shift-JIS bytes from 0x80 up, which are negative where char is
// signed and must not be passed to std::isdigit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view ErrorMeaning(int error_number) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error_number == error_number) return meaning.text;
  }
  return kOtherErrorWords;
}

std::string RaceLabel(const RaceHeader& race) {
  // Tested before trimming, so a field holding only blanks still counts as a header.
  const bool empty =
      race.meeting.empty() && race.course.empty() && race.day.empty() && race.race_number == 0;
  if (empty) return std::string(kNoRaceHeaderLabel);
  std::string label(TrimBlanks(race.course));
  label += TrimBlanks(race.meeting);
  label += kMeetingSuffix;
  label += TrimBlanks(race.day);
  label += kDaySuffix;
  label += ShortestNumberText(race.race_number);
  label += "R";
  return label;
}

std::string WarningText(const Warning& warning) {
  switch (warning.kind) {
    case WarningKind::kQuinellaOverran:
      return RaceLabel(warning.race) + ": " + std::string(kOverranWarningOpen) +
             OverrunList(warning) + std::string(kOverranWarningClose);
    case WarningKind::kNoCourseCode:
      return RaceLabel(warning.race) + ": " + std::string(kNoCourseCodeWarning);
    case WarningKind::kBlockBeforeRace:
      return std::string(kBlockBeforeRaceWarning);
    case WarningKind::kValueTooWide:
      return warning.target + ": " + std::string(kValueWord) + ShortestNumberText(warning.value) +
             std::string(kTooWideWarning) + "\"" + warning.written + "\"";
    case WarningKind::kNameWrittenTwice:
      return warning.target + ": " + std::string(kWrittenTwiceWarning);
  }
  // Reached only for a kind outside the cases above; without a default label, compilers can report
  // an enumerator left out.
  return "";
}

std::string WarningCount(int warnings) {
  return std::string(kWarningCountOpen) + std::to_string(warnings) +
         std::string(kWarningCountClose);
}

std::string SummaryLine(int races, int files, const std::vector<std::string>& odds_times,
                        bool final_odds) {
  std::string line = std::to_string(races) + std::string(kRacesWord) + " " + std::to_string(files) +
                     std::string(kFilesWord);
  if (final_odds) {
    if (!odds_times.empty()) line += " " + *std::max_element(odds_times.begin(), odds_times.end());
    line += " " + std::string(kFinalOddsWord);
  } else if (!odds_times.empty()) {
    // Zero-padded "hh:mm" strings sort in time order: "09:40" and "09:10" give "09:10" as
    // earliest. The emptiness check above is needed because both iterators are dereferenced.
    const auto [earliest, latest] = std::minmax_element(odds_times.begin(), odds_times.end());
    line += " " + *earliest;
    if (*latest != *earliest) line += std::string(kTimeRangeMark) + *latest;
    line += kCurrentMarker;
  }
  return line;
}

std::string OddsTimeOf(const RaceHeader& race) {
  const std::string_view time = race.odds_time;
  // Checks the shape only, so "99:99" passes, while "9:10" is too short and gives nothing. The
  // size test must come first to keep the indexing in range.
  const bool clock_time = time.size() >= 5 && IsDigit(time[0]) && IsDigit(time[1]) &&
                          time[2] == ':' && IsDigit(time[3]) && IsDigit(time[4]);
  return clock_time ? std::string(time.substr(0, 5)) : std::string();
}

std::vector<std::string> WrapRows(std::string_view text, size_t width, size_t rows) {
  constexpr std::string_view kCut = "...";
  std::vector<std::string> wrapped;
  std::string_view rest = text;
  while (!rest.empty() && wrapped.size() < rows) {
    // A remainder of exactly `width` bytes fits whole, even in the last row, and gets no "...".
    if (rest.size() <= width) {
      wrapped.emplace_back(rest);
      break;
    }
    const bool last = wrapped.size() + 1 == rows;
    // The last row reserves three bytes for "...": width 40 leaves 37. std::min keeps a width
    // below 3 from wrapping around to a huge size_t.
    const size_t limit = last ? width - std::min(width, kCut.size()) : width;
    // The last place within the limit where a row may end.
    size_t cut = 0;
    size_t at = 0;
    while (at < rest.size()) {
      // Steps by whole characters because 0xA1 can also be the second byte of a two-byte
      // character, where a cut would split it.
      const size_t length = static_cast<size_t>(SjisCharLength(rest, at));
      const std::string_view character = rest.substr(at, length);
      at += length;
      if (at > limit) break;
      // Later matches overwrite earlier ones. With "abc def ghijk", width 10 and one row, the
      // limit is 7, the cut is 4 and the row becomes "abc...".
      if (character == " " || character == kListSeparator || character == "\xA1") cut = at;
    }
    if (cut == 0) cut = CutAtCharBoundary(rest, limit).size();
    // Not even one character fits the limit; going on would add rows without consuming any text.
    if (cut == 0) break;
    std::string row(rest.substr(0, cut));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (last) row += kCut;
    wrapped.push_back(row);
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return wrapped;
}

}  // namespace torvik2pat
