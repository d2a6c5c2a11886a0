/*
 * Checks CharacterColumns over a table of code points: 1 or 2 columns for printing characters, 0
 * for joining or zero-width ones, -1 for controls.
 */
#include "base/char_width.h"

#include <gtest/gtest.h>

namespace torvik2pat {
namespace {

TEST(CharacterColumnsTest, WideNarrowJoiningAndControl) {
  const struct {
    char32_t c;
    int columns;
  } cases[] = {
      {U'A', 1},          {U'~', 1},          {U'é', 1},      {U'あ', 2},     {U'漢', 2},
      {U'\u3000', 2},     {U'Ａ', 2},         {U'ｱ', 1},      {U'\uFF61', 1}, {U'\u0301', 0},
      {U'\u200B', 0},     {U'\u3099', 0},     {U'\t', -1},    {U'\x7F', -1},  {U'\u0085', -1},
      {U'\U0001F600', 2}, {U'\U00020B9F', 2}, {U'\u2500', 1},
  };
  for (const auto& c : cases) {
    // Printed as a number, since a control or joining character would be unreadable.
    EXPECT_EQ(CharacterColumns(c.c), c.columns) << static_cast<unsigned long>(c.c);
  }
}

}  // namespace
}  // namespace torvik2pat
