// File access of the run (current folder only), behind one small interface so
// that a test can make any open, write, close or rename fail with a chosen
// errno.
#ifndef TORVIK2PAT_RUN_FILE_SYSTEM_H_
#define TORVIK2PAT_RUN_FILE_SYSTEM_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

// Every operation returns 0 on success or the errno of the failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when something (a file, a folder) of that name exists.
  virtual bool Exists(const std::string& name) = 0;
  // Stores the names of the current folder's entries in *names.
  virtual int ListFolder(std::vector<std::string>* names) = 0;
  // Reads the whole file into *bytes.
  virtual int ReadFile(const std::string& name, std::string* bytes) = 0;
  // Creates a file that must not exist yet, for writing; stores its
  // descriptor in *fd. EEXIST when the name is taken.
  virtual int CreateNew(const std::string& name, int* fd) = 0;
  // Writes all of bytes, or fails.
  virtual int Write(int fd, std::string_view bytes) = 0;
  // Makes the written bytes durable and closes the descriptor. The
  // descriptor is closed even when it fails.
  virtual int Close(int fd) = 0;
  // 0 when a new file may take the name: nothing has it, a link (which is
  // replaced itself), or a file this process may write. EISDIR for a folder, EACCES for a file it
  // may not write.
  virtual int CheckReplaceable(const std::string& name) = 0;
  // Gives the file `from` the name `to`, replacing any file of that name.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& name) = 0;
};

// The file system of the process's current folder.
class PosixFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& name) override;
  int ListFolder(std::vector<std::string>* names) override;
  int ReadFile(const std::string& name, std::string* bytes) override;
  int CreateNew(const std::string& name, int* fd) override;
  int Write(int fd, std::string_view bytes) override;
  int Close(int fd) override;
  int CheckReplaceable(const std::string& name) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& name) override;
};

// The error number the error screen shows for an errno: 53 not found,
// 61 disk full (also a quota or a file size limit), 64 bad file name,
// 70 permission denied, 75 a folder where a file was expected, 57 anything
// else.
int ErrorNumberForErrno(int err);

// A name is a file of the current folder only when it holds no "/" or "\"
// and no control byte (below 0x20, or 0x7F); an empty name is none either.
bool IsPlainFileName(std::string_view name);

// Files copied from the original machine often arrive in upper case. Gives
// `name` itself when it exists, otherwise the first (in byte order) entry of
// the current folder whose name differs from it only in ASCII letter case,
// otherwise nothing.
std::optional<std::string> FindFileIgnoringCase(FileSystem& files, const std::string& name);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_FILE_SYSTEM_H_
