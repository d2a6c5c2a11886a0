#include "console/screen_placement.h"

#include <algorithm>
#include <string>

#include "console/screen_model.h"
#include "console/terminal_width.h"

namespace torvik2pat {

ScreenPlacement PlaceScreen(int lines, int columns, int focus_row, int first_row_before) {
  constexpr int kRows = ScreenModel::kRows;
  constexpr int kColumns = ScreenModel::kColumns;
  ScreenPlacement placement;
  placement.notice = lines < kRows || columns < kColumns;
  const int free_rows = std::max(0, placement.notice ? lines - 1 : lines);
  placement.width = std::clamp(columns, 0, kColumns);
  placement.left = std::max(0, (columns - kColumns) / 2);
  if (free_rows >= kRows) {
    placement.top = (free_rows - kRows) / 2;
    return placement;
  }
  placement.top = 0;
  if (free_rows == 0) {
    placement.last_row = 0;
    return placement;
  }
  const int focus = std::clamp(focus_row, 1, kRows);
  int first = std::clamp(first_row_before, 1, kRows - free_rows + 1);
  if (focus < first) first = focus;
  if (focus > first + free_rows - 1) first = focus - free_rows + 1;
  placement.first_row = first;
  placement.last_row = first + free_rows - 1;
  return placement;
}

std::optional<TerminalCell> PlacedCursor(const ScreenPlacement& placement, int row, int column) {
  if (placement.last_row < placement.first_row || placement.width < 1) return std::nullopt;
  const int shown_row = std::clamp(row, placement.first_row, placement.last_row);
  const int shown_column = std::clamp(column, 1, placement.width);
  return TerminalCell{TerminalRowOf(placement, shown_row), placement.left + shown_column - 1};
}

namespace {

// The one-line notice of a terminal smaller than the screen (drawn beside
// the screen, not in it). "×" is of ambiguous width: a terminal that draws
// such characters two columns wide gets "x".
std::wstring SizeNotice(bool ascii) {
  if (TerminalColumns(L'端') != 2) return L"Make the terminal at least 80x25";
  return ascii ? L"端末の大きさを80x25以上にしてください"
               : L"端末の大きさを80×25以上にしてください";
}

// The longest start of `text` that takes at most `width` columns.
std::wstring FitColumns(const std::wstring& text, int width) {
  std::wstring fitted;
  int used = 0;
  for (wchar_t c : text) {
    const int char_width = std::max(0, TerminalColumns(c));
    if (used + char_width > width) break;
    fitted += c;
    used += char_width;
  }
  return fitted;
}

}  // namespace

std::wstring SizeNoticeText(bool ascii, int width) { return FitColumns(SizeNotice(ascii), width); }

}  // namespace torvik2pat
