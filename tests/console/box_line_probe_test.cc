/*
 * Checks how a terminal's cursor position report, ESC [ row ; column R, is told from keys typed
 * while it was awaited. FindCursorReport searches a whole input and hands back the other bytes,
 * while LateProbeAnswer takes one byte at a time and says when the report is complete. The
 * reported column then decides whether the probed character is wide.
 */
#include "console/box_line_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace torvik2pat {
namespace {

// Both numbers and the final R are needed. Anything else stays in typed unchanged, so that no key
// is lost, and column stays 0.
TEST(BoxLineProbeTest, FindsTheCursorReportAmongTypedKeys) {
  struct Case {
    const char* name;
    std::string input;
    bool found;
    int column;
    std::string typed;
  };
  const Case cases[] = {
      {"narrow answer", "\x1b[1;2R", true, 2, ""},
      {"wide answer", "\x1b[1;3R", true, 3, ""},
      {"keys around it", "12\x1b[1;3R24\r", true, 3, "1224\r"},
      {"an arrow key before it", "\x1b[A\x1b[1;2R", true, 2, "\x1b[A"},
      {"many digits", "\x1b[25;180R", true, 180, ""},
      {"cut short", "\x1b[1;2", false, 0, "\x1b[1;2"},
      {"no column", "\x1b[1;R", false, 0, "\x1b[1;R"},
      {"no row", "\x1b[;2R", false, 0, "\x1b[;2R"},
      {"another final byte", "\x1b[1;2H", false, 0, "\x1b[1;2H"},
      {"a function key with parameters", "\x1b[1;5A", false, 0, "\x1b[1;5A"},
      {"the second of two", "\x1b[1;\x1b[1;3R", true, 3, "\x1b[1;"},
      {"nothing", "", false, 0, ""},
  };
  // In "the second of two" an Esc breaks the first start, the search goes on to the whole report
  // after it, and the broken start counts as typed.
  for (const Case& c : cases) {
    const CursorReport report = FindCursorReport(c.input);
    EXPECT_EQ(report.found, c.found) << c.name;
    EXPECT_EQ(report.column, c.column) << c.name;
    EXPECT_EQ(report.typed, c.typed) << c.name;
  }
}

TEST(BoxLineProbeTest, LateAnswerAmongKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    // The byte (from 0) after which the answer is whole; -1 for never.
    int whole_at;
    bool wide;
  };
  const Case cases[] = {
      {"wide", "01\x1b[1;3R2", 7, true},
      {"narrow", "\x1b[1;2R", 5, false},
      {"keys only", "0101\r", -1, false},
      {"an arrow key", "\x1b[A\x1b[1;3R", 8, true},
  };
  for (const Case& c : cases) {
    LateProbeAnswer answer;
    for (int at = 0; at < static_cast<int>(c.bytes.size()); ++at) {
      const std::optional<bool> wide = answer.Take(c.bytes[static_cast<size_t>(at)]);
      // The answer must come with the R and with no other byte. In "wide" the R of "01\x1b[1;3R2"
      // is byte 7, and the 2 after it gives nothing again.
      EXPECT_EQ(wide.has_value(), at == c.whole_at) << c.name << " at " << at;
      if (wide) {
        EXPECT_EQ(*wide, c.wide) << c.name;
      }
    }
  }
}

// Columns count from 1, so a character put in column 1 leaves the cursor in column 2 if it is
// narrow and in 3 if wide.
TEST(BoxLineProbeTest, TwoColumnsMakeAWideCharacter) {
  EXPECT_FALSE(ProbeCharacterIsWide(2));
  EXPECT_TRUE(ProbeCharacterIsWide(3));
}

}  // namespace
}  // namespace torvik2pat
