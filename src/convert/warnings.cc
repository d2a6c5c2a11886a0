/*
 * Turns a warning, or a race on its own, into one line of Japanese or English text built from
 * fixed phrases and the warning's fields. WarningText makes the label of the warning's race first,
 * then chooses the phrases by kind; for an overrun it also lists the lines that were run over, and
 * those races are labelled by the same RaceLabel. The Japanese phrases are spelled as Shift-JIS
 * byte escapes. Course, meeting and day go in as the header holds them, so an English sentence can
 * carry Shift-JIS bytes too. Nothing is kept between calls.
 */
#include "convert/warnings.h"

#include <string_view>

#include "base/fields.h"
#include "base/texts.h"

namespace torvik2pat {
namespace {

// "第" (2 bytes)
constexpr std::string_view kDai = "\x91\xE6";
// "(レース見出し無し)" (18 bytes)
constexpr std::string_view kNoRaceHeaderJa =
    "(\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x96\xB3\x82\xB5)";
// "の馬連ブロックに"==="が無く、" (29 bytes)
constexpr std::string_view kOverranJa1 =
    "\x82\xCC\x94\x6E\x98\x41\x83\x75\x83\x8D\x83\x62\x83\x4E\x82\xC9\"===\"\x82\xAA\x96"
    "\xB3\x82\xAD\x81\x41";
// "を読み越しました(ファイル無し)" (30 bytes)
constexpr std::string_view kOverranJa2 =
    "\x82\xF0\x93\xC7\x82\xDD\x89\x7A\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83\x74\x83\x40"
    "\x83\x43\x83\x8B\x96\xB3\x82\xB5)";
// "(" (1 bytes)
constexpr std::string_view kLineOpenJa = "(";
// "ブロック" (8 bytes)
constexpr std::string_view kBlockJa = "\x83\x75\x83\x8D\x83\x62\x83\x4E";
// "、" (2 bytes)
constexpr std::string_view kListSeparatorJa = "\x81\x41";
// "の競馬場"" (9 bytes)
constexpr std::string_view kNoCodeJa1 = "\x82\xCC\x8B\xA3\x94\x6E\x8F\xEA\"";
// ""にはコードが無く、ファイル名にコードが入りません" (49 bytes)
constexpr std::string_view kNoCodeJa2 =
    "\"\x82\xC9\x82\xCD\x83\x52\x81\x5B\x83\x68\x82\xAA\x96\xB3\x82\xAD\x81\x41\x83\x74"
    "\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xC9\x83\x52\x81\x5B\x83\x68\x82\xAA\x93\xFC\x82"
    "\xE8\x82\xDC\x82\xB9\x82\xF1";
// "レース見出し行より前にブロックがあります" (40 bytes)
constexpr std::string_view kBlockBeforeRaceJa =
    "\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x8D\x73\x82\xE6\x82\xE8\x91\x4F\x82"
    "\xC9\x83\x75\x83\x8D\x83\x62\x83\x4E\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// ": 値" (4 bytes)
constexpr std::string_view kTooWideJa1 = ": \x92\x6C";
// "は欄に収まらないため"" (21 bytes)
constexpr std::string_view kTooWideJa2 =
    "\x82\xCD\x97\x93\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xC8\x82\xA2\x82\xBD\x82\xDF\"";
// ""と書きました" (13 bytes)
constexpr std::string_view kTooWideJa3 = "\"\x82\xC6\x8F\x91\x82\xAB\x82\xDC\x82\xB5\x82\xBD";
// "はこの実行で既に書かれており、後のファイルで置き換えました" (58 bytes)
constexpr std::string_view kWrittenTwiceJa =
    "\x82\xCD\x82\xB1\x82\xCC\x8E\xC0\x8D\x73\x82\xC5\x8A\xF9\x82\xC9\x8F\x91\x82\xA9\x82"
    "\xEA\x82\xC4\x82\xA8\x82\xE8\x81\x41\x8C\xE3\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B"
    "\x82\xC5\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x82\xDC\x82\xB5\x82\xBD";

bool IsJapanese(Language language) { return language == Language::kJapanese; }

std::string OverrunList(const Warning& warning, Language language) {
  std::string list;
  for (const OverrunLine& line : warning.overrun) {
    // Each entry adds at least its line number, so the list is empty only before the first one and
    // no separator leads.
    if (!list.empty()) list += IsJapanese(language) ? std::string(kListSeparatorJa) : ", ";
    const std::string number = std::to_string(line.line_number);
    std::string what = line.race ? RaceLabel(*line.race, language)
                                 : (IsJapanese(language) ? std::string(kBlockJa) : "a block");
    if (IsJapanese(language)) {
      // The suffix follows the number here, while the English form puts the word "line" before it.
      list += what + std::string(kLineOpenJa) + number + std::string(kLineSuffix) + ")";
    } else {
      list += what + " (line " + number + ")";
    }
  }
  return list;
}

}  // namespace

std::string RaceLabel(const RaceHeader& race, Language language) {
  // All four fields must be unset, and they are tested untrimmed: a header holding only blanks
  // still gets a normal label, with gaps in it.
  const bool empty =
      race.meeting.empty() && race.course.empty() && race.day.empty() && race.race_number == 0;
  if (empty) return IsJapanese(language) ? std::string(kNoRaceHeaderJa) : "(no race header)";
  // Trimmed because the Japanese label joins the parts without spaces, where padding would show up
  // inside it.
  const std::string course(TrimBlanks(race.course));
  const std::string meeting(TrimBlanks(race.meeting));
  const std::string day(TrimBlanks(race.day));
  const std::string number = ShortestNumberText(race.race_number);
  if (IsJapanese(language)) {
    // The constants are string views, which do not join with a string by "+", hence the
    // conversions.
    return std::string(kDai) + meeting + std::string(kMeetingSuffix) + course + day +
           std::string(kDaySuffix) + number + "R";
  }
  return course + " meeting " + meeting + " day " + day + " race " + number;
}

std::string WarningText(const Warning& warning, Language language) {
  const bool ja = IsJapanese(language);
  const std::string race = RaceLabel(warning.race, language);
  switch (warning.kind) {
    case WarningKind::kQuinellaOverran:
      if (ja) {
        return race + std::string(kOverranJa1) + OverrunList(warning, language) +
               std::string(kOverranJa2);
      }
      return "the quinella block of " + race + " has no \"===\" of its own and ran over " +
             OverrunList(warning, language) + "; they get no files";
    case WarningKind::kNoCourseCode:
      // The course is quoted untrimmed, unlike in the label, so stray blanks in the name that
      // found no code stay visible.
      if (ja) return race + std::string(kNoCodeJa1) + warning.race.course + std::string(kNoCodeJa2);
      return "the course \"" + warning.race.course + "\" of " + race +
             " has no course code; its files are named without one";
    case WarningKind::kBlockBeforeRace:
      if (ja) return std::string(kBlockBeforeRaceJa);
      return "a block before any race header line";
    case WarningKind::kValueTooWide:
      if (ja) {
        return warning.target + std::string(kTooWideJa1) + ShortestNumberText(warning.value) +
               std::string(kTooWideJa2) + warning.written + std::string(kTooWideJa3);
      }
      return warning.target + ": the value " + ShortestNumberText(warning.value) +
             " is too wide for its field and is written as \"" + warning.written + "\"";
    case WarningKind::kNameWrittenTwice:
      if (ja) return warning.target + std::string(kWrittenTwiceJa);
      return warning.target + " was already written in this run; the later file replaces it";
  }
  // Every kind above returns, so only a value outside them gets here; a new kind without a case
  // would give an empty text.
  return "";
}

}  // namespace torvik2pat
