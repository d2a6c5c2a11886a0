// The folder the target files go to, and the one target file being written.
// Never half a file: the bytes go to a temporary file beside it, which takes
// the real name only once complete.
#ifndef TORVIK2PAT_FILES_TARGET_FOLDER_H_
#define TORVIK2PAT_FILES_TARGET_FOLDER_H_

#include <set>
#include <string>
#include <string_view>

namespace torvik2pat {

class FileSystem;

class TargetFolder {
 public:
  explicit TargetFolder(FileSystem& files) : files_(files) {}
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;
  // An unfinished file is abandoned.
  ~TargetFolder();

  // Starts the file `name`. Raises RunError naming the file: 55 while
  // another file is open, 64 for a name with "/", "\" or a control byte, 75
  // when a folder has the name, 70 when a file of the name may not be
  // written, or the number of the system's failure.
  void Open(const std::string& name);
  // Appends bytes. Raises RunError (61 for a full disk) after abandoning the
  // file.
  void Write(std::string_view bytes);
  // Completes the file, durable on disk: it replaces any older file of its
  // name. Returns true when this folder had already completed a file of that
  // name before. Raises RunError after abandoning the file.
  bool Commit();
  // Drops an unfinished file: the temporary file goes, an older file of the
  // name stays as it was. Nothing happens when no file is open.
  void Abandon();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void Fail(int err);

  FileSystem& files_;
  std::string name_;
  std::string temp_name_;
  int fd_ = -1;
  std::set<std::string> completed_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_FOLDER_H_
