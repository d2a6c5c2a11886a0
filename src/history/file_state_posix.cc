// A database file's state and its mount through stat and statvfs; SQLite's
// system errors are errno values already.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "history/sqlite_odds_history.h"

namespace torvik2pat {

// Neither a failed look at the file nor at its side files is reported: the fields concerned keep
// their defaults. RefreshReader compares two such states, so a WAL or shared-memory file that is
// made, removed or replaced also counts as a change.
FileState FileStateOf(const std::string& path) {
  FileState state;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.size = status.st_size;
    // Widened before multiplying, so the product is 64-bit whatever time_t is: 2 s and 5 ns give
    // 2000000005.
    state.modified_ns =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  }
  if (::stat((path + "-wal").c_str(), &status) == 0) state.wal_inode = status.st_ino;
  if (::stat((path + "-shm").c_str(), &status) == 0) state.shm_inode = status.st_ino;
  return state;
}

int StatPath(const std::string& path, bool* regular, std::int64_t* size) {
  struct stat status {};
  // On failure the outputs stay untouched; CheckPath tells ENOENT from the rest.
  if (::stat(path.c_str(), &status) != 0) return errno;
  *regular = S_ISREG(status.st_mode);
  *size = status.st_size;
  return 0;
}

bool OnReadOnlyMount(const std::string& folder) {
  struct statvfs mount {};
  // A failed call counts as not read-only.
  return ::statvfs(folder.c_str(), &mount) == 0 && (mount.f_flag & ST_RDONLY);
}

int SqliteSystemErrno(sqlite3* db) { return sqlite3_system_errno(db); }

}  // namespace torvik2pat
