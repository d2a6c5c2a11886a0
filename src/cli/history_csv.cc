// `history --csv`: every field of every version (or a day's), streamed
// version by version as the history reads them; and `--csv --wide`, a
// record per race and horse of a day with a column per version.
#include <charconv>
#include <map>
#include <vector>

#include "base/fields.h"
#include "base/sjis.h"
#include "base/stream_output.h"
#include "cli/history_command.h"
#include "cli/json_text.h"
#include "files/race_label.h"
#include "files/win_odds.h"
#include "history/odds_history.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kCsvHeader =
    "converted_at,source,odds_time,odds_now,race,race_name,bet,runner,odds,odds_high,scratched";
constexpr std::string_view kWideHeader = "race,label,race_name,horse";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// UTF-8 text with each control byte (below 0x20, 0x7F, and each byte of
// U+0080 to U+009F) as EscapedByte, as the other outputs show them.
std::string WithoutControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size(); ++at) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte == 0xC2 && at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) >= 0x80 &&
        static_cast<unsigned char>(utf8[at + 1]) <= 0x9F) {
      out += EscapedByte(byte);
      out += EscapedByte(static_cast<unsigned char>(utf8[++at]));
    } else if (byte < 0x20 || byte == 0x7F) {
      out += EscapedByte(byte);
    } else {
      out += utf8[at];
    }
  }
  return out;
}

// A field of a CSV record, quoted when it holds a comma or a quote (RFC
// 4180); control bytes escaped.
std::string CsvField(std::string_view utf8) {
  const std::string text = WithoutControls(utf8);
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A CSV field of Shift-JIS text from a file, without its trailing blanks.
std::string SjisField(std::string_view sjis) {
  return CsvField(SjisToUtf8(TrimTrailingBlanks(sjis)));
}

// "12.4", "3", "1234.5": the number the file shows, in its shortest decimal
// form; the text itself when it is no number.
std::string ShortestDecimal(const std::string& text) {
  const std::optional<double> value = ShownOddsValue(text);
  if (!value) return SjisField(text);
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, *value, std::chars_format::fixed);
  if (result.ec != std::errc()) return SjisField(text);
  return std::string(digits, result.ptr);
}

// A failure leaves the stream's error flag set, which the command looks
// at once, at the end.
void WriteText(std::FILE* out, std::string_view text) { WriteToStream(out, text); }

// "10:31:02": the local time of the moment.
std::string LocalClock(std::int64_t ms_since_epoch, int utc_offset_minutes) {
  return LocalTimestamp(ms_since_epoch, utc_offset_minutes).substr(11, 8);
}

}  // namespace

size_t WriteHistoryCsv(OddsHistory& history, const std::optional<std::string>& date,
                       const std::optional<std::string>& race, bool bom, std::FILE* out) {
  if (bom) WriteText(out, kByteOrderMark);
  WriteText(out, std::string(kCsvHeader) + "\r\n");
  size_t rows = 0;
  std::int64_t last_version = 0;
  std::string last_race;
  std::string version_part;
  std::string race_part;
  std::string row;
  auto visit = [&](const RecordedVersion& version, const RecordedRace& recorded,
                   const RecordedField& field) {
    if (version.id != last_version) {
      version_part = LocalTimestamp(version.committed_at_ms, version.utc_offset_minutes) + "," +
                     CsvField(WholeUtf8(version.source)) + ",";
      last_race.clear();
    }
    if (version.id != last_version || recorded.race_id != last_race) {
      race_part = SjisField(recorded.odds_time) + "," + (recorded.odds_now ? "1" : "0") + "," +
                  SjisField(recorded.race_id) + "," + SjisField(recorded.race_name) + ",";
      last_version = version.id;
      last_race = recorded.race_id;
    }
    row = version_part;
    row += race_part;
    row += BetWord(field.bet);
    row += ',';
    row += CsvField(field.runner);
    row += ',';
    row += ShortestDecimal(field.odds);
    row += ',';
    row += ShortestDecimal(field.odds_high);
    row += field.scratched ? ",1\r\n" : ",0\r\n";
    WriteText(out, row);
    ++rows;
  };
  if (date) {
    history.ForEachFieldOfDay(*date, race, {}, visit);
  } else {
    history.ForEachField(race, {}, visit);
  }
  return rows;
}

size_t WriteWideHistoryCsv(OddsHistory& history, const std::string& date,
                           const std::optional<std::string>& race, bool bom, std::FILE* out) {
  const std::vector<RecordedVersion> versions = history.VersionsOfDay(date);
  std::map<std::int64_t, size_t> column_of;
  std::string header(kWideHeader);
  for (const RecordedVersion& version : versions) {
    column_of[version.id] = column_of.size();
    header += "," + LocalClock(version.committed_at_ms, version.utc_offset_minutes);
  }
  // Each race's horses, a cell per version.
  struct RaceRows {
    std::string race_id;
    std::string label;
    std::string race_name;
    std::vector<std::vector<std::string>> cells;  // horses 1-18, then versions
    std::vector<bool> runs;                       // horses 1-18: a cell or a scratch
  };
  std::vector<RaceRows> races;
  std::map<std::string, size_t> race_at;
  history.ForEachFieldOfDay(
      date, race, {Bet::kWin},
      [&](const RecordedVersion& version, const RecordedRace& recorded,
          const RecordedField& field) {
        auto [at, added] = race_at.try_emplace(recorded.race_id, races.size());
        if (added) {
          races.push_back({recorded.race_id, {}, {}, {}, std::vector<bool>(kHorses + 1)});
          races.back().cells.assign(kHorses + 1, std::vector<std::string>(versions.size()));
        }
        RaceRows& rows = races[at->second];
        rows.label = RaceLabel(recorded.course, recorded.race_number);
        rows.race_name = recorded.race_name;
        if (field.position < 1 || field.position > kHorses) return;
        const auto horse = static_cast<size_t>(field.position);
        const auto column = column_of.find(version.id);
        if (column == column_of.end()) return;  // recorded since the versions were read
        rows.cells[horse][column->second] = ShortestDecimal(field.odds);
        rows.runs[horse] = rows.runs[horse] || field.scratched || !field.odds.empty();
      });
  if (bom) WriteText(out, kByteOrderMark);
  WriteText(out, header + "\r\n");
  size_t records = 0;
  for (const RaceRows& rows : races) {
    const std::string start = SjisField(rows.race_id) + "," + SjisField(rows.label) + "," +
                              SjisField(rows.race_name) + ",";
    for (int horse = 1; horse <= kHorses; ++horse) {
      const auto h = static_cast<size_t>(horse);
      if (!rows.runs[h]) continue;
      std::string record = start + std::to_string(horse);
      for (const std::string& cell : rows.cells[h]) record += "," + cell;
      WriteText(out, record + "\r\n");
      ++records;
    }
  }
  return records;
}

}  // namespace torvik2pat
