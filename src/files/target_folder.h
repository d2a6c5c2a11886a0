// The folder the target files go to. Never half a file: each file is written
// under a temporary name beside its own (hidden, and not ending in ".jra",
// so nothing takes it for a target file) and takes its real name only once
// whole. The completed files are made durable together, with one sync, and
// then renamed: a crash at any moment leaves each name with an older or a
// newer whole file.
//
// On request a file whose new bytes equal the file already under its name
// is left alone (same inode, same modification time): the name keeps its
// whole file, which is also the newer one.
#ifndef TORVIK2PAT_FILES_TARGET_FOLDER_H_
#define TORVIK2PAT_FILES_TARGET_FOLDER_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"
#include "files/completed_names.h"

namespace torvik2pat {

class FileSystem;

// Makes the bytes of one target file, on whichever thread writes the file.
class FileMaker {
 public:
  virtual ~FileMaker() = default;
  virtual std::string Make() const = 0;
};

class TargetFolder {
 public:
  // Removes the temporary files that runs killed earlier left in the folder
  // (only this program's, and only those whose process no longer exists).
  explicit TargetFolder(FileSystem& files);
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;
  // An unfinished file is abandoned, completed files not yet committed are
  // removed.
  ~TargetFolder();

  // Starts the file `name`. Raises RunError naming the file: 55 while
  // another file is open, 64 for a name with "/", "\" or a control byte, 75
  // when a folder has the name, 70 when a file of the name may not be
  // written, or the number of the system's failure. (The last two are seen
  // here for the names the folder had when this object was made; a folder
  // made since fails the rename of CommitCompleted instead.)
  void Open(const std::string& name);
  // Appends bytes. Raises RunError (61 for a full disk) after abandoning the
  // file.
  void Write(std::string_view bytes);
  // The open file's bytes are those `maker` makes, and nothing else: with
  // WriteInBackground the writer that takes the file makes them, otherwise
  // they are made and written here. Raises RunError as Write does; a file
  // whose bytes cannot be made for want of memory is error 7 naming it.
  void WriteMade(std::unique_ptr<const FileMaker> maker);
  // The open file is whole: it waits under its temporary name for the next
  // CommitCompleted. Returns true when a file of that name was completed
  // before in this folder. Raises RunError after abandoning the file.
  bool Complete();
  // Makes every completed file durable and gives each its name, in the order
  // they were completed (a later file of a name replaces an earlier one),
  // then makes the names durable. Raises RunError naming the file when a
  // step fails; the files not yet renamed are then removed and their older
  // files stay. With LeaveUnchangedFilesAlone, a file equal to the folder's
  // is not renamed, and of a name completed more than once since the last
  // commit only the last file is committed. Each name committed is told to
  // the report of ReportCommits, in the order of the commit.
  void CommitCompleted();
  // Drops the unfinished file: the temporary file goes, an older file of the
  // name stays as it was. Nothing happens when no file is open.
  void Abandon();

  // From now on (call it before the first Open) Complete hands each whole
  // file to one of three writers of its own, which makes its temporary file,
  // writes and closes it while the caller goes on: the disk's work beside
  // the conversion's. The writers take the files in the order completed
  // and may finish them in any order; the commit still renames in the order
  // completed. A failure is raised by the next Open, Complete or
  // CommitCompleted; no file completed after the failing one is committed
  // (one written meanwhile is removed), and CommitCompleted still commits
  // the files before it. Open then checks only the name, so a
  // caller that must know a file could be made before it goes on keeps the
  // default.
  void WriteInBackground();
  // From now on (call it before the first Open) a completed file whose bytes
  // equal those of the plain file the folder holds under its name leaves
  // that file as it is: no rename, the same inode and modification time;
  // that name counts as left alone. A name written twice before a commit
  // has only its later file compared and committed: the earlier one is
  // dropped, so the name never ends with the earlier file. Anything else
  // of the name (no file, other bytes, a link, a pipe, a file that cannot
  // be read) is replaced as without this call, when every completed file
  // replaces its name.
  void LeaveUnchangedFilesAlone() { leave_unchanged_ = true; }
  // Called by every later commit for each name it commits: `replaced` is
  // true when a new file took the name, false when the file there was left
  // alone. Not called for a name whose rename failed.
  using CommitReport = std::function<void(const std::string& name, bool replaced)>;
  void ReportCommits(CommitReport report) { report_ = std::move(report); }
  // Names the commits so far gave a new file, and names they left alone.
  size_t files_replaced() const { return files_replaced_; }
  size_t files_left_alone() const { return files_left_alone_; }
  // Waits until the first `count` files completed by this folder (counted
  // over its whole life, see completed_total) are written under their
  // temporary names, or a failure stops the writing; returns whether they
  // were written.
  bool WaitUntilWritten(size_t count);
  // How many of the files completed by this folder are written under their
  // temporary names by now (the first ones), without waiting.
  size_t WrittenSoFar();
  // How many files have been completed over the folder's life, less those a
  // failure kept from being written: the number of the next file completed.
  size_t completed_total() const { return completed_total_; }

  bool is_open() const { return open_; }
  const std::string& name() const { return name_; }
  // Files completed and not yet committed.
  size_t uncommitted() const { return completed_.size(); }

