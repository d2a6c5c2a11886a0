#include "cli/watch_texts.h"

#include <algorithm>
#include <cstring>

#include "base/fields.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "cli/translate.h"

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
constexpr size_t kMostTimesListed = 3;

unsigned long Count(size_t n) { return static_cast<unsigned long>(n); }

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
      list = FillIn(Translate("%1$s to %2$s"), {clocks.front(), clocks.back()});
    }
    // TRANSLATORS: the odds times of a version's races, "10:30, 10:35".
    text = FillIn(Translate("odds at %s"), {list});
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
                            int written, int unchanged, const std::string& odds_times) {
  const std::string races_text =
      FillIn(TranslatePlural("%s race", "%s races", Count(races)), {std::to_string(races)});
  const std::string written_text =
      FillIn(TranslatePlural("%s file written", "%s files written", Count(written)),
             {std::to_string(written)});
  // TRANSLATORS: target files whose bytes did not change, left as they were.
  const std::string unchanged_text = FillIn(Translate("%s unchanged"), {std::to_string(unchanged)});
  // TRANSLATORS: the races, the files written and the files unchanged of
  // one version of the source.
  std::string counts =
      FillIn(Translate("%1$s, %2$s, %3$s"), {races_text, written_text, unchanged_text});
  if (!odds_times.empty()) {
    // TRANSLATORS: the counts of a version, and the odds times of its races.
    counts = FillIn(Translate("%1$s, %2$s"), {counts, odds_times});
  }
  return clock_time + " " + source + ": " + counts;
}

std::string MoveLineText(const OddsMove& move) {
  const std::string horse = std::to_string(move.after.horse);
  const std::string before = move.before.odds.empty() ? "-" : move.before.odds;
  std::string change;
  if (move.after.scratched) {
    // TRANSLATORS: a horse's win odds before, and that it is scratched now.
    change = FillIn(Translate("%s -> scratched"), {before});
  } else {
    const std::string percent = (move.percent > 0 ? "+" : "") + std::to_string(move.percent) + "%";
    change = before + " -> " + move.after.odds + " (" + percent + ")";
  }
  std::string name = SjisToShownText(move.after.race_name);
  // TRANSLATORS: the race id, the race name, the horse number and how its win
  // odds moved.
  return "  " + FillIn(Translate("%1$s %2$s horse %3$s: %4$s"),
                       {SjisToShownText(move.after.race_id), name, horse, change});
}

std::string MoreMovesText(size_t more) {
  return "  " +
         FillIn(TranslatePlural("... %s more", "... %s more", Count(more)), {std::to_string(more)});
}

std::string CommandEndText(const ExecEnd& end) {
  if (end.start_error != 0) return std::strerror(end.start_error);
  if (end.signal_number != 0) {
    return FillIn(Translate("killed by signal %s"), {std::to_string(end.signal_number)});
  }
  return FillIn(Translate("exit status %s"), {std::to_string(end.exit_status)});
}

}  // namespace torvik2pat
