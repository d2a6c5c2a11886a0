// The error lines of a conversion, in English (no catalogue is bound in the
// unit tests) under a UTF-8 locale: what failed is named where it is.
#include "cli/command_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/error.h"
#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

class CommandLinesTest : public Utf8LocaleTest {};

TEST_F(CommandLinesTest, ErrorLinesNameWhatFailed) {
  struct Case {
    RunError error;
    std::string folder;
    const char* line;
  } cases[] = {
      {RunError(kDiskFull, "zo-06511.jra", ENOSPC), "out",
       "torvik2pat: -: error 61: disk full (out/zo-06511.jra: No space left on device)"},
      {RunError(kDiskFull, "zo-06511.jra", ENOSPC), ".",
       "torvik2pat: -: error 61: disk full (zo-06511.jra: No space left on device)"},
      // The spool's folder, not a file of the target folder.
      {RunError(kFileNotFound, "/var/spool/x/", ENOENT), "out",
       "torvik2pat: -: error 53: file not found (/var/spool/x/: No such file or directory)"},
      {RunError(kDiskFull, "tmp/", ENOSPC), "out",
       "torvik2pat: -: error 61: disk full (tmp/: No space left on device)"},
      {RunError(kFileNotFound, "-", ENOENT), "out",
       "torvik2pat: -: error 53: file not found (No such file or directory)"},
      {RunError(kDiskFull, "zo-06511.jra", ENOSPC), "out/",
       "torvik2pat: -: error 61: disk full (out/zo-06511.jra: No space left on device)"},
#ifdef _WIN32
      // A folder given as Windows writes it joins its files as it is.
      {RunError(kDiskFull, "zo-06511.jra", ENOSPC), "C:\\race\\",
       "torvik2pat: -: error 61: disk full (C:\\race\\zo-06511.jra: No space left on device)"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorLine(c.error, "-", c.folder), c.line);
}

}  // namespace
}  // namespace torvik2pat
