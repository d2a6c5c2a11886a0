/*
 * Checks the records a ScreenModel keeps beside its text and pixels: the line sides and colour of
 * each cell, the rows and columns changed since the last MarkDrawn, and whether a print would land
 * before text still waiting to be drawn. The line test replays drawing steps on one model and
 * compares the cells with answers worked out afresh from Pixel. The other two tests alternate
 * printing with MarkDrawn, the point from which changes are counted. Rows and columns count from
 * 1, pixels from 0.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"

namespace torvik2pat {
namespace {

// The graphics plane in a cell as worked out from its pixels alone.
unsigned SidesFromPixels(const ScreenModel& model, int row, int column) {
  const int x0 = (column - 1) * ScreenModel::kCellWidth;
  const int y0 = (row - 1) * ScreenModel::kCellHeight;
  const int x1 = x0 + ScreenModel::kCellWidth - 1;
  const int y1 = y0 + ScreenModel::kCellHeight - 1;
  unsigned sides = kNoLine;
  bool any = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (model.Pixel(x, y) == 0) continue;
      any = true;
      // A side needs a lit pixel on the cell's edge and a lit one straight across it, of whatever
      // colour. With lines at y 15 and y 16, the cells of row 1 get kDown and those of row 2 kUp,
      // although the lines only run side by side. For cells at the border this asks Pixel one step
      // outside the plane, such as x = -1 in column 1.
      if (x == x0 && model.Pixel(x - 1, y) != 0) sides |= kLeft;
      if (x == x1 && model.Pixel(x + 1, y) != 0) sides |= kRight;
      if (y == y0 && model.Pixel(x, y - 1) != 0) sides |= kUp;
      if (y == y1 && model.Pixel(x, y + 1) != 0) sides |= kDown;
    }
  }
  // Lit pixels that join no neighbour make a dot: the stroke from x 322 to 325 stays inside column
  // 41 (x 320 to 327). A blank cell stays kNoLine.
  return any && sides == kNoLine ? kDot : sides;
}

// Scans from the top pixel row down and left to right, so where a cell holds two colours the
// topmost lit pixel decides. The model has to settle on the same one.
int ColorFromPixels(const ScreenModel& model, int row, int column) {
  const int x0 = (column - 1) * ScreenModel::kCellWidth;
  const int y0 = (row - 1) * ScreenModel::kCellHeight;
  for (int y = y0; y < y0 + ScreenModel::kCellHeight; ++y) {
    for (int x = x0; x < x0 + ScreenModel::kCellWidth; ++x) {
      if (int color = model.Pixel(x, y); color != 0) return color;
    }
  }
  return 0;
}

// The cases fill this by position, so the order of the fields matters. A short list such as
// {false, 10, 20, 300, 20} leaves a red line that is no box.
struct Step {
  bool clear = false;  // ClearScreen instead of a line
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int color = kRed;
  bool box = false;
};

constexpr Step kClear{true};

TEST(ScreenModelTest, LineSidesKeptAsThePixelsGive) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Erasing x 100 to 163 from a full line cuts through cells: column 13 (x 96 to 103) keeps four
  // pixels and only its left side, column 21 (x 160 to 167) only its right side.
  const Case cases[] = {
      {"title box broken behind the titles",
       {{false, 150, 88, 470, 215, kRed, true},
        {false, 230, 88, 384, 88, kBlack},
        {false, 250, 215, 368, 215, kBlack}}},
      {"line erased again", {{false, 10, 20, 300, 20}, {false, 10, 20, 300, 20, kBlack}}},
      {"middle of a line erased", {{false, 0, 40, 639, 40}, {false, 100, 40, 163, 40, kBlack}}},
      {"lines along cell edges",
       {{false, 0, 15, 200, 15},
        {false, 0, 16, 200, 16, kGreen},
        {false, 7, 0, 7, 100},
        {false, 8, 0, 8, 100, kCyan}}},
      {"crossing lines of two colours",
       {{false, 20, 100, 120, 100}, {false, 60, 50, 60, 150, kBlue}}},
      {"diagonals", {{false, 0, 0, 639, 399}, {false, 639, 0, 0, 399, kYellow}}},
      {"a dot and a short stroke", {{false, 300, 300, 300, 300}, {false, 322, 305, 325, 305}}},
      {"edges of the plane and beyond",
       {{false, 0, 0, 639, 399, kWhite, true},
        {false, -50, 200, 700, 200},
        {false, 5, -10, 5, 500}}},
      {"colour drawn over", {{false, 16, 64, 160, 64}, {false, 40, 64, 100, 64, kMagenta}}},
      {"cleared and drawn again",
       {{false, 150, 88, 470, 215, kRed, true}, kClear, {false, 30, 30, 90, 30, kGreen}, kClear}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel model;
    // The model is checked after each step, not just at the end, so a wrong cell is reported at
    // the step that first made it wrong.
    for (size_t step = 0; step < c.steps.size(); ++step) {
      const Step& s = c.steps[step];
      if (s.clear) {
        model.ClearScreen();
      } else {
        model.DrawLine(s.x1, s.y1, s.x2, s.y2, s.color, s.box);
      }
      int mismatches = 0;
      for (int row = 1; row <= ScreenModel::kRows; ++row) {
        for (int column = 1; column <= ScreenModel::kColumns; ++column) {
          if (model.LineSidesAt(row, column) != SidesFromPixels(model, row, column) ||
              model.LineColorAt(row, column) != ColorFromPixels(model, row, column)) {
            // Only the first three wrong cells are named, as one bad line could spoil dozens; the
            // total is still reported below.
            if (++mismatches <= 3)
              ADD_FAILURE() << "step " << step << " cell " << row << "," << column;
          }
        }
      }
      EXPECT_EQ(mismatches, 0) << "step " << step;
    }
  }
}

TEST(ScreenModelTest, RowsChangedSinceDrawn) {
  ScreenModel model;
  // A new model counts every row as changed, so the first drawing covers the whole screen.
  for (int row = 1; row <= ScreenModel::kRows; ++row) EXPECT_TRUE(model.RowChanged(row)) << row;
  model.MarkDrawn();
  model.MoveCursor(12, 34);
  model.PrintText("zo-06801.jra", true);
  model.DrawLine(0, 100, 639, 100, kRed, false);  // text row 7
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    EXPECT_EQ(model.RowChanged(row), row == 7 || row == 12) << row;
  }
  // Both columns are inclusive: twelve characters from column 34 end at 34 + 12 - 1 = 45.
  EXPECT_EQ(model.FirstChangedColumn(12), 34);
  EXPECT_EQ(model.LastChangedColumn(12), 45);
  EXPECT_EQ(model.FirstChangedColumn(7), 1);
  EXPECT_EQ(model.LastChangedColumn(7), 80);
  model.MarkDrawn();
  // The same text and colour again, and the cursor moved: nothing changes.
  model.MoveCursor(12, 34);
  model.PrintText("zo-06801", false);
  model.DrawLine(0, 100, 639, 100, kRed, false);
  EXPECT_FALSE(model.RowChanged(12));
  EXPECT_FALSE(model.RowChanged(7));
  // Another colour is a change.
  model.SetColor(kMagenta);
  model.MoveCursor(12, 34);
  model.PrintText("zo", false);
  EXPECT_TRUE(model.RowChanged(12));
  EXPECT_EQ(model.FirstChangedColumn(12), 34);
  EXPECT_EQ(model.LastChangedColumn(12), 35);
}

TEST(ScreenModelTest, PrintGoesBackBeforeUndrawnText) {
  struct Print {
    int row;
    int column;
    const char* text;
    int color;
    bool goes_back;
  };
  // A race as the run writes it, after the screen was drawn.
  const Print prints[] = {
      {14, 34, "TORVIK", kMagenta, false},
      {14, 43, "PAT", kWhite, false},
      {10, 29, "banner", kYellow, true},  // above the title words not drawn yet
      {12, 34, "zo-06801.jra", kWhite, false},
      {10, 29, "banner", kYellow, false},  // the same bytes and colour: no change
      {14, 34, "TORVIK", kWhite, false},
      {12, 34, "uo-06801.jra", kWhite, true},  // over the name not drawn yet
  };
  ScreenModel model;
  model.MoveCursor(14, 34);
  model.PrintText("TORVIK", false);
  model.MarkDrawn();
  EXPECT_FALSE(model.HasUndrawnText());
  // Cursor and colour must be set before the question is asked, since the answer depends on both:
  // the second banner lies above undrawn text too, but alters nothing and so does not go back.
  for (const Print& p : prints) {
    model.SetColor(p.color);
    model.MoveCursor(p.row, p.column);
    EXPECT_EQ(model.PrintWouldGoBack(p.text), p.goes_back) << p.text;
    // Drawing first empties the list of waiting text, so later prints are measured from this one.
    // That is why row 12 does not go back after the banner in row 10.
    if (p.goes_back) model.MarkDrawn();
    model.PrintText(p.text, false);
  }
  EXPECT_TRUE(model.HasUndrawnText());
  model.ClearScreen();
  EXPECT_FALSE(model.HasUndrawnText());
}

}  // namespace
}  // namespace torvik2pat
