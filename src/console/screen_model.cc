#include "console/screen_model.h"

#include <algorithm>
#include <cstdlib>

namespace torvik2pat {

ScreenModel::ScreenModel() { ClearScreen(); }

void ScreenModel::ClearScreen() {
  for (auto& row : cells_) row.fill(Cell{' ', color_});
  pixels_.fill(0);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void ScreenModel::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void ScreenModel::PrintText(std::string_view text, bool line_end) {
  for (char c : text) {
    if (cursor_column_ > kColumns) {
      cursor_column_ = 1;
      ++cursor_row_;
    }
    if (cursor_row_ <= kRows) {
      cells_[cursor_row_ - 1][cursor_column_ - 1] = Cell{static_cast<unsigned char>(c), color_};
    }
    ++cursor_column_;
  }
  if (line_end) {
    cursor_column_ = 1;
    ++cursor_row_;
  }
}

void ScreenModel::DrawLine(int x1, int y1, int x2, int y2, int color, bool box) {
  if (!box) {
    PlainLine(x1, y1, x2, y2, color);
    return;
  }
  PlainLine(x1, y1, x2, y1, color);
  PlainLine(x2, y1, x2, y2, color);
  PlainLine(x2, y2, x1, y2, color);
  PlainLine(x1, y2, x1, y1, color);
}

void ScreenModel::PlainLine(int x1, int y1, int x2, int y2, int color) {
  // Bresenham: every pixel the line crosses, both ends included.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    SetPixel(x1, y1, color);
    if (x1 == x2 && y1 == y2) break;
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
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  pixels_[static_cast<size_t>(y) * kWidth + x] = static_cast<std::uint8_t>(color & 7);
}

int ScreenModel::Pixel(int x, int y) const {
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

int ScreenModel::LineColorAt(int row, int column) const {
  const int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
  for (int y = y0; y < y0 + kCellHeight; ++y) {
    for (int x = x0; x < x0 + kCellWidth; ++x) {
      if (int c = Pixel(x, y); c != 0) return c;
    }
  }
  return 0;
}

}  // namespace torvik2pat
