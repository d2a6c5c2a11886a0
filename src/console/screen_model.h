// The console's own model of the screen: 80 x 25 text cells of a byte and a
// colour code, and the 640 x 400 graphics plane. Both consoles keep one; the
// terminal draws it, tests read it. The model also keeps what a console that
// draws it needs to draw only what changed: the line characters of the
// graphics plane per cell, and which rows have changed since they were last
// drawn.
#ifndef TORVIK2PAT_CONSOLE_SCREEN_MODEL_H_
#define TORVIK2PAT_CONSOLE_SCREEN_MODEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

struct Cell {
  unsigned char byte = ' ';
  int color = 7;
  bool operator==(const Cell&) const = default;
};

// How the graphics plane shows in one 8 x 16 text cell: which of its sides a
// drawn line leaves through. A cell with lines but no side is kDot.
enum LineSides : unsigned {
  kNoLine = 0,
  kLeft = 1,
  kRight = 2,
  kUp = 4,
  kDown = 8,
  kDot = 16,
};

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  ScreenModel();

  void ClearScreen();
  void SetColor(int code) { color_ = code; }
  void MoveCursor(int row, int column);
  // Bytes past column 80 go on at column 1 of the next row; bytes below row
  // 25 are dropped.
  void PrintText(std::string_view text, bool line_end);
  void DrawLine(int x1, int y1, int x2, int y2, int color, bool box);

  // 1-based cell; rows 1-25, columns 1-80.
  const Cell& At(int row, int column) const;
  // `length` bytes of a row from `column` on.
  std::string TextAt(int row, int column, int length) const;
  std::string RowText(int row) const { return TextAt(row, 1, kColumns); }
  // Colour of a pixel of the graphics plane, 0 where nothing is drawn.
  int Pixel(int x, int y) const;
  // The graphics plane as seen in one text cell: the sides that lines leave
  // it through (LineSides bits) and the colour of its lines (that of the
  // first lit pixel, row by row; 0 where nothing is drawn). Kept up to date
  // by DrawLine and ClearScreen, so reading them costs nothing.
  unsigned LineSidesAt(int row, int column) const;
  int LineColorAt(int row, int column) const;

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  int color() const { return color_; }
  // The row of the last byte PrintText put on the screen (changed or not),
  // what the user looks at last; row 1 after ClearScreen.
  int last_text_row() const { return last_text_row_; }

  // --- Changes since the screen was last drawn (MarkDrawn) ---
  // Whether the row may look different: its text, its colours or the line
  // characters in it have changed. ClearScreen changes every row.
  bool RowChanged(int row) const;
  // The first and the last column of the row whose byte, colour or line
  // character has changed (every column after ClearScreen or
  // MarkAllChanged); only for a row that RowChanged.
  int FirstChangedColumn(int row) const { return changed_[Clamped(row) - 1].first; }
  int LastChangedColumn(int row) const { return changed_[Clamped(row) - 1].last; }
  // Whether text written by PrintText has not been drawn yet.
  bool HasUndrawnText() const { return last_undrawn_cell_ >= 0; }
  // Whether PrintText(text, ...) at the cursor would change a cell at or
  // before (rows top to bottom, each left to right) the last cell that text
  // has changed since MarkDrawn. Drawing the rows in that order shows text
  // changes in the order they were made only as long as this is false; a
  // console that wants every text it writes seen, in order, draws first.
  bool PrintWouldGoBack(std::string_view text) const;
  // The screen has been drawn as it is now.
  void MarkDrawn();
  // Every row is to be drawn again (the terminal lost what it showed).
  void MarkAllChanged();

 private:
  struct CellLines {
    std::uint8_t sides = kNoLine;
    std::uint8_t color = 0;
  };

  // The columns of a row changed since MarkDrawn; first > last for none.
  struct ChangedColumns {
    std::uint8_t first = kColumns + 1;
    std::uint8_t last = 0;
  };

  static int CellIndex(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  static int Clamped(int row) { return row < 1 ? 1 : row > kRows ? kRows : row; }
  void MarkChanged(int row, int column);
  void SetPixel(int x, int y, int color);
  void PlainLine(int x1, int y1, int x2, int y2, int color);
  // The cells whose line characters may depend on the pixel just changed:
  // its own, and the neighbour it borders on at a cell's edge.
  void MarkLinesStale(int x, int y);
  // Works out the line characters of the stale cells again.
  void UpdateStaleLines();
  unsigned SidesFromPixels(int row, int column) const;
  int ColorFromPixels(int row, int column) const;

  std::array<std::array<Cell, kColumns>, kRows> cells_;
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  bool plane_blank_ = true;
  std::array<CellLines, kRows * kColumns> lines_{};
  std::array<bool, kRows * kColumns> lines_stale_{};
  std::vector<int> stale_cells_;
  std::array<ChangedColumns, kRows> changed_{};
  // Index (CellIndex) of the last cell whose text changed since MarkDrawn;
  // -1 for none.
  int last_undrawn_cell_ = -1;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int color_ = 7;
  int last_text_row_ = 1;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_SCREEN_MODEL_H_
