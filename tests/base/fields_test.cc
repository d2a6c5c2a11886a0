/*
 * Checks two helpers that count bytes from 1: FindText, which gives a position or 0, and CutField,
 * which gives what a short line still holds.
 */
#include "base/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "base/texts.h"

namespace torvik2pat {
namespace {

TEST(FindTextTest, FirstBytePositionOrZero) {
  // The empty pattern in the empty text must give 0; a plain string find plus one would give 1.
  struct {
    std::string text, pattern;
    int expected;
  } cases[] = {
      {"abc", "b", 2},
      {"abcabc", "c", 3},
      {"abc", "x", 0},
      {"", "a", 0},
      {"", "", 0},
      {"a-\x82\x50-", std::string(kBlockMarker), 2},
      // Bytes, not characters: "Ｒ" found from the second byte of the
      // two-byte character 0x82 0x82.
      {"\x82\x82\x71", std::string(kRaceMark), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(FindText(c.text, c.pattern), c.expected) << c.text;
}

TEST(CutFieldTest, ShortAtTheEndEmptyPastIt) {
  // Width 5 from position 5 of "abcdef" gives "ef". Position 70 must give an empty text, where
  // substr would throw, and so must position 0.
  struct {
    std::string line;
    int position, width;
    std::string expected;
  } cases[] = {
      {"abcdef", 1, 3, "abc"}, {"abcdef", 3, 2, "cd"}, {"abcdef", 5, 5, "ef"},
      {"abcdef", 6, 1, "f"},   {"abcdef", 7, 1, ""},   {"abcdef", 70, 9, ""},
      {"", 1, 5, ""},          {"abc", 0, 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutField(c.line, c.position, c.width), c.expected)
        << c.line << " " << c.position << " " << c.width;
  }
}

}  // namespace
}  // namespace torvik2pat
