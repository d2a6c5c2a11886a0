// Drawing the console's screen model on the terminal: through curses, or
// the changed pieces of rows written directly, in one write per moment.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/stop_signals.h"
#include "console/screen_drawing.h"
#include "console/screen_placement.h"
#include "console/terminal_console.h"
#include "console/terminal_description.h"
#include "console/terminal_modes.h"

namespace torvik2pat {
namespace {

// Columns of text already on the terminal that the bytes drawn without
// curses write again rather than move the cursor over.
constexpr int kBridgeColumns = 4;

// Bytes drawn without curses wait this long at most for more to join them
// in one write, while nothing waits for the terminal (a key, the source).
constexpr auto kOutputBatch = std::chrono::milliseconds(10);

}  // namespace

void TerminalConsole::ShowScreen() {
  Show();
  FlushOutput();
}

void TerminalConsole::Show() {
  bool redraw = std::exchange(redraw_all_, false);
  if (TakeWindowSizeChange()) {
    // A window size change: drawn at once, also while no key is read.
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
      StopSignalsBlocked blocked;
      TakeLeaveBytes();
    }
    redraw = true;
  }
  const ScreenPlacement placement =
      PlaceScreen(LINES, COLS, screen_.last_text_row(), placement_.first_row);
  if (!redraw && placement == placement_ && !cursor_visible_ && ShowDirectly()) return;
  // Curses draws from here on, after the bytes written without it; having
  // not seen those, it draws everything anew.
  FlushOutput();
  if (std::exchange(curses_stale_, false)) redraw = true;
  if (redraw || placement != placement_) {
    placement_ = placement;
    clear();
    for (std::vector<DrawnPiece>& row : put_) row.clear();
    screen_.MarkAllChanged();
    if (placement_.notice) PutSizeNotice();
  }
  for (int row = placement_.first_row; row <= placement_.last_row; ++row) {
    if (screen_.RowChanged(row)) PutRow(row);
  }
  // Rows out of view are drawn when they come into it (a full redraw).
  screen_.MarkDrawn();
  if (cursor_visible_) PlaceCursor();
  refresh();
}

bool TerminalConsole::ShowDirectly() {
  if (direct_ == nullptr) return false;
  const size_t from = pending_output_.size();
  for (int row = placement_.first_row; row <= placement_.last_row; ++row) {
    if (!screen_.RowChanged(row)) continue;
    const size_t index = static_cast<size_t>(row - 1);
    const std::vector<DrawnPiece>& before = put_[index];
    const RowUpdate& update = updates_[index] =
        UpdateRow(screen_, row, screen_.FirstChangedColumn(row), screen_.LastChangedColumn(row),
                  use_color_, ascii_lines_, before, &drawn_[index]);
    PiecesToPut(
        std::span(before).subspan(update.before_from, update.before_to - update.before_from),
        drawn_[index], placement_.width, kBridgeColumns, &to_put_);
    const int terminal_row = TerminalRowOf(placement_, row);
    for (const DrawnPiece* piece : to_put_) {
      if (!direct_->Put(terminal_row, placement_.left + piece->column - 1, *piece, LINES, COLS,
                        &pending_output_)) {
        // Nothing of this drawing is written; the next piece is addressed
        // and styled afresh.
        pending_output_.resize(from);
        direct_->End(&pending_output_);
        return false;
      }
    }
  }
  for (int row = placement_.first_row; row <= placement_.last_row; ++row) {
    const size_t index = static_cast<size_t>(row - 1);
    if (screen_.RowChanged(row)) ApplyRowUpdate(updates_[index], &drawn_[index], &put_[index]);
  }
  screen_.MarkDrawn();
  if (pending_output_.size() == from) return true;
  curses_stale_ = true;
  if (std::chrono::steady_clock::now() - last_write_ >= kOutputBatch) FlushOutput();
  return true;
}

void TerminalConsole::FlushOutput() {
  // Each write leaves the terminal with the attributes and colours off.
  if (direct_ != nullptr && direct_->Pending()) direct_->End(&pending_output_);
  std::string_view bytes = pending_output_;
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  pending_output_.clear();
  last_write_ = std::chrono::steady_clock::now();
}

void TerminalConsole::ShowForCurses() {
  FlushOutput();
  if (curses_stale_) ShowAll();
}

void TerminalConsole::ShowAll() {
  redraw_all_ = true;
  Show();
}

void TerminalConsole::PutSizeNotice() {
  const std::wstring text = SizeNoticeText(ascii_lines_, COLS - 1);
  attr_set(A_REVERSE, use_color_ ? ColorPairFor(kWhite) : 0, nullptr);
  mvaddwstr(LINES - 1, 0, text.c_str());
  attr_set(A_NORMAL, 0, nullptr);
}

void TerminalConsole::PutRow(int row) {
  std::vector<DrawnPiece> pieces = DrawRow(screen_, row, use_color_, ascii_lines_);
  const int terminal_row = TerminalRowOf(placement_, row);
  for (const DrawnPiece* piece :
       PiecesToPut(put_[static_cast<size_t>(row - 1)], pieces, placement_.width, 0)) {
    attr_t attributes = A_NORMAL;
    if (piece->style.reverse) attributes |= A_REVERSE;
    if (piece->style.blink) attributes |= A_BLINK;
    const short pair = piece->style.color >= 0 ? ColorPairFor(piece->style.color) : 0;
    attr_set(attributes, pair, nullptr);
    mvaddwstr(terminal_row, placement_.left + piece->column - 1, piece->text.c_str());
  }
  attr_set(A_NORMAL, 0, nullptr);
  put_[static_cast<size_t>(row - 1)] = std::move(pieces);
}

void TerminalConsole::SetCursorVisible(bool visible) {
  FlushOutput();
  cursor_visible_ = visible;
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    // In its place before it shows.
    Show();
    curs_set(1);
  } else {
    curs_set(0);
  }
}

void TerminalConsole::PrintPlainScreen() {
  std::fputs(PlainScreenText(screen_, ascii_lines_).c_str(), stdout);
}

void TerminalConsole::PlaceCursor() {
  const std::optional<TerminalCell> cell =
      PlacedCursor(placement_, screen_.cursor_row(), screen_.cursor_column());
  if (cell) move(cell->row, cell->column);
}

}  // namespace torvik2pat
