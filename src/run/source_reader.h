// The odds source file (file 1), read as lines.
#ifndef TORVIK2PAT_RUN_SOURCE_READER_H_
#define TORVIK2PAT_RUN_SOURCE_READER_H_

#include <string>
#include <string_view>

namespace torvik2pat {

class FileSystem;

// Line rules: a line ends at a CR, unless that CR comes right after a LF of
// the same line; a LF right after the ending CR belongs to the line end; any
// other LF stays in the line. NUL bytes are dropped before these rules look
// at the bytes. The file ends at its physical end or its first Ctrl-Z.
class SourceReader {
 public:
  // Opens the file `name` of the current folder, or the one file whose name
  // differs from it only in ASCII letter case. Raises RunError: 64 for a name
  // that is no plain file name of the folder, 53 when there is no such file,
  // or the number for the system's failure.
  void Open(FileSystem& files, const std::string& name);
  // Takes the bytes of a file already read (tests, benchmarks).
  void OpenBytes(std::string_view bytes);
  // Closing a file that is not open is no error.
  void Close();

  bool is_open() const { return open_; }
  // True when no line is left.
  bool AtEnd() const { return pos_ >= data_.size(); }
  // The next line without its line end. Raises RunError 62 at the end.
  std::string ReadLine();

 private:
  std::string data_;
  size_t pos_ = 0;
  bool open_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_SOURCE_READER_H_
