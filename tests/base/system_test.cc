#include "base/system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace torvik2pat {
namespace {

// The same words on every platform, also for the errno values that the C
// library of Windows does not know or says otherwise.
TEST(SystemTest, ErrorTextsAreLinuxsWords) {
  const struct {
    int err;
    const char* text;
  } cases[] = {
      {ENOENT, "No such file or directory"},
      {EACCES, "Permission denied"},
      {EBUSY, "Device or resource busy"},
      {ENOMEM, "Cannot allocate memory"},
      {EXDEV, "Invalid cross-device link"},
      {ENAMETOOLONG, "File name too long"},
      {EILSEQ, "Invalid or incomplete multibyte or wide character"},
      {EADDRINUSE, "Address already in use"},
      {EADDRNOTAVAIL, "Cannot assign requested address"},
      {ENOTSUP, "Operation not supported"},
      {ECANCELED, "Operation canceled"},
      {ELOOP, "Too many levels of symbolic links"},
      {ETIMEDOUT, "Connection timed out"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemErrorText(c.err), c.text) << c.err;
    EXPECT_EQ(EnglishSystemMessage(c.err), c.text) << c.err;
  }
}

}  // namespace
}  // namespace torvik2pat
