// The Windows system's errors said as on Linux: the errno of each, and the
// message of the number and words it makes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>

#include "base/error.h"
#include "base/system.h"
#include "base/windows_errors.h"

namespace torvik2pat {
namespace {

TEST(WindowsErrorsTest, EachReadsAsLinuxSaysIt) {
  const struct {
    DWORD error;
    int err;
    const char* words;
  } cases[] = {
      {ERROR_PATH_NOT_FOUND, ENOENT, "No such file or directory"},
      {ERROR_ACCESS_DENIED, EACCES, "Permission denied"},
      {ERROR_WRITE_PROTECT, EROFS, "Read-only file system"},
      {ERROR_SHARING_VIOLATION, EBUSY, "Device or resource busy"},
      {ERROR_DISK_FULL, ENOSPC, "No space left on device"},
      {ERROR_NOT_SUPPORTED, ENOTSUP, "Operation not supported"},
      {ERROR_OPERATION_ABORTED, ECANCELED, "Operation canceled"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrnoOfWindowsError(c.error), c.err) << c.error;
    EXPECT_EQ(SystemErrorText(c.err), c.words) << c.error;
  }
  // A medium locked against writing is refused as a read-only mount is.
  EXPECT_EQ(ErrorNumberForErrno(EROFS), ErrorNumberForErrno(EACCES));
}

}  // namespace
}  // namespace torvik2pat
