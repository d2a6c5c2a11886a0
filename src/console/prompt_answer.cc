/*
 * Keeps the typed bytes and their echo in step by counting one cell per byte from the starting
 * cell.
 */
#include "console/prompt_answer.h"

#include "console/sjis.h"

namespace torvik2pat {

PromptAnswer::PromptAnswer(const ScreenModel& screen, size_t max_bytes)
    : start_((screen.cursor_row() - 1) * ScreenModel::kColumns + (screen.cursor_column() - 1)),
      max_bytes_(max_bytes) {}

void PromptAnswer::Add(std::string_view sjis, Console& console) {
  // With one byte of room left, a two-byte character is refused whole, not split.
  if (text_.size() + sjis.size() > max_bytes_) return;
  text_ += sjis;
  console.PrintText(sjis, false);
}

void PromptAnswer::TakeBack(ScreenModel& screen, Console& console) {
  if (text_.empty()) return;
  const int length = LastSjisCharLength(text_);
  text_.resize(text_.size() - static_cast<size_t>(length));
  const int end = start_ + static_cast<int>(text_.size());
  // From start_ 78 with one byte kept, end is 79: row 1, column 80.
  const int row = end / ScreenModel::kColumns + 1;
  const int column = end % ScreenModel::kColumns + 1;
  if (row > ScreenModel::kRows) return;
  screen.MoveCursor(row, column);
  console.PrintText(std::string(static_cast<size_t>(length), ' '), false);
  // Printing the blanks moves the cursor past them, so it is set back for the next echo.
  screen.MoveCursor(row, column);
}

}  // namespace torvik2pat
