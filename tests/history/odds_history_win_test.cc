// The odds history on Windows: a failure of the system under SQLite is said
// by its meaning, as on Linux.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <memory>
#include <string>

#include "base/error.h"
#include "history/odds_history.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

TEST(OddsHistoryWinTest, AHistoryAnotherProgramHoldsShutIsSaidAsOpenElsewhere) {
  ScratchFolder scratch;
  const std::string path = (scratch.path() / "day.sqlite").string();
  ASSERT_NE(OddsHistory::Open(path), nullptr);
  // Held as a program may hold a file: shared with nobody.
  HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (const bool to_read : {false, true}) {
    try {
      if (to_read) {
        OddsHistory::OpenToRead(path);
      } else {
        OddsHistory::Open(path);
      }
      ADD_FAILURE() << "opened while held, to read " << to_read;
    } catch (const RunError& error) {
      EXPECT_EQ(error.error_number(), kFileAlreadyOpen) << to_read;
      EXPECT_EQ(error.system_error(), EBUSY) << to_read;
    }
  }
  ::CloseHandle(held);
}

}  // namespace
}  // namespace torvik2pat
