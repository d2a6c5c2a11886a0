// A file without a name for bytes that must wait outside memory: made in
// $TMPDIR (or /tmp when that is not set) and unlinked at once, so nothing
// of it is left however the program ends.
#ifndef TORVIK2PAT_BASE_SPOOL_FILE_H_
#define TORVIK2PAT_BASE_SPOOL_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace torvik2pat {

class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Makes the file; 0 or the errno of the failure.
  int Create();
  // Appends all of `bytes`, or fails with the errno.
  int Write(std::string_view bytes);
  // From now on Read reads from the first byte.
  int Rewind();
  // Reads up to `size` bytes; *got is 0 at the end.
  int Read(char* buffer, size_t size, size_t* got);

  // The folder a spool is made in.
  static std::string Folder();

 private:
  int fd_ = -1;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_SPOOL_FILE_H_
