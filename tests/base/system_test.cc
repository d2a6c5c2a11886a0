#include "base/system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace torvik2pat {
namespace {

// The same words on every platform, also for the errno values that the C
// library of Windows does not know.
TEST(SystemTest, ErrorTextsAreLinuxsWords) {
  const struct {
    int err;
    const char* text;
  } cases[] = {
      {ENOENT, "No such file or directory"},
      {EACCES, "Permission denied"},
      {EBUSY, "Device or resource busy"},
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
