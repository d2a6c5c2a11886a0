#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "base/fields.h"
#include "base/locale.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "board/page_file.h"
#include "cli/command_texts.h"
#include "cli/json_text.h"
#include "cli/text_output.h"
#include "cli/translate.h"
#include "history/odds_history.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kProgram = "torvik2pat: ";
constexpr int kHorses = 18;

// ---- The text form ----

// The widths of the table's columns: every line fits in 80 columns.
constexpr size_t kIndent = 2;
constexpr size_t kHorseColumns = 5;
constexpr size_t kOddsColumns = 7;
constexpr size_t kChangeColumns = 8;
constexpr size_t kTrendGap = 2;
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

// A race as the versions that hold it recorded it.
struct RaceHistory {
  std::string race_id;
  std::string race_name;                    // of the latest version holding it
  std::vector<std::string> times;           // a column's heading per version
  std::vector<std::vector<WinCell>> cells;  // per version, horses 1-18
};

std::optional<double> NumberOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string TimeHeading(const RecordedRace& race) {
  if (!race.odds_now) return Translate("final");
  return race.odds_time.empty() ? "-" : race.odds_time;
}

std::vector<RaceHistory> WinHistory(OddsHistory& history, const std::optional<std::string>& race) {
  std::vector<RaceHistory> races;
  std::map<std::string, size_t> race_at;
  std::int64_t version_id = 0;
  std::string race_id;
  RaceHistory* current = nullptr;
  history.ForEachField(race, {Bet::kWin},
                       [&](const RecordedVersion& version, const RecordedRace& recorded,
                           const RecordedField& field) {
                         if (version.id != version_id || recorded.race_id != race_id) {
                           version_id = version.id;
                           race_id = recorded.race_id;
                           auto [at, added] = race_at.try_emplace(race_id, races.size());
                           if (added) races.push_back({race_id, {}, {}, {}});
                           current = &races[at->second];
                           current->race_name = recorded.race_name;
                           current->times.push_back(TimeHeading(recorded));
                           current->cells.emplace_back(kHorses + 1);
                         }
                         if (field.position >= 1 && field.position <= kHorses) {
                           current->cells.back()[static_cast<size_t>(field.position)] = {
                               field.odds, field.scratched};
                         }
                       });
  return races;
}

// The shown value of a cell.
std::string CellText(const WinCell& cell) {
  if (cell.scratched) return SjisToShownText(kScratchMark);
  return cell.odds.empty() ? "-" : cell.odds;
}

// "+12%", "-67%", "0%"; "-" when either end holds no number.
std::string ChangeText(const WinCell& first, const WinCell& last) {
  const std::optional<double> from = first.scratched ? std::nullopt : NumberOf(first.odds);
  const std::optional<double> to = last.scratched ? std::nullopt : NumberOf(last.odds);
  if (!from || !to || *from <= 0) return "-";
  const long percent = std::lround((*to - *from) / *from * 100);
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
    values.push_back(cell->scratched ? std::nullopt : NumberOf(cell->odds));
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

// The lines of one race.
std::string RaceTable(const RaceHistory& race, bool blocks) {
  // The first version and the latest ones.
  const size_t count = race.times.size();
  std::vector<size_t> shown;
  const bool left_out = count > kMostVersions;
  for (size_t i = 0; i < count; ++i) {
    if (i == 0 || !left_out || i >= count - (kMostVersions - 1)) shown.push_back(i);
  }
  std::string out = SjisToShownText(race.race_id) + "  " +
                    SjisToShownText(TrimTrailingBlanks(race.race_name)) + "\n";
  std::string heading = std::string(kIndent, ' ') + PadLeft(Translate("horse"), kHorseColumns);
  for (size_t i = 0; i < shown.size(); ++i) {
    heading += PadLeft(race.times[shown[i]], kOddsColumns);
    if (i == 0 && left_out) heading += kLeftOut;
  }
  heading += PadLeft(Translate("change"), kChangeColumns) + std::string(kTrendGap, ' ') +
             Translate("trend");
  out += heading + "\n";
  for (int horse = 1; horse <= kHorses; ++horse) {
    const auto h = static_cast<size_t>(horse);
    std::vector<const WinCell*> cells;
    bool any = false;
    for (size_t i : shown) {
      cells.push_back(&race.cells[i][h]);
      any = any || !race.cells[i][h].odds.empty() || race.cells[i][h].scratched;
    }
    if (!any) continue;
    std::string line = std::string(kIndent, ' ') + PadLeft(std::to_string(horse), kHorseColumns);
    for (size_t i = 0; i < cells.size(); ++i) {
      line += PadLeft(CellText(*cells[i]), kOddsColumns);
      if (i == 0 && left_out) line += std::string(kLeftOut.size(), ' ');
    }
    line += PadLeft(ChangeText(race.cells.front()[h], race.cells.back()[h]), kChangeColumns);
    const std::string trend = Sparkline(cells, blocks);
    if (!trend.empty()) line += std::string(kTrendGap, ' ') + trend;
    out += line + "\n";
  }
  return out;
}

// ---- CSV ----

// A field of a CSV record, quoted when it holds a comma, a quote or a line
// end (RFC 4180).
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// "12.4", "3", "1234.5": the number the file shows, in its shortest decimal
// form; the text itself when it is no number.
std::string ShortestDecimal(const std::string& text) {
  const std::optional<double> value = NumberOf(text);
  if (!value) return text;
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, *value, std::chars_format::fixed);
  if (result.ec != std::errc()) return text;
  return std::string(digits, result.ptr);
}

