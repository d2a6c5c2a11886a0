/*
 * Keeps the text screen and the graphics plane in memory, with a record of what a drawing console
 * has yet to show. Printing writes cells at the cursor and widens the changed column range of
 * their row. Drawing a line sets pixels, queues the text cells whose line characters may depend on
 * them, and works those cells out again before it returns, so readers find finished results. A
 * console reads the changed ranges, draws, then calls MarkDrawn; without that call the ranges only
 * grow.
 */
#include "console/screen_model.h"

#include <algorithm>
#include <cstdlib>

namespace torvik2pat {

ScreenModel::ScreenModel() { ClearScreen(); }

void ScreenModel::ClearScreen() {
  for (auto& row : cells_) row.fill(Cell{' ', color_});
  // While the flag is true every pixel and line entry is already zero, so clearing a screen that
  // holds only text skips refilling 256000 pixels.
  if (!plane_blank_) {
    pixels_.fill(0);
    lines_.fill(CellLines{});
    plane_blank_ = true;
  }
  MarkAllChanged();
  // Nothing written before is left to be seen.
  last_undrawn_cell_ = -1;
  last_text_row_ = 1;
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void ScreenModel::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void ScreenModel::PrintText(std::string_view text, bool line_end) {
  for (char c : text) {
    // The wrap waits for the next byte: 80 bytes from column 1 leave the cursor at column 81, and
    // a line end then moves down one row, not two.
    if (cursor_column_ > kColumns) {
      cursor_column_ = 1;
      ++cursor_row_;
    }
    // Nothing scrolls. Below row 25 the cursor keeps counting while bytes are dropped, until
    // MoveCursor or ClearScreen brings it back.
    if (cursor_row_ <= kRows) {
      last_text_row_ = cursor_row_;
      Cell& cell = cells_[cursor_row_ - 1][cursor_column_ - 1];
      const Cell written{static_cast<unsigned char>(c), color_};
      if (cell != written) {
        cell = written;
        MarkChanged(cursor_row_, cursor_column_);
        last_undrawn_cell_ = std::max(last_undrawn_cell_, CellIndex(cursor_row_, cursor_column_));
      }
    }
    ++cursor_column_;
  }
  if (line_end) {
    cursor_column_ = 1;
    ++cursor_row_;
  }
}

// Walks the cells as PrintText would, without writing. With the last undrawn change at row 3,
// column 10 (index 169), a first difference at column 5 (index 164) gives true.
bool ScreenModel::PrintWouldGoBack(std::string_view text) const {
  int row = cursor_row_, column = cursor_column_;
  for (char c : text) {
    if (column > kColumns) {
      column = 1;
      ++row;
    }
    if (row > kRows) return false;
    // The cells after the first changed one come later still.
    if (cells_[row - 1][column - 1] != Cell{static_cast<unsigned char>(c), color_}) {
      return CellIndex(row, column) <= last_undrawn_cell_;
    }
    ++column;
  }
  return false;
}

void ScreenModel::DrawLine(int x1, int y1, int x2, int y2, int color, bool box) {
  if (!box) {
    PlainLine(x1, y1, x2, y2, color);
  } else {
    PlainLine(x1, y1, x2, y1, color);
    PlainLine(x2, y1, x2, y2, color);
    PlainLine(x2, y2, x1, y2, color);
    PlainLine(x1, y2, x1, y1, color);
  }
  // Runs once after all sides of a box, so a cell that several sides touch is worked out once,
  // from the finished pixels.
  UpdateStaleLines();
}

void ScreenModel::PlainLine(int x1, int y1, int x2, int y2, int color) {
  // Bresenham: every pixel the line crosses, both ends included.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    SetPixel(x1, y1, color);
    if (x1 == x2 && y1 == y2) break;
    // Both tests use this one value, so a step can move in x and y together. From (0,0) to (4,2)
    // the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void ScreenModel::SetPixel(int x, int y, int color) {
  // Clipping pixel by pixel lets a line start or end outside the plane and keep its slope inside.
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  std::uint8_t& pixel = pixels_[static_cast<size_t>(y) * kWidth + x];
  // Only the low three bits count, so colour 8 becomes 0 and erases.
  const auto value = static_cast<std::uint8_t>(color & 7);
  if (pixel == value) return;
  pixel = value;
  if (value != 0) plane_blank_ = false;
  MarkLinesStale(x, y);
}

void ScreenModel::MarkLinesStale(int x, int y) {
  const int row = y / kCellHeight + 1, column = x / kCellWidth + 1;
  auto mark = [this](int r, int c) {
    if (r < 1 || r > kRows || c < 1 || c > kColumns) return;
    const int index = CellIndex(r, c);
    // The flag keeps a cell from being queued twice, however many of its pixels change.
    if (lines_stale_[index]) return;
    lines_stale_[index] = true;
    stale_cells_.push_back(index);
  };
  mark(row, column);
  // A pixel on a cell's edge decides whether the line leaves the cell
  // beside it through the side they share.
  if (x % kCellWidth == 0) mark(row, column - 1);
  if (x % kCellWidth == kCellWidth - 1) mark(row, column + 1);
  if (y % kCellHeight == 0) mark(row - 1, column);
  if (y % kCellHeight == kCellHeight - 1) mark(row + 1, column);
}

void ScreenModel::UpdateStaleLines() {
  for (int index : stale_cells_) {
    lines_stale_[index] = false;
    const int row = index / kColumns + 1, column = index % kColumns + 1;
    const CellLines now{static_cast<std::uint8_t>(SidesFromPixels(row, column)),
                        static_cast<std::uint8_t>(ColorFromPixels(row, column))};
    CellLines& kept = lines_[index];
    // A cell that comes out as before is not reported, so drawing the same line again causes no
    // redraw.
    if (kept.sides == now.sides && kept.color == now.color) continue;
    kept = now;
    MarkChanged(row, column);
  }
  stale_cells_.clear();
}

int ScreenModel::Pixel(int x, int y) const {
  // Pixels outside read as dark, so a line that runs off the plane has no side at the screen's
  // edge.
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return pixels_[static_cast<size_t>(y) * kWidth + x];
}

const Cell& ScreenModel::At(int row, int column) const {
  return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(column, 1, kColumns) - 1];
}

std::string ScreenModel::TextAt(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text.push_back(static_cast<char>(At(row, c).byte));
  }
  return text;
}

