#include "cli/watch_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/fields.h"
#include "base/json_string.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "cli/command_lines.h"
#include "cli/command_texts.h"
#include "cli/json_text.h"
#include "cli/text_output.h"
#include "cli/translate.h"
#include "files/race_label.h"

namespace torvik2pat {
namespace {

// An odds time field's hour and minute, "10:30", from its bytes 1-2 and
// 4-5 as the target header takes them.
std::string ClockOfOddsTime(const std::string& odds_time) {
  const std::string hour = odds_time.substr(0, 2);
  const std::string minute = odds_time.size() > 3 ? odds_time.substr(3, 2) : "";
  return SjisToShownText(hour + ":" + minute);
}

// More odds times than these are given as the earliest and the latest.
constexpr size_t kMostTimesListed = 2;

unsigned long Count(size_t n) { return static_cast<unsigned long>(n); }

// "→" (2 bytes).
constexpr std::string_view kSjisArrow = "\x81\xA8";

// The arrow between odds, in the locale's encoding: "→", or "->" where the
// locale has no such character.
const std::string& Arrow() {
  static const std::string arrow = SjisToLocale(kSjisArrow).value_or("->");
  return arrow;
}

// The columns a line takes, an arrow that is not ASCII taken as two (some
// terminals draw it full-width).
size_t LineColumns(const std::string& line) {
  size_t columns = Columns(line);
  if (Arrow() != "->") {
    for (size_t at = line.find(Arrow()); at != std::string::npos; at = line.find(Arrow(), at + 1)) {
      ++columns;
    }
  }
  return columns;
}

std::string OddsOrDash(const std::string& odds) {
  return odds.empty() ? "-" : SjisToShownText(odds);
}

std::string PercentText(int percent) {
  return (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
}

// The odds as the file shows them ("8.0", "1.2E+05") as a JSON number;
// "null" for none.
std::string JsonOdds(const std::string& odds) {
  std::string json;
  AppendJsonNumber(odds, &json);
  return json;
}

}  // namespace

std::string OddsTimesText(const std::vector<std::string>& odds_times) {
  std::vector<std::string> clocks;
  bool final_odds = false;
  for (const std::string& odds_time : odds_times) {
    if (FindText(odds_time, kCurrentMarker) == 0) {
      final_odds = true;
      continue;
    }
    const std::string clock = ClockOfOddsTime(odds_time);
    bool seen = false;
    for (const std::string& earlier : clocks) seen = seen || earlier == clock;
    if (!seen) clocks.push_back(clock);
  }
  std::string text;
  if (!clocks.empty()) {
    std::sort(clocks.begin(), clocks.end());
    std::string list;
    if (clocks.size() <= kMostTimesListed) {
      for (const std::string& clock : clocks) list += (list.empty() ? "" : ", ") + clock;
    } else {
      // TRANSLATORS: the earliest and the latest odds time of a version.
      list = FillIn(Translate("%1$s-%2$s"), {clocks.front(), clocks.back()});
    }
    // TRANSLATORS: the odds times of a version's races whose odds are of
    // the moment, "10:30, 10:35".
    text = FillIn(Translate("at %s"), {list});
  }
  if (final_odds) {
    // TRANSLATORS: the odds after the race, as against the odds of the
    // moment.
    const std::string final_text = Translate("final");
    text = text.empty() ? final_text : FillIn(Translate("%1$s, %2$s"), {text, final_text});
  }
  return text;
}

std::string VersionLineText(const std::string& clock_time, const std::string& source, int races,
                            int written, int unchanged, const std::string& odds_times,
                            const std::vector<std::string>& written_labels, int missing) {
  const std::string races_text =
      FillIn(TranslatePlural("%s race", "%s races", Count(races)), {std::to_string(races)});
  // TRANSLATORS: target files a version wrote.
  const std::string written_text = FillIn(Translate("%s written"), {std::to_string(written)});
  // TRANSLATORS: target files whose bytes did not change, left as they were.
  const std::string unchanged_text = FillIn(Translate("%s unchanged"), {std::to_string(unchanged)});
  // TRANSLATORS: the races, the files written and the files unchanged of
  // one version of the source.
  const std::string counts =
      FillIn(Translate("%1$s, %2$s, %3$s"), {races_text, written_text, unchanged_text});
  // The odds times make room for the missing races when both would not fit
  // (a long path alone may make the line longer).
  std::string line;
  for (const bool with_times : {true, false}) {
    std::string text = counts;
    if (with_times && !odds_times.empty()) {
      // TRANSLATORS: the counts of a version, and the odds times of its races.
      text = FillIn(Translate("%1$s, %2$s"), {text, odds_times});
    }
    if (missing > 0) {
      // TRANSLATORS: races of the version before that a version no longer
      // lists.
      text = FillIn(Translate("%1$s, %2$s"),
                    {text, FillIn(Translate("%s missing"), {std::to_string(missing)})});
    }
    line = clock_time + " " + source + ": " + text;
    if (missing == 0 || Columns(line) <= kWatchLineColumns) break;
  }
  if (written_labels.empty() || written_labels.size() >= static_cast<size_t>(races)) return line;
  // As many labels as fit, then how many more.
  const size_t used = Columns(line);
  std::string labels;
  size_t shown = 0;
  for (const std::string& label : written_labels) {
    const std::string next = (shown == 0 ? "" : " ") + SjisToShownText(label);
    const size_t left = written_labels.size() - shown - 1;
    const std::string more = left == 0 ? "" : " +" + std::to_string(left);
    if (used + 3 + Columns(labels) + Columns(next) + more.size() > kWatchLineColumns) break;
    labels += next;
    ++shown;
  }
  if (shown == 0) return line;
  if (shown < written_labels.size()) labels += " +" + std::to_string(written_labels.size() - shown);
  return line + " [" + labels + "]";
}

std::string MissingRacesLine(const std::string& source, int missing) {
  // TRANSLATORS: races of the version before that a version no longer
  // lists; their target files stay in the folder.
  const std::string text =
      FillIn(TranslatePlural("%s race missing; their files kept",
                             "%s races missing; their files kept", Count(missing)),
             {std::to_string(missing)});
  return std::string(kProgramPrefix) + LocaleToShownText(source) + ": " +
         FillIn(Translate("warning: %s"), {text});
}

std::string MoveLineText(const OddsMove& move) {
  // TRANSLATORS: a horse by its number, in a move line.
  const std::string horse = FillIn(Translate("#%s"), {std::to_string(move.now.horse)});
  const std::string arrow = " " + Arrow() + " ";
  std::string odds = OddsOrDash(move.first) + arrow + OddsOrDash(move.last) + arrow;
  std::string changes;
  if (move.newly_scratched) {
    // TRANSLATORS: a horse's win odds now: it is scratched.
    odds += Translate("scratched");
  } else {
    odds += OddsOrDash(move.now.odds);
    if (move.since_first) {
      // TRANSLATORS: the change of a horse's win odds since the day's first
      // version.
      changes += "  " + FillIn(Translate("%s (since first)"), {PercentText(*move.since_first)});
    }
    if (move.since_last) {
      // TRANSLATORS: the change of a horse's win odds since the version before.
      changes += "  " + FillIn(Translate("%s (since last)"), {PercentText(*move.since_last)});
    }
  }
  const std::string& race = move.now.label.empty() ? move.now.race_id : move.now.label;
  std::string line = "  " + SjisToShownText(race) + " " + horse + "  " + odds + changes;
  // The race's name last, where there is room for it whole, as shown
  // (escaped bytes take more columns than they are).
  const std::string name = SjisToShownText(TrimmedRaceName(move.now.race_name));
  if (!name.empty() && LineColumns(line) + 2 + Columns(name) <= kWatchLineColumns) {
    line += "  " + name;
  }
  return line;
}

std::vector<std::string> MoveLines(const std::vector<OddsMove>& moves) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < moves.size() && i < kMostMovesShown; ++i) {
    lines.push_back(MoveLineText(moves[i]));
  }
  if (moves.size() > kMostMovesShown) {
    const size_t more = moves.size() - kMostMovesShown;
    lines.push_back("  " + FillIn(TranslatePlural("... %s more", "... %s more", Count(more)),
                                  {std::to_string(more)}));
  }
  return lines;
}

