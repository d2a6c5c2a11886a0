// The odds history: every committed version of a source, its races and every
// field of their target files, as the files hold them, kept in a SQLite
// database that other readers may open while a writer records (WAL).
//
// A version belongs to a day: the date of its target files' header (the
// date the run writes), or for a version recorded by schema version 1
// (which stored no header date) the local date of its commit. A race's
// fields that stayed the same since the day's previous version of the same
// source are not stored again; reading gives every version back whole.
// The schema, its version and its upgrade steps: history_schema.h.
#ifndef TORVIK2PAT_HISTORY_ODDS_HISTORY_H_
#define TORVIK2PAT_HISTORY_ODDS_HISTORY_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/win_odds.h"

namespace torvik2pat {

// A target file of a committed version, as the folder holds it after the
// commit.
struct CommittedFile {
  std::string name;   // "zo-06511.jra"
  std::string bytes;  // its whole bytes
};

struct VersionToRecord {
  std::string source;            // SOURCE as given on the command line
  std::string content_hash;      // ContentHash of the source's bytes
  std::int64_t committed_at_ms;  // the commit's time, milliseconds since the epoch (UTC)
  int utc_offset_minutes;        // the local UTC offset at that moment (+540 for Japan)
  // Every target file of the version (written or left unchanged), in the
  // order written.
  std::vector<CommittedFile> files;
};

// The win odds of one horse of a recorded version.
using RecordedWinOdds = HorseWinOdds;

// A recorded version, as the table "version" holds it.
struct RecordedVersion {
  std::int64_t id = 0;  // from 1, in the order recorded
  std::string source;
  std::string content_hash;
  std::int64_t committed_at_ms = 0;
  int utc_offset_minutes = 0;
  std::string date;  // its day, "2024-12-24"
};

// A day of the history.
struct HistoryDay {
  std::string date;  // "2024-12-24"
  int versions = 0;
  int races = 0;  // race ids
};

// The kinds of a history's failure (RunError::detail_kind) besides their
// numbers.
enum HistoryFault : int {
  kNotAHistory = 1,  // error 75: no odds history of this program
  kDamagedHistory,   // its pages are damaged
  kNewerHistory,     // fields: the file's schema version, the newest known
  kHistoryLocked,    // another writer holds it
  kHistoryFault,     // a fault of the program; field: SQLite's own words
};

// A race of a recorded version, as the table "race" holds it.
struct RecordedRace {
  std::string race_id;  // "06511"
  int position = 0;     // from 1, the race's place among the version's races
  std::string course;   // Shift-JIS bytes, trailing blanks cut
  std::string meeting;
  std::string day;
  int race_number = 0;  // 0 when the field holds no number
  std::string race_name;
  std::string race_class;
  std::string odds_time;  // "10:30"; empty when the file's time is blank
  bool odds_now = false;  // the odds of the moment; false for final odds
};

// The kinds of bet, in the order a race's fields are recorded.
enum class Bet { kBracket, kWin, kPlace, kQuinella };

// "bracket", "win", "place", "quinella": the words of the table "field".
std::string_view BetWord(Bet bet);

// One field of a race's files, as the table "field" holds it.
struct RecordedField {
  Bet bet = Bet::kWin;
  int position = 0;    // from 1, in the files' list order
  std::string runner;  // "7", or the pair "1-2"
  // The number as the file shows it ("12.4"); empty when blank or scratched.
  // For a place range its lower end.
  std::string odds;
  std::string odds_high;  // the upper end of a place range, else empty
  bool scratched = false;
};

class OddsHistory {
 public:
  virtual ~OddsHistory() = default;

  // Opens FILE for recording, creating it (and its schema) when missing;
  // WAL mode. A history of an older schema is upgraded in one transaction;
  // a damaged one (PRAGMA quick_check) is refused. A FILE that is not such
  // a database, holds other tables, indexes, views or triggers than the
  // program's, or is of a newer schema raises RunError 75 naming it
  // (without a system error; the detail tells which), and nothing in it is
  // changed. An empty file is taken as an empty history. Other failures
  // raise RunError naming FILE with the number of the system's failure. A
  // lock of another writer is waited for at most 2 s.
  static std::unique_ptr<OddsHistory> Open(const std::string& path);
  // Opens FILE for reading only, as it is: nothing is created or changed,
  // also in a folder or on a mount that cannot be written. A missing FILE
  // raises RunError 53; one that is not such a database, RunError 75.
  static std::unique_ptr<OddsHistory> OpenToRead(const std::string& path);

  // Another connection to the same history, for another thread, as this one
  // was opened (without checking the file again).
  virtual std::unique_ptr<OddsHistory> OpenAgain() = 0;
  // Whether the path it was opened by no longer names the file it has open
  // (device and inode): the file was removed, or another put in its place.
  // What it records then is lost with the connection.
  virtual bool FileGoneFromPath() = 0;

  // Records one version in one transaction; false (nothing recorded) when
  // the day's last recorded version of the same source has its content
  // hash. Each file is read back with the target decoder; a name other than
  // "zo-ID.jra" or "uo-ID.jra" is left out. A race id written twice keeps
  // the later file of each kind, in the place of the later race. Raises
  // RunError naming the database when it cannot be written; then nothing of
  // the version is recorded.
  virtual bool Record(const VersionToRecord& version) = 0;
  // Copies what the WAL holds into the database file, so that the file
  // alone holds every recorded version; waits at most 1 s for readers.
  // False when a reader still blocked it.
  virtual bool Checkpoint() = 0;
  // The win odds of every horse of the last recorded version, races in file
  // order; empty when nothing is recorded.
  virtual std::vector<RecordedWinOdds> LastVersionWinOdds() = 0;
  // The win odds of every horse of a version, races in file order.
  virtual std::vector<RecordedWinOdds> WinOddsOfVersion(std::int64_t version_id) = 0;

  // Every recorded version in the order recorded.
  virtual std::vector<RecordedVersion> Versions() = 0;
  // The days, oldest first.
  virtual std::vector<HistoryDay> Days() = 0;
  // The latest day; none when nothing is recorded.
  virtual std::optional<std::string> LatestDay() = 0;
  // The versions of day `date` ("2024-12-24") in the order recorded.
  virtual std::vector<RecordedVersion> VersionsOfDay(const std::string& date) = 0;
  // Changes whenever another connection committed to the database.
  virtual std::int64_t DataVersion() = 0;
  // Calls visit for every field of every race (or of the races with the id
  // `race_id`): by version, then race in file order, then bet, then the
  // files' list order. `bets` chooses the kinds of bet (all when empty).
  // The version and race stay the same objects while they do not change.
  using FieldVisitor =
      std::function<void(const RecordedVersion&, const RecordedRace&, const RecordedField&)>;
  virtual void ForEachField(const std::optional<std::string>& race_id, const std::vector<Bet>& bets,
                            const FieldVisitor& visit) = 0;
  // As ForEachField, for the versions of day `date` only.
  virtual void ForEachFieldOfDay(const std::string& date, const std::optional<std::string>& race_id,
                                 const std::vector<Bet>& bets, const FieldVisitor& visit) = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_HISTORY_ODDS_HISTORY_H_
