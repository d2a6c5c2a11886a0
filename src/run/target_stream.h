// The target file being written (file 3). Never half a file: the bytes go to
// a temporary file beside it, which takes the real name only once complete.
#ifndef TORVIK2PAT_RUN_TARGET_STREAM_H_
#define TORVIK2PAT_RUN_TARGET_STREAM_H_

#include <string>
#include <string_view>

namespace torvik2pat {

class FileSystem;

class TargetStream {
 public:
  TargetStream() = default;
  TargetStream(const TargetStream&) = delete;
  TargetStream& operator=(const TargetStream&) = delete;
  ~TargetStream();

  // Starts the file `name` of the current folder. Raises RunError: 55 while
  // another target file is open, 64 for a name with "/", "\" or a control
  // byte, 75 when a folder has the name, 70 when a file of the name may not
  // be written, or the number of the system's failure.
  void Open(FileSystem& files, const std::string& name);
  // Appends bytes. Raises RunError (61 for a full disk) after abandoning the
  // file.
  void Write(std::string_view bytes);
  // Completes the file: it replaces any older file of its name. Raises
  // RunError after abandoning the file.
  void Close();
  // Drops an unfinished file: the temporary file goes, an older file of the
  // name stays as it was. Nothing happens when no file is open.
  void Abandon();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void Fail(int err);

  FileSystem* files_ = nullptr;
  std::string name_;
  std::string temp_name_;
  int fd_ = -1;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_TARGET_STREAM_H_