// The text as UTF-8: kept when it is UTF-8 already, else each byte that is
// not as U+FFFD.
std::string AsUtf8(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    size_t length = c < 0x80                 ? 1
                    : c >= 0xC2 && c <= 0xDF ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    bool whole = length > 0 && at + length <= text.size();
    for (size_t i = 1; whole && i < length; ++i) {
      whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
    }
    if (whole) {
      out += text.substr(at, length);
      at += length;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++at;
    }
  }
  return out;
}

constexpr std::string_view kCsvHeader =
    "converted_at,source,odds_time,odds_now,race,race_name,bet,runner,odds,odds_high,scratched";

void WriteText(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

std::string HistoryText(OddsHistory& history, const std::optional<std::string>& race, bool blocks) {
  std::string out;
  for (const RaceHistory& race_history : WinHistory(history, race)) {
    if (!out.empty()) out += "\n";
    out += RaceTable(race_history, blocks);
  }
  return out;
}

size_t WriteHistoryCsv(OddsHistory& history, const std::optional<std::string>& race,
                       std::FILE* out) {
  WriteText(out, std::string(kCsvHeader) + "\r\n");
  size_t rows = 0;
  std::int64_t last_version = 0;
  std::string last_race;
  std::string version_part;
  std::string race_part;
  history.ForEachField(
      race, {},
      [&](const RecordedVersion& version, const RecordedRace& recorded,
          const RecordedField& field) {
        if (version.id != last_version) {
          version_part = LocalTimestamp(version.committed_at_ms, version.utc_offset_minutes) + "," +
                         CsvField(AsUtf8(version.source)) + ",";
          last_race.clear();
        }
        if (version.id != last_version || recorded.race_id != last_race) {
          race_part = CsvField(recorded.odds_time) + "," + (recorded.odds_now ? "1" : "0") + "," +
                      CsvField(SjisToUtf8(recorded.race_id)) + "," +
                      CsvField(SjisToUtf8(TrimTrailingBlanks(recorded.race_name))) + ",";
          last_version = version.id;
          last_race = recorded.race_id;
        }
        WriteText(out, version_part + race_part + std::string(BetWord(field.bet)) + "," +
                           CsvField(field.runner) + "," + ShortestDecimal(field.odds) + "," +
                           ShortestDecimal(field.odds_high) + "," + (field.scratched ? "1" : "0") +
                           "\r\n");
        ++rows;
      });
  return rows;
}

std::string HistoryErrorLine(const RunError& error, const std::string& file) {
  std::string line = std::string(kProgram) + LocaleToShownText(file) + ": " +
                     NumberedErrorText(error.error_number());
  if (error.system_error() != 0) {
    line += std::string(" (") + std::strerror(error.system_error()) + ")";
  } else if (error.error_number() == kPathFileAccessError) {
    // TRANSLATORS: said of a file given as the odds history database.
    line += std::string(" (") + Translate("not an odds history of torvik2pat") + ")";
  }
  return line;
}

CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions* options) {
  CLI::App* command = app.add_subcommand(
      "history",
      Translate("Shows the odds history that convert --history and watch --history record: the "
                "win\nodds of each race's horses at each recorded odds time, or every field as "
                "CSV."));
  command->add_option("--race", options->race, Translate("Only the race of this id (06511)"))
      ->option_text("ID");
  command->add_flag("--csv", options->csv,
                    Translate("Every field of every version as CSV (UTF-8)"));
  command
      ->add_option("--html", options->html,
                   Translate("Write the odds board's page of the latest day, with its data "
                             "inside, to PAGE"))
      ->option_text("PAGE")
      ->excludes("--csv")
      ->excludes("--race");
  command->add_option("FILE", options->file, Translate("The history database"))->required();
  return command;
}

int RunHistoryCommand(const HistoryOptions& options, std::FILE* out, std::FILE* err) {
  try {
    std::unique_ptr<OddsHistory> history = OddsHistory::OpenToRead(options.file);
    if (options.html) {
      try {
        WriteBoardPage(*history, std::nullopt, *options.html);
      } catch (const RunError& error) {
        if (error.file() != *options.html) throw;
        std::string line = std::string(kProgram) + LocaleToShownText(*options.html) + ": " +
                           NumberedErrorText(error.error_number());
        if (error.system_error() != 0) {
          line += std::string(" (") + std::strerror(error.system_error()) + ")";
        }
        std::fprintf(err, "%s\n", line.c_str());
        return 1;
      }
      return 0;
    }
    bool found = true;
    if (options.csv) {
      found = WriteHistoryCsv(*history, options.race, out) > 0 || !options.race;
    } else {
      const std::string text = HistoryText(*history, options.race, LocaleCodeset() == "UTF-8");
      WriteText(out, text);
      found = !text.empty() || !options.race;
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
      // A history cut short on its way (a full disk) must not pass for a
      // whole one.
      const int err_number = errno;
      std::fprintf(err, "%s\n",
                   HistoryErrorLine(RunError(ErrorNumberForErrno(err_number), {}, err_number),
                                    Translate("standard output"))
                       .c_str());
      return 1;
    }
    if (!found) {
      // TRANSLATORS: the race id asked for with --race.
      const std::string line = std::string(kProgram) + options.file + ": " +
                               FillIn(Translate("no race %s recorded"), {*options.race});
      std::fprintf(err, "%s\n", line.c_str());
      return 1;
    }
    return 0;
  } catch (const RunError& error) {
    std::fflush(out);
    std::fprintf(err, "%s\n", HistoryErrorLine(error, options.file).c_str());
    return 1;
  }
}

}  // namespace torvik2pat
