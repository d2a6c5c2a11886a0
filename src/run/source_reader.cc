/*
 * Loads the whole source into memory, filters it once, then serves lines by moving one offset
 * through that buffer.
 */
#include "run/source_reader.h"

#include <algorithm>

#include "run/file_system.h"
#include "run/run_error.h"

namespace torvik2pat {

void SourceReader::Open(FileSystem& files, const std::string& name) {
  // Closing first means a failed open leaves no lines of an earlier file to read.
  Close();
  if (!IsPlainFileName(name)) throw RunError(kBadFileName);
  auto found = FindFileIgnoringCase(files, name);
  if (!found) throw RunError(kFileNotFound);
  std::string bytes;
  if (int err = files.ReadFile(*found, &bytes); err != 0) {
    throw RunError(ErrorNumberForErrno(err));
  }
  OpenBytes(bytes);
}

void SourceReader::OpenBytes(std::string_view bytes) {
  // Without a Ctrl-Z, find gives npos and substr keeps everything.
  data_.assign(bytes.substr(0, bytes.find('\x1A')));
  std::erase(data_, '\0');
  pos_ = 0;
  open_ = true;
}

void SourceReader::Close() {
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
  open_ = false;
}

std::string SourceReader::ReadLine() {
  if (AtEnd()) throw RunError(kInputPastEnd);
  const size_t start = pos_;
  // The test cr > start below keeps blank lines: in "A\r\n\r\n" the second line starts at its CR,
  // offset 3, and comes back empty.
  size_t cr = data_.find('\r', start);
  // A CR right after a LF of this line is an ordinary byte.
  while (cr != std::string::npos && cr > start && data_[cr - 1] == '\n') {
    cr = data_.find('\r', cr + 1);
  }
  if (cr == std::string::npos) {
    pos_ = data_.size();
    return data_.substr(start);
  }
  pos_ = cr + 1;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return data_.substr(start, cr - start);
}

}  // namespace torvik2pat
