// The fixture of the tests of both target file writers: a race header,
// its odds tables as the block readers leave them, the day of the header,
// and the values too wide for their picture that a build reports.
#ifndef TORVIK2PAT_TESTS_SUPPORT_TARGET_WRITER_TEST_H_
#define TORVIK2PAT_TESTS_SUPPORT_TARGET_WRITER_TEST_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/target_file.h"
#include "odds/race_header.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {

class TargetWriterTest : public testing::Test {
 protected:
  // BuildBracketWinPlaceFile or BuildQuinellaFile.
  using Writer = std::string (*)(const RaceHeader&, RaceOddsTables&, std::string_view,
                                 std::vector<TooWideValue>*);

  // The body follows the 128-byte header.
  static constexpr size_t kBody = 128;
  static constexpr const char* kToday = "2024-12-24";

  TargetWriterTest(Writer writer, RaceHeader header) : writer_(writer), header_(std::move(header)) {
    t_.touched = true;
  }

  // The file of header_ and t_ for kToday; too_wide_ holds what it reports.
  std::string Build() {
    too_wide_.clear();
    return writer_(header_, t_, kToday, &too_wide_);
  }

  Writer writer_;
  RaceHeader header_;
  RaceOddsTables t_;
  std::vector<TooWideValue> too_wide_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_TARGET_WRITER_TEST_H_
