// The folder the target files go to. Never half a file: each file is written
// under a temporary name beside its own (hidden, and not ending in ".jra",
// so nothing takes it for a target file) and takes its real name only once
// whole. The completed files are made durable together, with one sync, and
// then renamed: a crash at any moment leaves each name with an older or a
// newer whole file.
#ifndef TORVIK2PAT_FILES_TARGET_FOLDER_H_
#define TORVIK2PAT_FILES_TARGET_FOLDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace torvik2pat {

class FileSystem;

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
  // The open file is whole: it waits under its temporary name for the next
  // CommitCompleted. Returns true when a file of that name was completed
  // before in this folder. Raises RunError after abandoning the file.
  bool Complete();
  // Makes every completed file durable and gives each its name, in the order
  // they were completed (a later file of a name replaces an earlier one),
  // then makes the names durable. Raises RunError naming the file when a
  // step fails; the files not yet renamed are then removed and their older
  // files stay.
  void CommitCompleted();
  // Drops the unfinished file: the temporary file goes, an older file of the
  // name stays as it was. Nothing happens when no file is open.
  void Abandon();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  // Files completed and not yet committed.
  size_t completed() const { return completed_.size(); }

  // Whether `name` is a temporary name of this program, and of which process.
  static bool IsTemporaryName(std::string_view name, long* pid);

 private:
  // A completed file: its name and the number of its temporary name.
  struct Completed {
    std::string name;
    int temp = 0;
  };

  std::string TemporaryName(const std::string& name, int temp) const;
  [[noreturn]] void Fail(int err);
  void RemoveCompleted(size_t from);
  void RemoveLeftovers();
  // False only for a name the folder did not have when this was made.
  bool MayExist(const std::string& name) const;

  FileSystem& files_;
  std::string name_;
  std::string temp_name_;
  int temp_ = 0;
  int fd_ = -1;
  int next_temp_ = 0;
  std::string mark_;
  std::vector<Completed> completed_;
  // Hashes of the names completed so far, to tell a name written twice
  // (kept small: a day may have tens of thousands of files).
  std::unordered_set<std::uint64_t> names_done_;
  // Hashes of the names the folder had when this was made, sorted.
  std::vector<std::uint64_t> existing_;
  bool list_failed_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_FOLDER_H_
