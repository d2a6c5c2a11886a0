// The one exception of the program: an error number, as the error screen
// shows it, and what failed.
#ifndef TORVIK2PAT_BASE_ERROR_H_
#define TORVIK2PAT_BASE_ERROR_H_

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace torvik2pat {

// Error numbers.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
// Not a number of the original machine: a source that holds no block at
// all. Front ends say so in words, without a number.
inline constexpr int kNoRace = 0;

// Raised by any step of a conversion or of a front end; ends that step and
// every call above it up to the one place of each front end that catches it.
//
// Besides its number it says what failed, as far as the raising step knows:
// the file concerned (a source, a target file, "mkb"), the source line (from
// 1) when the error comes from the source's content, the errno of a system
// call that failed, and the target file that a failure in a block left
// unwritten. Steps above the raising one may fill in what is still missing.
class RunError : public std::exception {
 public:
  explicit RunError(int error_number, std::string file = {}, int system_error = 0)
      : error_number_(error_number), file_(std::move(file)), system_error_(system_error) {
    Describe();
  }

  int error_number() const { return error_number_; }
  // Bytes as the file system knows the name; empty when not known.
  const std::string& file() const { return file_; }
  // 0 when the error does not come from a source line.
  int line() const { return line_; }
  // 0 when no system call failed.
  int system_error() const { return system_error_; }
  // The target file that was not written because of this error; empty when
  // none.
  const std::string& unwritten_target() const { return unwritten_target_; }

  void set_file(std::string file) {
    file_ = std::move(file);
    Describe();
  }
  void set_line(int line) {
    line_ = line;
    Describe();
  }
  void set_unwritten_target(std::string name) { unwritten_target_ = std::move(name); }

  // What the raising part knows of the failure beyond its number, for the
  // front end to word: a kind that part names (0 when none) and the kind's
  // fields.
  int detail_kind() const { return detail_kind_; }
  const std::vector<std::string>& detail_fields() const { return detail_fields_; }
  RunError& set_detail(int kind, std::vector<std::string> fields = {}) {
    detail_kind_ = kind;
    detail_fields_ = std::move(fields);
    return *this;
  }

  // "error 61: zo-06511.jra" and the like, for logs and test failures.
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  void Describe() {
    what_ = "error " + std::to_string(error_number_);
    if (!file_.empty()) what_ += ": " + file_;
    if (line_ > 0) what_ += ":" + std::to_string(line_);
  }

  int error_number_;
  std::string file_;
  int line_ = 0;
  int system_error_ = 0;
  std::string unwritten_target_;
  int detail_kind_ = 0;
  std::vector<std::string> detail_fields_;
  std::string what_;
};

// The error number for an errno: 53 not found, 61 disk full (also a quota or
// a file size limit), 64 bad file name (also a name too long), 70 permission
// denied, 75 a folder where a file was expected (and the like), 57
// anything else.
int ErrorNumberForErrno(int err);

// Raises RunError with the number for `err`, naming `file` and keeping err.
[[noreturn]] void RaiseSystemError(int err, const std::string& file);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_ERROR_H_
