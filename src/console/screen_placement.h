// Where the 80 x 25 screen goes on a terminal of any size: centred on a
// larger one; on a smaller one the rows that fit, chosen so that the row
// written last (what the user must answer) is in view, above a one-line
// notice on the terminal's last row that asks for a larger terminal.
#ifndef TORVIK2PAT_CONSOLE_SCREEN_PLACEMENT_H_
#define TORVIK2PAT_CONSOLE_SCREEN_PLACEMENT_H_

#include <optional>
#include <string>

namespace torvik2pat {

struct ScreenPlacement {
  // The terminal's row and column (0-based) of the first screen row shown
  // and of screen column 1.
  int top = 0;
  int left = 0;
  // Screen rows first_row..last_row (1-based) are shown; none when
  // last_row < first_row.
  int first_row = 1;
  int last_row = 25;
  // Screen columns 1..width are shown.
  int width = 80;
  // The notice that the terminal is too small, on its last row.
  bool notice = false;
  bool operator==(const ScreenPlacement&) const = default;
};

// The placement on a terminal of `lines` x `columns`. In a terminal of at
// least 80 x 25 the screen's top left cell is at row (lines - 25) / 2 and
// column (columns - 80) / 2 (0-based), all of it in view. Otherwise the
// notice takes the last row; when the rows above it cannot hold all 25, the
// rows shown stay those from `first_row_before` (the first row shown until
// now) as long as `focus_row` is among them, and move just enough to take
// it in when it is not. A narrow terminal shows the columns that fit, from column 1.
ScreenPlacement PlaceScreen(int lines, int columns, int focus_row, int first_row_before);

// A cell of the terminal, 0-based.
struct TerminalCell {
  int row = 0;
  int column = 0;
  bool operator==(const TerminalCell&) const = default;
};

// The terminal's row (0-based) of screen row `row` (one in view).
inline int TerminalRowOf(const ScreenPlacement& placement, int row) {
  return placement.top + row - placement.first_row;
}

// Where the cursor of the screen at `row`, `column` (1-based) goes on the
// terminal: the cell of the screen in view nearest to it. Nothing when no
// cell of the screen is in view.
std::optional<TerminalCell> PlacedCursor(const ScreenPlacement& placement, int row, int column);

// The notice of a terminal smaller than the screen (drawn beside the
// screen, not in it), cut to `width` columns: in Japanese where the locale
// shows Japanese, with "x" for "×" (of ambiguous width) when ascii (a
// terminal that draws such characters two columns wide).
std::wstring SizeNoticeText(bool ascii, int width);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_SCREEN_PLACEMENT_H_
