// `history`'s text: for each race of a day its horses' win odds at the first
// and the latest versions, the change and a sparkline, within 80 columns.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/fields.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "cli/history_command.h"
#include "cli/text_output.h"
#include "cli/translate.h"
#include "files/race_label.h"
#include "files/win_odds.h"
#include "history/odds_history.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {
namespace {

// The widths of the table's columns: every line fits in 80 columns.
constexpr size_t kIndent = 2;
constexpr size_t kHorseColumns = 5;
constexpr size_t kOddsColumns = 7;
constexpr size_t kChangeColumns = 8;
constexpr size_t kTrendGap = 2;
constexpr size_t kLineColumns = 80;
// The versions a race shows: the first and the latest, at most this many.
constexpr size_t kMostVersions = 7;
// Where versions between the first and the latest are left out.
constexpr std::string_view kLeftOut = " ..";

// The eight heights of a sparkline, lowest first.
constexpr std::string_view kBlockLevels[] = {
    "\xE2\x96\x81", "\xE2\x96\x82", "\xE2\x96\x83", "\xE2\x96\x84",  // ▁▂▃▄
    "\xE2\x96\x85", "\xE2\x96\x86", "\xE2\x96\x87", "\xE2\x96\x88",  // ▅▆▇█
};
constexpr std::string_view kAsciiLevels = "_.,-=+*#";

// One horse's win odds in one version of a race.
struct WinCell {
  std::string odds;  // as the file shows it; empty when blank or scratched
  bool scratched = false;
};

// One version's column of a race.
struct Column {
  std::string heading;         // shown
  std::vector<WinCell> cells;  // horses 1-18
};

// A race as the versions of the day that hold it recorded it: only the
// columns the table shows (the first version's and the latest ones).
struct RaceHistory {
  std::string race_id;
  std::string label;      // of the latest version holding it, Shift-JIS
  std::string race_name;  // of the latest version holding it, Shift-JIS
  size_t versions = 0;    // that hold the race
  std::vector<Column> columns;
};

std::string TimeHeading(const RecordedRace& race) {
  if (!race.odds_now) return Translate("final");
  return race.odds_time.empty() ? "-" : SjisToShownText(race.odds_time);
}

std::vector<RaceHistory> WinHistory(OddsHistory& history, const std::string& date,
                                    const std::optional<std::string>& race) {
  std::vector<RaceHistory> races;
  std::map<std::string, size_t> race_at;
  std::int64_t version_id = 0;
  std::string race_id;
  RaceHistory* current = nullptr;
  history.ForEachFieldOfDay(
      date, race, {Bet::kWin},
      [&](const RecordedVersion& version, const RecordedRace& recorded,
          const RecordedField& field) {
        if (version.id != version_id || recorded.race_id != race_id) {
          version_id = version.id;
          race_id = recorded.race_id;
          auto [at, added] = race_at.try_emplace(race_id, races.size());
          if (added) races.push_back({race_id, {}, {}, 0, {}});
          current = &races[at->second];
          current->label = RaceLabel(recorded.course, recorded.race_number);
          current->race_name = recorded.race_name;
          ++current->versions;
          // The first column stays; of the others the latest.
          if (current->columns.size() == kMostVersions) {
            current->columns.erase(current->columns.begin() + 1);
          }
          current->columns.push_back({TimeHeading(recorded), std::vector<WinCell>(kHorses + 1)});
        }
        if (field.position >= 1 && field.position <= kHorses) {
          current->columns.back().cells[static_cast<size_t>(field.position)] = {field.odds,
                                                                                field.scratched};
        }
      });
  return races;
}

// The shown value of a cell.
std::string CellText(const WinCell& cell) {
  if (cell.scratched) return SjisToShownText(kScratchMark);
  return cell.odds.empty() ? "-" : SjisToShownText(cell.odds);
}

// "+12%", "-67%", "0%"; "-" when either end holds no number.
std::string ChangeText(const WinCell& first, const WinCell& last) {
  if (first.scratched || last.scratched) return "-";
  const std::optional<double> from = ShownOddsValue(first.odds);
  const std::optional<double> to = ShownOddsValue(last.odds);
  if (!from.has_value() || !to.has_value() || from.value() <= 0) return "-";
  const long percent = std::lround((to.value() - from.value()) / from.value() * 100);
  return (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
}

// One character per cell, the higher the odds the higher; a blank for a
// cell without a number.
std::string Sparkline(const std::vector<const WinCell*>& cells, bool blocks) {
  std::vector<std::optional<double>> values;
  double low = 0;
  double high = 0;
  bool any = false;
  for (const WinCell* cell : cells) {
    values.push_back(cell->scratched ? std::nullopt : ShownOddsValue(cell->odds));
    if (!values.back()) continue;
    low = any ? std::min(low, *values.back()) : *values.back();
    high = any ? std::max(high, *values.back()) : *values.back();
    any = true;
  }
  std::string line;
  for (const std::optional<double>& value : values) {
    if (!value) {
      line += ' ';
      continue;
    }
    const int level =
        high > low ? static_cast<int>(std::lround((*value - low) / (high - low) * 7)) : 3;
    line += blocks ? std::string(kBlockLevels[level]) : std::string(1, kAsciiLevels[level]);
  }
  return std::string(TrimTrailingBlanks(line));
}

// `text` right-aligned in a column of `columns`, and at least one blank
// before it: a text wider than its column (a crafted odds time or cell,
// its control bytes escaped) stays apart from the column before.
std::string Cell(const std::string& text, size_t columns) {
  return Columns(text) < columns ? PadLeft(text, columns) : " " + text;
}

// "中山11R ２歳未勝利  06801": the race as a bettor names it, and its id
// (for --race).
std::string RaceHeading(const RaceHistory& race) {
  const std::string id = SjisToShownText(race.race_id);
  if (race.label.empty()) {
    return id + "  " + SjisToShownText(TrimTrailingBlanks(race.race_name));
  }
  const size_t room = kLineColumns - 2 - Columns(id);
  return SjisToShownText(RaceLabelWithName(race.label, race.race_name, room)) + "  " + id;
}

// The lines of one race.
std::string RaceTable(const RaceHistory& race, bool blocks) {
  const bool left_out = race.versions > race.columns.size();
  std::string out = RaceHeading(race) + "\n";
  std::string heading = std::string(kIndent, ' ') + PadLeft(Translate("horse"), kHorseColumns);
  for (size_t i = 0; i < race.columns.size(); ++i) {
    heading += Cell(race.columns[i].heading, kOddsColumns);
    if (i == 0 && left_out) heading += kLeftOut;
  }
  heading += PadLeft(Translate("change"), kChangeColumns) + std::string(kTrendGap, ' ') +
             Translate("trend");
  out += heading + "\n";
  for (int horse = 1; horse <= kHorses; ++horse) {
    const auto h = static_cast<size_t>(horse);
    std::vector<const WinCell*> cells;
    bool any = false;
    for (const Column& column : race.columns) {
      cells.push_back(&column.cells[h]);
      any = any || !column.cells[h].odds.empty() || column.cells[h].scratched;
    }
    if (!any) continue;
    std::string line = std::string(kIndent, ' ') + PadLeft(std::to_string(horse), kHorseColumns);
    for (size_t i = 0; i < cells.size(); ++i) {
      line += Cell(CellText(*cells[i]), kOddsColumns);
      if (i == 0 && left_out) line += std::string(kLeftOut.size(), ' ');
    }
    line += PadLeft(ChangeText(*cells.front(), *cells.back()), kChangeColumns);
    const std::string trend = Sparkline(cells, blocks);
    if (!trend.empty()) line += std::string(kTrendGap, ' ') + trend;
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string HistoryText(OddsHistory& history, const std::string& date,
                        const std::optional<std::string>& race, bool blocks) {
  std::string out;
  for (const RaceHistory& race_history : WinHistory(history, date, race)) {
    if (!out.empty()) out += "\n";
    out += RaceTable(race_history, blocks);
  }
  return out;
}

std::string HistoryDaysText(OddsHistory& history) {
  const std::vector<HistoryDay> days = history.Days();
  if (days.empty()) return "";
  // TRANSLATORS: headings of `history --days`: a day, its versions and races.
  std::string out = PadRight(Translate("date"), 10) + PadLeft(Translate("versions"), 10) +
                    PadLeft(Translate("races"), 8) + "\n";
  for (const HistoryDay& day : days) {
    out += PadRight(SjisToShownText(day.date), 10) + PadLeft(std::to_string(day.versions), 10) +
           PadLeft(std::to_string(day.races), 8) + "\n";
  }
  return out;
}

}  // namespace torvik2pat
