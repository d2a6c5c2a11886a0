// The odds history: every committed version of a source, its races and every
// field of their target files, as the files hold them, kept in a SQLite
// database that other readers may open while a writer records.
#ifndef TORVIK2PAT_HISTORY_ODDS_HISTORY_H_
#define TORVIK2PAT_HISTORY_ODDS_HISTORY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The win odds of one horse of the last recorded version, as its "zo-" file
// holds them.
struct RecordedWinOdds {
  std::string race_id;    // "06511": the part of the file name between "zo-" and ".jra"
  std::string race_name;  // Shift-JIS bytes, trailing blanks cut
  int horse = 0;          // 1-18
  std::string odds;       // the number as the file shows it ("12.4"), empty when blank or scratched
  bool scratched = false;
};

class OddsHistory {
 public:
  virtual ~OddsHistory() = default;

  // Opens FILE, creating it (and its schema) when missing; WAL mode. A FILE
  // that is not such a database raises RunError naming it, and nothing in it
  // is changed.
  static std::unique_ptr<OddsHistory> Open(const std::string& path);

  // True when a version with this content hash is recorded (also by an
  // earlier run).
  virtual bool HasContent(std::string_view content_hash) = 0;
  // Records one version in one transaction; false (nothing recorded) when
  // its content hash is recorded already. Raises RunError naming the
  // database when it cannot be written.
  virtual bool Record(const VersionToRecord& version) = 0;
  // The win odds of every horse of the last recorded version, races in file
  // order; empty when nothing is recorded.
  virtual std::vector<RecordedWinOdds> LastVersionWinOdds() = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_HISTORY_ODDS_HISTORY_H_
