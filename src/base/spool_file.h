// A file without a name for bytes that must wait outside memory: made in
// $TMPDIR, or in /tmp when that is not set or cannot take it, and unlinked
// at once, so nothing of it is left however the program ends.
#ifndef TORVIK2PAT_BASE_SPOOL_FILE_H_
#define TORVIK2PAT_BASE_SPOOL_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Makes the file in the first of Folders() that takes it; 0, or the errno
  // of the first folder's failure when none does (folder() names it then).
  int Create();
  // The same in the first of `folders` that takes it.
  int CreateIn(const std::vector<std::string>& folders);
  // Appends all of `bytes`, or fails with the errno.
  int Write(std::string_view bytes);
  // From now on Read reads from the first byte.
  int Rewind();
  // Reads up to `size` bytes; *got is 0 at the end.
  int Read(char* buffer, size_t size, size_t* got);

  // The folders a spool may be made in, in their order: $TMPDIR when it is
  // set, then /tmp.
  static std::vector<std::string> Folders();
  // The first of them.
  static std::string Folder() { return Folders().front(); }
  // The folder the file was made in; after a failed Create, the folder whose
  // failure it returned.
  const std::string& folder() const { return folder_; }
  // The folder as the spool's failures name it: its path ending in "/", which
  // tells it from a file of a folder in a message.
  std::string FailedPath() const { return folder_.ends_with('/') ? folder_ : folder_ + "/"; }

 private:
  // Makes the file in `folder`; 0 or the errno.
  int CreateInFolder(const std::string& folder);

  int fd_ = -1;
  std::string folder_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_SPOOL_FILE_H_
