// Recording a version: its files read back with the target decoder, each
// race's fields compared with the day's previous version of the same
// source, and only those that changed stored.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/fields.h"
#include "base/local_time.h"
#include "files/target_decoder.h"
#include "files/target_kind.h"
#include "history/sqlite_odds_history.h"
#include "history/sqlite_statement.h"

namespace torvik2pat {
namespace {

// One row of the table "field", as recorded.
struct FieldRow {
  // The number of a Bet, as schema 2 keeps it in the column "bet".
  int bet = 0;
  int position = 0;
  std::string runner;
  std::string odds;  // empty for NULL
  std::string odds_high;
  bool scratched = false;
  // Compares every member, so a member added here must also be read back by the SELECT on "field",
  // or unchanged races would be stored again.
  bool operator==(const FieldRow&) const = default;
};

// The files of one race of a version: the later file of each kind.
struct RaceFiles {
  std::string race_id;
  // RacesOfFiles sets at least one of the two, which is why later code takes the quinella file
  // unchecked when this one is absent.
  std::optional<DecodedTargetFile> bracket_win_place;
  std::optional<DecodedTargetFile> quinella;
};

std::string PairText(int first, int second) {
  return std::to_string(first) + "-" + std::to_string(second);
}

// The races in the order their first file came, each with the later file
// of each kind: a race id written twice (two races making one name) is
// recorded as the folder holds its files.
std::vector<RaceFiles> RacesOfFiles(const std::vector<CommittedFile>& files) {
  std::vector<RaceFiles> races;
  // Holds indexes into races, not pointers, because push_back may move the elements.
  std::map<std::string, size_t> race_at;
  for (const CommittedFile& file : files) {
    const std::optional<std::string> race_id = RaceIdOfName(file.name);
    if (!race_id) continue;
    // For a new id, races.size() is the index the push_back below will fill; for a known id the
    // map keeps the earlier index and nothing is added.
    auto [at, added] = race_at.try_emplace(*race_id, races.size());
    if (added) races.push_back({*race_id, std::nullopt, std::nullopt});
    DecodedTargetFile decoded = DecodeTargetFile(file.name, file.bytes);
    // Taken only after the push_back, which could leave an earlier reference dangling.
    RaceFiles& race = races[at->second];
    (decoded.kind == TargetKind::kBracketWinPlace ? race.bracket_win_place : race.quinella) =
        std::move(decoded);
  }
  return races;
}

// Rows must come out in the order of the stored ones, by bet and then position, since
// RecordInTransaction compares them one by one. A different order would not lose anything, but the
// fields would be stored anew each time.
std::vector<FieldRow> FieldRowsOf(const RaceFiles& race) {
  std::vector<FieldRow> rows;
  auto add = [&](Bet bet, int position, std::string runner, const DecodedNumber& odds,
                 const DecodedNumber* high, bool scratched) {
    rows.push_back({static_cast<int>(bet), position, std::move(runner),
                    OddsAsShown(odds, scratched),
                    high != nullptr ? OddsAsShown(*high, scratched) : std::string(), scratched});
  };
  if (race.bracket_win_place) {
    const DecodedTargetFile& file = *race.bracket_win_place;
    for (size_t i = 0; i < file.bracket.size(); ++i) {
      const DecodedPair& pair = file.bracket[i];
      // Pairs are numbered from 1 in the file's order, while win and place rows use the horse's
      // number as position.
      add(Bet::kBracket, static_cast<int>(i) + 1, PairText(pair.first, pair.second), pair.odds,
          nullptr, pair.odds.is_scratch());
    }
    for (const DecodedHorse& horse : file.horses) {
      add(Bet::kWin, horse.horse, std::to_string(horse.horse), horse.win, nullptr, horse.scratched);
    }
    // A second pass over the horses keeps the win rows together ahead of the place rows, as ORDER
    // BY bet returns them.
    for (const DecodedHorse& horse : file.horses) {
      add(Bet::kPlace, horse.horse, std::to_string(horse.horse), horse.place_low, &horse.place_high,
          horse.scratched);
    }
  }
  if (race.quinella) {
    const DecodedTargetFile& file = *race.quinella;
    for (size_t i = 0; i < file.quinella.size(); ++i) {
      const DecodedPair& pair = file.quinella[i];
      add(Bet::kQuinella, static_cast<int>(i) + 1, PairText(pair.first, pair.second), pair.odds,
          nullptr, pair.odds.is_scratch());
    }
  }
  return rows;
}

}  // namespace

bool SqliteOddsHistory::Record(const VersionToRecord& version) {
  // Takes the write lock before the previous version is looked up, so no other writer can add one
  // between that lookup and the inserts.
  ExecuteSql(db_, path_, "BEGIN IMMEDIATE");
  try {
    const bool recorded = RecordInTransaction(version);
    // False means the content was already the latest and nothing was inserted, so the rollback
    // merely ends the transaction.
    ExecuteSql(db_, path_, recorded ? "COMMIT" : "ROLLBACK");
    return recorded;
  } catch (...) {
    // Called directly with its result ignored, so a failing rollback cannot replace the exception
    // being rethrown.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

bool SqliteOddsHistory::RecordInTransaction(const VersionToRecord& version) {
  const std::vector<RaceFiles> races = RacesOfFiles(version.files);
  std::optional<std::string> date;
  if (!races.empty()) {
    const RaceFiles& first = races.front();
    date = HeaderDateIso(
        (first.bracket_win_place ? *first.bracket_win_place : *first.quinella).header.date);
  }
  // Reached when no file name gave a race id or the first race's header gave no date.
  if (!date) date = LocalDate(version.committed_at_ms, version.utc_offset_minutes);

  // The day's previous version of the same source.
  std::optional<std::int64_t> previous;
  {
    Statement last(db_, path_,
                   "SELECT id, content_hash FROM version WHERE date = ?1 AND source = ?2 "
                   "ORDER BY id DESC LIMIT 1");
    last.BindText(1, *date).BindText(2, version.source);
    if (last.Step()) {
      // Only the latest version of the day and source is compared: contents A, B, A make three
      // versions, while A, A makes one.
      if (last.Text(1) == version.content_hash) return false;
      previous = last.Int(0);
    }
  }

  Statement add_version(db_, path_,
                        "INSERT INTO version (source, content_hash, committed_at_ms, "
                        "utc_offset_minutes, date) VALUES (?, ?, ?, ?, ?)");
  add_version.BindText(1, version.source)
      .BindText(2, version.content_hash)
      .Bind(3, version.committed_at_ms)
      .Bind(4, version.utc_offset_minutes)
      .BindText(5, *date)
      .Run();
  // The column id is an INTEGER PRIMARY KEY, so the last rowid is the new version's id.
  const std::int64_t version_id = sqlite3_last_insert_rowid(db_);

  Statement stored_of_previous(db_, path_,
                               "SELECT fields_version_id FROM race "
                               "WHERE race_id = ?1 AND version_id = ?2");
  Statement stored_fields(db_, path_,
                          "SELECT bet, position, runner, odds, odds_high, scratched FROM field "
                          "WHERE version_id = ?1 AND race_id = ?2 ORDER BY bet, position");
  Statement add_race(db_, path_,
                     "INSERT INTO race (version_id, position, race_id, course, meeting, day, "
                     "race_number, race_name, race_class, odds_time, odds_now, "
                     "fields_version_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement add_field(db_, path_,
                      "INSERT INTO field (version_id, race_id, bet, position, runner, odds, "
                      "odds_high, scratched) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  int position = 0;
  for (const RaceFiles& race : races) {
    const std::vector<FieldRow> rows = FieldRowsOf(race);
    // The fields stored already when they are the same as the previous
    // version's.
    std::int64_t fields_version_id = version_id;
    if (previous) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset, and these
      // are reused for each race.
      stored_of_previous.Reset();
      stored_of_previous.BindText(1, race.race_id).Bind(2, *previous);
      if (stored_of_previous.Step()) {
        // This is the version holding the rows, not necessarily the previous one. If version 5
        // stored them and 6 refers to 5, version 7 finds 5 here, so a reference is always one step
        // long.
        const std::int64_t stored = stored_of_previous.Int(0);
        stored_fields.Reset();
        stored_fields.Bind(1, stored).BindText(2, race.race_id);
        size_t at = 0;
        bool same = true;
        // Stops at the first difference; a stored row beyond the end of rows counts as one.
        while (same && stored_fields.Step()) {
          same = at < rows.size() && rows[at] == FieldRow{static_cast<int>(stored_fields.Int(0)),
                                                          static_cast<int>(stored_fields.Int(1)),
                                                          stored_fields.Text(2),
                                                          stored_fields.Text(3),
                                                          stored_fields.Text(4),
                                                          stored_fields.Int(5) != 0};
          ++at;
        }
        // The count catches added rows: with 10 stored and 12 new, the loop ends with same still
        // true but at is 10, so the fields are stored again.
        if (same && at == rows.size()) fields_version_id = stored;
      }
    }

    const DecodedHeader& h =
        (race.bracket_win_place ? *race.bracket_win_place : *race.quinella).header;
    const std::string hour(TrimBlanks(h.hour));
    const std::string minute(TrimBlanks(h.minute));
    // With both parts blank the time is empty and goes in as NULL; with only the minute blank,
    // hour 12 gives "12:".
    const std::string odds_time = hour.empty() && minute.empty() ? "" : hour + ":" + minute;
    // The column is NOT NULL, so a race without a readable number is stored as 0.
    const int race_number = h.race.is_number() ? std::atoi(h.race.number.c_str()) : 0;
    // Written for every race, even one whose fields are unchanged, so each version lists all its
    // races and keeps its own header values and odds time.
    add_race.Bind(1, version_id)
        .Bind(2, ++position)
        .BindText(3, race.race_id)
        .BindBlob(4, TrimTrailingBlanks(h.course))
        .BindBlob(5, TrimTrailingBlanks(h.meeting))
        .BindBlob(6, TrimTrailingBlanks(h.day))
        .Bind(7, race_number)
        .BindBlob(8, TrimTrailingBlanks(h.race_name))
        .BindBlob(9, TrimTrailingBlanks(h.race_class))
        .BindTextOrNull(10, odds_time)
        .Bind(11, h.odds_now ? 1 : 0)
        .Bind(12, fields_version_id)
        .Run();
    // The race row already points to the version that holds these fields.
    if (fields_version_id != version_id) continue;
    for (const FieldRow& row : rows) {
      add_field.Bind(1, version_id)
          .BindText(2, race.race_id)
          .Bind(3, row.bet)
          .Bind(4, row.position)
          .BindText(5, row.runner)
          .BindTextOrNull(6, row.odds)
          .BindTextOrNull(7, row.odds_high)
          .Bind(8, row.scratched ? 1 : 0)
          .Run();
    }
  }
  // A version without any race still counts as recorded, with its row in "version" alone.
  return true;
}

}  // namespace torvik2pat