unsigned ScreenModel::LineSidesAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return kNoLine;
  return lines_[CellIndex(row, column)].sides;
}

int ScreenModel::LineColorAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
  return lines_[CellIndex(row, column)].color;
}

bool ScreenModel::RowChanged(int row) const {
  return row >= 1 && row <= kRows && changed_[row - 1].first <= changed_[row - 1].last;
}

// One range per row: changes at columns 5 and 60 report 5 to 60, untouched columns included. The
// row must be 1-25, as it is not checked here.
void ScreenModel::MarkChanged(int row, int column) {
  ChangedColumns& changed = changed_[row - 1];
  const auto at = static_cast<std::uint8_t>(column);
  changed.first = std::min(changed.first, at);
  changed.last = std::max(changed.last, at);
}

void ScreenModel::MarkDrawn() {
  changed_.fill(ChangedColumns{});
  last_undrawn_cell_ = -1;
}

// Leaves the last undrawn text cell alone, since no text has changed.
void ScreenModel::MarkAllChanged() { changed_.fill(ChangedColumns{1, kColumns}); }

// Only direct neighbours count. A line along y = 20 across the whole plane gives the cell at row
// 2, column 3 left and right, 1 + 2 = 3; a purely diagonal step over a corner sets no side.
unsigned ScreenModel::SidesFromPixels(int row, int column) const {
  const int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
  const int x1 = x0 + kCellWidth - 1, y1 = y0 + kCellHeight - 1;
  unsigned sides = kNoLine;
  bool any = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (Pixel(x, y) == 0) continue;
      any = true;
      // A lit pixel on the cell's border that continues into the
      // neighbouring cell is a line leaving through that side.
      if (x == x0 && Pixel(x - 1, y) != 0) sides |= kLeft;
      if (x == x1 && Pixel(x + 1, y) != 0) sides |= kRight;
      if (y == y0 && Pixel(x, y - 1) != 0) sides |= kUp;
      if (y == y1 && Pixel(x, y + 1) != 0) sides |= kDown;
    }
  }
  if (any && sides == kNoLine) sides = kDot;
  return sides;
}

int ScreenModel::ColorFromPixels(int row, int column) const {
  const int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
  for (int y = y0; y < y0 + kCellHeight; ++y) {
    for (int x = x0; x < x0 + kCellWidth; ++x) {
      if (int c = Pixel(x, y); c != 0) return c;
    }
  }
  return 0;
}

}  // namespace torvik2pat