std::string MovesJsonLines(const std::vector<OddsMove>& moves) {
  std::string out;
  for (const OddsMove& move : moves) {
    out += "{\"race\": ";
    AppendJsonText(move.now.race_id, &out);
    out += ", \"label\": ";
    AppendJsonText(move.now.label, &out);
    out += ", \"name\": ";
    AppendJsonText(TrimmedRaceName(move.now.race_name), &out);
    out += ", \"horse\": " + std::to_string(move.now.horse);
    out += ", \"odds\": " + JsonOdds(move.newly_scratched ? "" : move.now.odds);
    out += ", \"last\": " + JsonOdds(move.last);
    out += ", \"first\": " + JsonOdds(move.first);
    out += move.newly_scratched || move.now.scratched ? ", \"scratched\": true}\n"
                                                      : ", \"scratched\": false}\n";
  }
  return out;
}

std::string CommandEndText(const ExecEnd& end) {
  if (end.start_error != 0) return SystemErrorWords(end.start_error);
  if (end.signal_number != 0) {
    return FillIn(Translate("killed by signal %s"), {std::to_string(end.signal_number)});
  }
  return FillIn(Translate("exit status %s"), {std::to_string(end.exit_status)});
}

std::string NotRegularSourceLine(const std::string& source) {
  return std::string(kProgramPrefix) + LocaleToShownText(source) + ": " +
         Translate("not a regular file; waiting for a file under this name");
}

}  // namespace torvik2pat
