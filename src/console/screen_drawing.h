// What the terminal shows for the console's screen model: each row of the
// 80 x 25 text screen as pieces of wide-character text with their colour and
// attributes, the graphics plane drawn behind it as line characters. Pure
// functions of the model and the current locale (LC_CTYPE decides what a
// character's width is and whether line characters can be shown); the
// terminal console puts the pieces on the screen.
#ifndef TORVIK2PAT_CONSOLE_SCREEN_DRAWING_H_
#define TORVIK2PAT_CONSOLE_SCREEN_DRAWING_H_

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "console/screen_model.h"

namespace torvik2pat {

// How a colour code shows on the terminal.
struct CellStyle {
  // 0-7 as the colour codes count them (0 black, 1 blue, 2 green, 3 cyan,
  // 4 red, 5 magenta, 6 yellow, 7 white); -1 for the terminal's own colour.
  int color = -1;
  bool reverse = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

// The style of a colour code 0-31: code % 8 is the colour, +8 reverse video,
// +16 blinking. Without use_color (NO_COLOR, or a terminal without colours)
// only the reverse and blinking attributes are kept.
CellStyle StyleForColorCode(int code, bool use_color);

// The line character for the sides of a cell that the graphics plane's lines
// leave through (LineSides bits): ─ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼, a line leaving
// through one side only as ─ or │, a dot as ·. In a locale that cannot show
// them, or with ascii (a terminal that draws them two columns wide), - | +
// and . instead. L' ' for kNoLine.
wchar_t LineGlyph(unsigned sides, bool ascii = false);

// One piece of a drawn row: `text` takes exactly `width` terminal columns
// from `column` (1-based) on, the same columns as the bytes it stands for.
struct DrawnPiece {
  int column = 1;
  int width = 1;
  std::wstring text;
  CellStyle style;
  bool operator==(const DrawnPiece&) const = default;
};

// Row `row` (1-25) of the model as it is drawn, left to right, covering
// columns 1-80 without gaps. A two-byte character takes its two columns (a
// character the terminal counts as one column wide is followed by a blank);
// a one-byte character one. A cell whose byte is a space shows the graphics
// plane's line character there, in the line's colour, if a line crosses it.
// A byte or pair that cannot be shown (no Shift-JIS meaning, a control byte,
// a lead byte without its second byte) shows as one placeholder per column.
// A blank cell never blinks (whatever its colour code says). With
// ascii_lines the line characters are ASCII and the placeholder is "?", for
// a terminal that draws East-Asian ambiguous characters two columns wide.
std::vector<DrawnPiece> DrawRow(const ScreenModel& model, int row, bool use_color,
                                bool ascii_lines = false);

// The pieces of a row's drawing that UpdateRow drew anew take the place
// of before[before_from, before_to); the others stay.
struct RowUpdate {
  size_t before_from = 0;
  size_t before_to = 0;
};

// Draws anew into `drawn` the pieces of row `row` that changes in columns
// first_changed..last_changed (all changes since `before` was drawn) may
// have changed, where `before` is the row's drawing from before them
// (DrawRow, or empty for a row not drawn yet: then the whole row).
// ApplyRowUpdate then makes `before` the row's drawing now.
RowUpdate UpdateRow(const ScreenModel& model, int row, int first_changed, int last_changed,
                    bool use_color, bool ascii_lines, const std::vector<DrawnPiece>& before,
                    std::vector<DrawnPiece>* drawn);
// Puts the pieces `drawn` (taken from) in the place that `update` gives them
// in `pieces`.
void ApplyRowUpdate(const RowUpdate& update, std::vector<DrawnPiece>* drawn,
                    std::vector<DrawnPiece>* pieces);

// The pieces of a row's drawing `pieces` that are to be put on a terminal
// that shows `before` (the same row as last put, none for a blank
// terminal), left to right: those not there already, up to the last that
// fits `width` columns. Pieces already there that take at most `bridge`
// columns between two that are not are put again too (the text of a short
// gap is shorter than a cursor move over it). Point into `pieces`.
std::vector<const DrawnPiece*> PiecesToPut(const std::vector<DrawnPiece>& before,
                                           const std::vector<DrawnPiece>& pieces, int width,
                                           int bridge);
// The same into `to_put` (emptied first), for pieces of a part of a row:
// `before` the pieces that the terminal shows from the first column of
// `pieces` on.
void PiecesToPut(std::span<const DrawnPiece> before, std::span<const DrawnPiece> pieces, int width,
                 int bridge, std::vector<const DrawnPiece*>* to_put);

// The screen's text as plain lines in the locale's encoding, as the normal
// screen shows it once curses has left: each row without its trailing
// blanks and ended by a line feed, blank rows left out, no colours, and the
// characters the locale cannot write left out.
std::string PlainScreenText(const ScreenModel& model, bool ascii_lines);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_SCREEN_DRAWING_H_
