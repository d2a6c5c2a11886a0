// The value of odds as a target file shows them, as the history's table and
// the moves between versions read it.
#include "files/win_odds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace torvik2pat {
namespace {

TEST(ShownOddsValueTest, EveryFormAWriterWritesAndNothingElse) {
  struct {
    std::string shown;
    std::optional<double> value;
  } cases[] = {
      {"12.4", 12.4},
      {"3", 3},
      {"1235", 1235},
      {"-100", -100},
      {"99999", 99999},
      {"1.2E+05", 1.2e5},
      {"0.0", 0},
      {"", std::nullopt},
      {" 12.4", std::nullopt},
      {"12.4 ", std::nullopt},
      {"1,2", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownOddsValue(c.shown), c.value) << c.shown;
}

}  // namespace
}  // namespace torvik2pat