  // Whether `name` is a temporary name this program makes ("." + a target
  // file name + ".part" + pid + "-" + counter), and of which process.
  static bool IsTemporaryName(std::string_view name, long* pid);

 private:
  // A whole file for a writer, and its place among all completed files.
  struct Job {
    std::string name;
    size_t temp = 0;
    std::string bytes;
    // Makes the bytes, when the caller left that to the writer.
    std::unique_ptr<const FileMaker> maker;
    size_t number = 0;
    bool compare = false;
  };

  // A file's temporary name carries its number among all completed files.
  std::string TemporaryName(const std::string& name, size_t temp) const;
  // The temporary file of `name`, made and opened for writing. Raises
  // RunError naming the file.
  int CreateTemporary(const std::string& name, const std::string& temp_name);
  // A whole file written under its temporary name and closed (its bytes
  // made first, when the job has a maker); nothing is left when it fails.
  // Raises RunError naming the file. With job.compare,
  // a file equal to the folder's is not written: returns false then.
  bool WriteWholeFile(Job& job);
  void WriterLoop();
  // Counts file `number` written (under mutex_).
  void MarkWritten(size_t number);
  // Waits under `lock` on mutex_ until `done` holds. Files queued behind
  // fewer than kWakeBatch others have not woken a writer yet: they are
  // handed over first.
  template <typename Done>
  void WaitForWriters(std::unique_lock<std::mutex>& lock, Done done) {
    if (idle_writers_ > 0 && !jobs_.empty()) job_ready_.notify_all();
    ++callers_waiting_;
    job_done_.wait(lock, done);
    --callers_waiting_;
  }
  // Syncs, renames and syncs the folder for completed_ (all written).
  void CommitWritten();
  // Hands a hold (FileSystem::Hold) to the writers to close.
  void CloseInBackground(int held);
  void RaiseIfFailed();
  void StopWriter();
  [[noreturn]] void Fail(int err);
  void RemoveCompleted(size_t from);
  // The number of the first file completed and not yet committed.
  size_t FirstOfBatch() const { return completed_total_ - completed_.size(); }
  // With LeaveUnchangedFilesAlone, marks the completed files that a later
  // one of the same name supersedes.
  void MarkSuperseded(std::vector<bool>* superseded) const;
  void RemoveLeftovers();
  // False only for a name the folder did not have when this was made.
  bool MayExist(const std::string& name) const;

  FileSystem& files_;
  std::string name_;
  std::string temp_name_;
  size_t temp_ = 0;
  int fd_ = -1;
  bool open_ = false;
  // Every file completed over the folder's life, and how many of them are
  // written (the first ones: writing stops at a failure).
  size_t completed_total_ = 0;
  size_t written_total_ = 0;
  std::string mark_;
  // The files completed and not yet committed (those found equal to the
  // folder's have no temporary file), and the names completed so far.
  CompletedNames completed_;
  // Hashes of the names the folder had when this was made, sorted.
  std::vector<std::uint64_t> existing_;
  bool list_failed_ = false;
  bool leave_unchanged_ = false;
  CommitReport report_;
  size_t files_replaced_ = 0;
  size_t files_left_alone_ = 0;

  // The background writers, when there are. Guarded by mutex_: jobs_,
  // spent_makers_, holds_to_close_, busy_, idle_writers_, callers_waiting_, stopping_, failure_,
  // failed_number_, unchanged_numbers_, written_total_ and written_ahead_
  // (then).
  static constexpr int kWriters = 3;
  // Files queued before an idle writer is woken: a wake-up costs the scan
  // more than a file costs a writer, and an awake writer takes every file
  // queued.
  static constexpr size_t kWakeBatch = 32;
  // Holds waiting for a writer to close them, at most; a file replaced
  // beyond them is freed by its rename.
  static constexpr size_t kMostHeld = 64;
  bool background_ = false;
  std::string pending_bytes_;
  std::unique_ptr<const FileMaker> pending_maker_;
  std::vector<std::thread> writers_;
  std::mutex mutex_;
  std::condition_variable job_ready_;
  std::condition_variable job_done_;
  std::deque<Job> jobs_;
  // The makers of the files written, freed by the thread that made them (a
  // free on another thread would contend for its memory).
  std::vector<std::unique_ptr<const FileMaker>> spent_makers_;
  // With writers, for each file of the batch: whether its rename may
  // replace a file (a name completed before, or one the folder had).
  std::vector<bool> replaces_;
  // Holds on files the commit freed, for the writers to close.
  std::vector<int> holds_to_close_;
  // Those the caller took over to free (only the caller's thread uses it).
  std::vector<std::unique_ptr<const FileMaker>> makers_to_free_;
  int busy_ = 0;
  int idle_writers_ = 0;
  int callers_waiting_ = 0;
  // Files written beyond the first written_total_ (writers finish out of
  // order).
  std::set<size_t> written_ahead_;
  bool stopping_ = false;
  std::optional<RunError> failure_;
  // Whether failure_ holds one, read without the lock by the thread that
  // completes the files.
  std::atomic<bool> any_failure_ = false;
  size_t failed_number_ = 0;
  // The numbers of the files the writers found equal to the folder's.
  std::vector<size_t> unchanged_numbers_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_FOLDER_H_
