#include "console/screen_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/terminal_width.h"

namespace torvik2pat {
namespace {

TEST(PlaceScreenTest, CentredOnALargeTerminalCutOnASmallOne) {
  struct Case {
    int lines, columns, focus_row, first_row_before;
    ScreenPlacement placement;  // top, left, first_row, last_row, width, notice
  };
  const Case cases[] = {
      {25, 80, 10, 1, {0, 0, 1, 25, 80, false}},
      {40, 120, 10, 1, {7, 20, 1, 25, 80, false}},
      {26, 81, 19, 1, {0, 0, 1, 25, 80, false}},
      {41, 121, 19, 1, {8, 20, 1, 25, 80, false}},
      // Wide enough, too low: the rows above the notice.
      {24, 100, 10, 1, {0, 10, 1, 23, 80, true}},
      // High enough, too narrow: the notice below the screen, centred above it.
      {30, 60, 10, 1, {2, 0, 1, 25, 60, true}},
      {20, 60, 10, 1, {0, 0, 1, 19, 60, true}},
      {20, 60, 19, 1, {0, 0, 1, 19, 60, true}},
      // The row written last comes into view, the window moving no further.
      {12, 60, 17, 1, {0, 0, 7, 17, 60, true}},
      {12, 60, 19, 7, {0, 0, 9, 19, 60, true}},
      {12, 60, 25, 9, {0, 0, 15, 25, 60, true}},
      // and stays where it was while that row is in it.
      {12, 60, 10, 9, {0, 0, 9, 19, 60, true}},
      {12, 60, 6, 9, {0, 0, 6, 16, 60, true}},
      // A window before a terminal grew.
      {20, 60, 10, 15, {0, 0, 7, 25, 60, true}},
      // Room for the notice only, or not even that.
      {1, 80, 10, 1, {0, 0, 1, 0, 80, true}},
      {0, 0, 10, 1, {0, 0, 1, 0, 0, true}},
  };
  for (const Case& c : cases) {
    const ScreenPlacement p = PlaceScreen(c.lines, c.columns, c.focus_row, c.first_row_before);
    EXPECT_EQ(p, c.placement) << c.lines << "x" << c.columns << " focus " << c.focus_row
                              << " before " << c.first_row_before << ": got " << p.top << " "
                              << p.left << " " << p.first_row << "-" << p.last_row << " " << p.width
                              << " " << p.notice;
  }
}

TEST(PlacedCursorTest, TheCellOfTheScreenInViewNearestToTheCursor) {
  struct Case {
    ScreenPlacement placement;
    int row, column;
    std::optional<TerminalCell> cell;
  };
  const Case cases[] = {
      // Centred: moved by the screen's offset.
      {{7, 20, 1, 25, 80, false}, 1, 1, TerminalCell{7, 20}},
      {{7, 20, 1, 25, 80, false}, 25, 80, TerminalCell{31, 99}},
      // Rows 9-19 in view: a cursor above or below them goes to the nearest
      // row shown, one right of the columns shown to the last of them.
      {{0, 0, 9, 19, 60, true}, 12, 30, TerminalCell{3, 29}},
      {{0, 0, 9, 19, 60, true}, 3, 70, TerminalCell{0, 59}},
      {{0, 0, 9, 19, 60, true}, 25, 1, TerminalCell{10, 0}},
      // Wide enough, too low, centred across.
      {{0, 10, 1, 23, 80, true}, 24, 5, TerminalCell{22, 14}},
      // No row or no column in view: nowhere.
      {{0, 0, 1, 0, 80, true}, 1, 1, std::nullopt},
      {{0, 0, 1, 25, 0, true}, 1, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<TerminalCell> cell = PlacedCursor(c.placement, c.row, c.column);
    EXPECT_EQ(cell, c.cell) << c.row << "," << c.column << " in rows " << c.placement.first_row
                            << "-" << c.placement.last_row << ": got "
                            << (cell
                                    ? std::to_string(cell->row) + "," + std::to_string(cell->column)
                                    : "none");
  }
}

TEST(SizeNoticeTextTest, CutToTheColumnsGivenAWideCharacterWhole) {
  const std::wstring whole = SizeNoticeText(true, 1000);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole.find(L'\u00D7'), std::wstring::npos) << "ascii has no ×";
  int columns = 0;
  for (wchar_t c : whole) columns += TerminalColumns(c);
  for (int width = 0; width <= columns; ++width) {
    const std::wstring cut = SizeNoticeText(true, width);
    int used = 0;
    for (wchar_t c : cut) used += TerminalColumns(c);
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << width;
    EXPECT_LE(used, width);
    // Only a character that would pass the width is left off.
    if (cut.size() < whole.size()) {
      EXPECT_GT(used + TerminalColumns(whole[cut.size()]), width) << width;
    }
  }
}

}  // namespace
}  // namespace torvik2pat
