// The --moves threshold: plain digits and one decimal point, blanks around.
#include "cli/moves_option.h"

#include <gtest/gtest.h>

#include <optional>

namespace torvik2pat {
namespace {

// The upper limit itself is taken, and half a percent more is not. A sign is refused even before
// zero, and a newline is no blank here, unlike a space or a tab.
TEST(MovesOptionTest, TakesPlainPercentagesOnly) {
  struct Case {
    const char* text;
    std::optional<double> percent;
  } cases[] = {
      {"30", 30},
      {"0", 0},
      {"2.5", 2.5},
      {".5", 0.5},
      {"5.", 5},
      {" 5", 5},
      {"5 ", 5},
      {"\t12.25 ", 12.25},
      {"1000000000", 1e9},
      {"1000000000.5", std::nullopt},
      {"0x10", std::nullopt},
      {"1e-400", std::nullopt},
      {"1e2", std::nullopt},
      {"+5", std::nullopt},
      {"-5", std::nullopt},
      {"-0", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1 2", std::nullopt},
      {"12x", std::nullopt},
      {"5\n", std::nullopt},
      {"\xEF\xBC\x95", std::nullopt},  // a full-width 5
  };
  // Comparing doubles exactly works because each accepted value, such as 2.5 or 12.25, has an
  // exact binary form.
  for (const Case& c : cases) EXPECT_EQ(ParseMovesPercent(c.text), c.percent) << c.text;
}

}  // namespace
}  // namespace torvik2pat
