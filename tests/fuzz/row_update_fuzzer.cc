// Fuzzes the drawing of a changed row. After any changes to the screen (text
// of any bytes in any colour code at any cell, lines of the graphics plane),
// the row's drawing from before them updated with UpdateRow and
// ApplyRowUpdate must be the row's drawing (DrawRow) now, with and without
// colours and ASCII lines, and the pieces drawn anew must cover the changed
// columns and take the columns of those they replace.
//
// Input: a list of changes, each a byte saying what, then its operands:
//   byte % 4 == 0..2: text; then row byte (rows 1-3 and 25, so that
//     changes meet), column byte, colour byte, length byte (% 16), and that
//     many bytes of text;
//   byte % 4 == 3: a line; then four bytes x1, y1, x2, y2 (each scaled to
//     the plane), a colour byte and a byte whose low bit says box;
// after each change the rows are drawn, as a console that draws them would.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/row_update_fuzzer FILE
#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_drawing.h"
#include "console/screen_model.h"
#include "fuzz/broken_invariant.h"

namespace torvik2pat {
namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool Empty() const { return at >= size; }
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

// The drawings as last drawn, for each way of drawing.
struct Drawings {
  bool use_color;
  bool ascii_lines;
  std::array<std::vector<DrawnPiece>, ScreenModel::kRows> rows;
};

void CheckRows(const ScreenModel& model, Drawings* drawings) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (!model.RowChanged(row)) continue;
    std::vector<DrawnPiece>& before = drawings->rows[static_cast<size_t>(row - 1)];
    const int first = model.FirstChangedColumn(row);
    const int last = model.LastChangedColumn(row);
    if (first < 1 || last > ScreenModel::kColumns || first > last) {
      Broken("changed columns out of the row", std::to_string(first) + "-" + std::to_string(last));
    }
    std::vector<DrawnPiece> drawn;
    const RowUpdate update = UpdateRow(model, row, first, last, drawings->use_color,
                                       drawings->ascii_lines, before, &drawn);
    if (update.before_from > update.before_to || update.before_to > before.size()) {
      Broken("pieces replaced out of the row");
    }
    if (!before.empty() && !drawn.empty()) {
      const int from = before[update.before_from].column;
      const int to = update.before_to < before.size() ? before[update.before_to].column
                                                      : ScreenModel::kColumns + 1;
      if (drawn.front().column != from || drawn.back().column + drawn.back().width != to) {
        Broken("pieces drawn anew in other columns than those they replace");
      }
      if (from > first || to <= last) Broken("changed columns not drawn anew");
    }
    ApplyRowUpdate(update, &drawn, &before);
    if (before != DrawRow(model, row, drawings->use_color, drawings->ascii_lines)) {
      Broken("updated row differs from the row drawn whole", "row " + std::to_string(row));
    }
  }
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Widths and line characters as on the terminal.
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik2pat;
  Input input{data, size};
  ScreenModel model;
  std::array<Drawings, 3> drawings{{{true, false, {}}, {false, false, {}}, {true, true, {}}}};
  for (int step = 0; step < 64 && !input.Empty(); ++step) {
    const uint8_t what = input.Next();
    if (what % 4 != 3) {
      constexpr int kRows[] = {1, 2, 3, ScreenModel::kRows};
      const int row = kRows[input.Next() % 4];
      const int column = input.Next() % ScreenModel::kColumns + 1;
      model.SetColor(input.Next() % 32);
      std::string text;
      for (int n = input.Next() % 16; n > 0; --n) text.push_back(static_cast<char>(input.Next()));
      model.MoveCursor(row, column);
      model.PrintText(text, false);
    } else {
      const int x1 = input.Next() * ScreenModel::kWidth / 256;
      const int y1 = input.Next() * ScreenModel::kHeight / 256;
      const int x2 = input.Next() * ScreenModel::kWidth / 256;
      const int y2 = input.Next() * ScreenModel::kHeight / 256;
      const int color = input.Next() % 8;
      model.DrawLine(x1, y1, x2, y2, color, (input.Next() & 1) != 0);
    }
    for (Drawings& drawing : drawings) CheckRows(model, &drawing);
    model.MarkDrawn();
  }
  return 0;
}
