#include "console/screen_placement.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace torvik2pat
