// The one exception of the run: an error number, as the error screen shows it.
#ifndef TORVIK2PAT_RUN_RUN_ERROR_H_
#define TORVIK2PAT_RUN_RUN_ERROR_H_

#include <exception>
#include <string>

namespace torvik2pat {

// Error numbers that reach the error screen.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;

// Raised by any step of a run; ends that step and every call above it up to
// the error handler, which is the only place that catches it.
class RunError : public std::exception {
 public:
  explicit RunError(int error_number)
      : error_number_(error_number), what_("error " + std::to_string(error_number)) {}

  int error_number() const { return error_number_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int error_number_;
  std::string what_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_RUN_ERROR_H_
