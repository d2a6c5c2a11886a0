#include "console/screen_drawing.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string_view>

#include "console/sjis.h"
#include "console/terminal_width.h"

namespace torvik2pat {
namespace {

wchar_t Placeholder(bool ascii) {
  return !ascii && TerminalColumns(L'\uFFFD') == 1 ? L'\uFFFD' : L'?';
}

// Sets `text` to what shows `character` (of `width` byte columns) in
// exactly `width` terminal columns.
void SetShown(std::optional<wchar_t> character, int width, bool ascii, std::wstring* text) {
  if (character) {
    const int terminal_width = TerminalColumns(*character);
    if (terminal_width == width) {
      text->assign(1, *character);
      return;
    }
    // Full-width in Shift-JIS, narrow for the terminal (※ ○ ① α ―): a blank
    // keeps the text after it in its columns.
    if (terminal_width == 1 && width == 2) {
      text->assign({*character, L' '});
      return;
    }
  }
  text->assign(static_cast<size_t>(width), Placeholder(ascii));
}

}  // namespace

CellStyle StyleForColorCode(int code, bool use_color) {
  CellStyle style;
  if (use_color) style.color = code & 7;
  style.reverse = (code & 8) != 0;
  style.blink = (code & 16) != 0;
  return style;
}

wchar_t LineGlyph(unsigned sides, bool ascii) {
  const bool unicode = !ascii && TerminalColumns(L'\u253C') == 1;
  const bool horizontal = (sides & (kLeft | kRight)) != 0;
  const bool vertical = (sides & (kUp | kDown)) != 0;
  if (!horizontal && !vertical) {
    if (sides & kDot) return unicode ? L'\u00B7' : L'.';
    return L' ';
  }
  if (!unicode) {
    if (!vertical) return L'-';
    if (!horizontal) return L'|';
    return L'+';
  }
  switch (sides & (kLeft | kRight | kUp | kDown)) {
    case kRight | kDown:
      return L'\u250C';  // ┌
    case kLeft | kDown:
      return L'\u2510';  // ┐
    case kRight | kUp:
      return L'\u2514';  // └
    case kLeft | kUp:
      return L'\u2518';  // ┘
    case kUp | kDown | kRight:
      return L'\u251C';  // ├
    case kUp | kDown | kLeft:
      return L'\u2524';  // ┤
    case kLeft | kRight | kDown:
      return L'\u252C';  // ┬
    case kLeft | kRight | kUp:
      return L'\u2534';  // ┴
    case kLeft | kRight | kUp | kDown:
      return L'\u253C';  // ┼
  }
  return vertical ? L'\u2502' : L'\u2500';  // │ ─
}

namespace {

// One piece of a row from `column` on, as DrawRow draws it.
void DrawPiece(const ScreenModel& model, int row, int column, bool use_color, bool ascii_lines,
               DrawnPiece* piece) {
  const Cell& cell = model.At(row, column);
  piece->column = column;
  piece->width = 1;
  piece->style = StyleForColorCode(cell.color, use_color);
  if (cell.byte == ' ') {
    if (unsigned sides = model.LineSidesAt(row, column); sides != kNoLine) {
      piece->text.assign(1, LineGlyph(sides, ascii_lines));
      piece->style = StyleForColorCode(model.LineColorAt(row, column), use_color);
    } else {
      piece->text.assign(1, L' ');
      piece->style.blink = false;
    }
    return;
  }
  // A printable ASCII character is one column wide in every locale.
  if (cell.byte > ' ' && cell.byte < 0x7F) {
    piece->text.assign(1, static_cast<wchar_t>(cell.byte));
    return;
  }
  const char bytes[2] = {static_cast<char>(cell.byte),
                         static_cast<char>(model.At(row, column + 1).byte)};
  const std::string_view text(bytes, column < ScreenModel::kColumns ? 2 : 1);
  piece->width = SjisCharLength(text, 0);
  if (piece->width == 1 && IsSjisLeadByte(cell.byte)) {
    SetShown(std::nullopt, 1, ascii_lines, &piece->text);
  } else {
    SetShown(SjisToWide(text.substr(0, piece->width)), piece->width, ascii_lines, &piece->text);
  }
}

}  // namespace

std::vector<DrawnPiece> DrawRow(const ScreenModel& model, int row, bool use_color,
                                bool ascii_lines) {
  std::vector<DrawnPiece> pieces;
  pieces.reserve(ScreenModel::kColumns);
  for (int column = 1; column <= ScreenModel::kColumns; column += pieces.back().width) {
    DrawPiece(model, row, column, use_color, ascii_lines, &pieces.emplace_back());
  }
  return pieces;
}

RowUpdate UpdateRow(const ScreenModel& model, int row, int first_changed, int last_changed,
                    bool use_color, bool ascii_lines, const std::vector<DrawnPiece>& before,
                    std::vector<DrawnPiece>* drawn) {
  drawn->clear();
  // A piece depends on its own cells and, for a byte that may begin a pair,
  // on the one after: the pieces that end two columns before the first
  // changed one stay, and so do their columns.
  const auto stays = [&](const DrawnPiece& piece) { return piece.column + 1 < first_changed; };
  const auto first_drawn = std::partition_point(before.begin(), before.end(), stays);
  const size_t from = static_cast<size_t>(first_drawn - before.begin());
  int column = before.empty()         ? 1
               : from < before.size() ? before[from].column
                                      : ScreenModel::kColumns + 1;
  size_t to = from;
  while (column <= ScreenModel::kColumns) {
    // Past the changed cells, from a column where a piece began before, the
    // rest of the row is drawn as it was.
    if (column > last_changed) {
      while (to < before.size() && before[to].column < column) ++to;
      if (to < before.size() && before[to].column == column) break;
    }
    DrawnPiece& piece = drawn->emplace_back();
    DrawPiece(model, row, column, use_color, ascii_lines, &piece);
    column += piece.width;
  }
  if (column > ScreenModel::kColumns) to = before.size();
  return {from, to};
}

void ApplyRowUpdate(const RowUpdate& update, std::vector<DrawnPiece>* drawn,
                    std::vector<DrawnPiece>* pieces) {
  const auto from = pieces->begin() + static_cast<std::ptrdiff_t>(update.before_from);
  const auto to = pieces->begin() + static_cast<std::ptrdiff_t>(update.before_to);
  if (static_cast<size_t>(to - from) == drawn->size()) {
    // The same number of pieces (the columns changed kept their widths).
    std::move(drawn->begin(), drawn->end(), from);
    return;
  }
  const auto at = pieces->erase(from, to);
  pieces->insert(at, std::make_move_iterator(drawn->begin()),
                 std::make_move_iterator(drawn->end()));
}

void PiecesToPut(std::span<const DrawnPiece> before, std::span<const DrawnPiece> pieces, int width,
                 int bridge, std::vector<const DrawnPiece*>* to_put) {
  to_put->clear();
  auto same = before.begin();
  // The pieces already there since the last one to put, once there is one.
  const DrawnPiece* gap_from = nullptr;
  for (const DrawnPiece& piece : pieces) {
    if (piece.column + piece.width - 1 > width) break;
    while (same != before.end() && same->column < piece.column) ++same;
    if (same != before.end() && *same == piece) {
      if (!to_put->empty() && gap_from == nullptr) gap_from = &piece;
      continue;
    }
    if (gap_from != nullptr && piece.column - gap_from->column <= bridge) {
      for (const DrawnPiece* kept = gap_from; kept != &piece; ++kept) to_put->push_back(kept);
    }
    gap_from = nullptr;
    to_put->push_back(&piece);
  }
}

std::vector<const DrawnPiece*> PiecesToPut(const std::vector<DrawnPiece>& before,
                                           const std::vector<DrawnPiece>& pieces, int width,
                                           int bridge) {
  std::vector<const DrawnPiece*> to_put;
  to_put.reserve(pieces.size());
  PiecesToPut(before, pieces, width, bridge, &to_put);
  return to_put;
}

std::string PlainScreenText(const ScreenModel& model, bool ascii_lines) {
  std::string text;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    std::wstring line;
    for (const DrawnPiece& piece : DrawRow(model, row, false, ascii_lines)) {
      line += piece.text;
    }
    line.erase(line.find_last_not_of(L' ') + 1);
    if (line.empty()) continue;
    std::mbstate_t state{};
    for (wchar_t c : line) {
      char bytes[MB_LEN_MAX];
      const size_t n = std::wcrtomb(bytes, c, &state);
      if (n != static_cast<size_t>(-1)) text.append(bytes, n);
    }
    text += '\n';
  }
  return text;
}

}  // namespace torvik2pat
