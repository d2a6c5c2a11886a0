/*
 * Checks how system failures become numbered run errors and how the text of a run error grows as
 * details are filled in. ErrorNumberForErrno folds many errno values into few numbers, and
 * RaiseSystemError throws a RunError that keeps the errno beside its number.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace torvik2pat {
namespace {

TEST(ErrorNumberForErrnoTest, EachFailureHasItsNumber) {
  struct {
    int err;
    int error_number;
  } cases[] = {
      {ENOENT, kFileNotFound},
      {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
      {EFBIG, kDiskFull},
      {ENAMETOOLONG, kBadFileName},
      {EINVAL, kBadFileName},
      {EILSEQ, kBadFileName},
      {EACCES, kPermissionDenied},
      {EPERM, kPermissionDenied},
      {EROFS, kPermissionDenied},
      {EISDIR, kPathFileAccessError},
      {ENOTDIR, kPathFileAccessError},
      {ELOOP, kPathFileAccessError},
      {ENOEXEC, kPathFileAccessError},
      {ETXTBSY, kPathFileAccessError},
      {EIO, kDeviceIoError},
      {EMFILE, kDeviceIoError},
      {EBADF, kDeviceIoError},
      {ESPIPE, kDeviceIoError},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumberForErrno(c.err), c.error_number) << c.err;
}

TEST(RaiseSystemErrorTest, KeepsTheNumberTheFileAndTheErrno) {
  try {
    RaiseSystemError(ENOSPC, "zo-06511.jra");
    // Without this line a call that returns normally would pass the test with nothing checked.
    FAIL() << "nothing raised";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kDiskFull);
    EXPECT_EQ(e.file(), "zo-06511.jra");
    EXPECT_EQ(e.system_error(), ENOSPC);
    EXPECT_EQ(e.line(), 0);
    EXPECT_EQ(e.unwritten_target(), "");
    EXPECT_STREQ(e.what(), "error 61: zo-06511.jra");
  }
}

TEST(RunErrorTest, WhatFollowsWhatIsFilledInLater) {
  RunError error(kInputPastEnd);
  EXPECT_STREQ(error.what(), "error 62");
  // The text has to be renewed by each setter: first the number alone, then the file, then ":120".
  error.set_file("nif1224.jra");
  EXPECT_STREQ(error.what(), "error 62: nif1224.jra");
  error.set_line(120);
  EXPECT_STREQ(error.what(), "error 62: nif1224.jra:120");
  // The unwritten target is kept beside the text: what() must read the same after it is set.
  error.set_unwritten_target("uo-06511.jra");
  EXPECT_EQ(error.unwritten_target(), "uo-06511.jra");
  EXPECT_STREQ(error.what(), "error 62: nif1224.jra:120");
}

}  // namespace
}  // namespace torvik2pat
