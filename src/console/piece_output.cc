/*
 * Turns styled pieces of text into the terminal bytes that draw them, appended to the caller's
 * string. Make fetches the terminal's control strings and yields nothing when a required one is
 * absent. Put then emits a cursor move or style change only where the piece does not follow on
 * from the last one, and End restores normal attributes and forgets that position and style.
 * Style, character and cursor bytes are cached as they are first needed.
 */
#include "console/piece_output.h"

#include <curses.h>
#include <term.h>

#include <climits>
#include <cstdlib>
#include <cwchar>

#include "console/terminal_description.h"

namespace torvik2pat {
namespace {

// tputs writes through a function of one character: into this string.
std::string* g_tputs_into = nullptr;

// The callback has no argument for a target, so the string is passed through a global set just
// around the tputs call; two threads must not expand strings at once.
extern "C" int AppendOutputByte(int c) {
  g_tputs_into->push_back(static_cast<char>(c));
  return c;
}

// A string of the terminal description with its padding worked out.
void AppendTerminalString(const char* value, std::string* bytes) {
  if (value == nullptr) return;
  g_tputs_into = bytes;
  tputs(value, 1, AppendOutputByte);
  g_tputs_into = nullptr;
}

// A null value gives an empty string, so a terminal without reverse video or blinking simply gets
// no bytes for it.
std::string Padded(const char* value) {
  std::string bytes;
  AppendTerminalString(value, &bytes);
  return bytes;
}

}  // namespace

std::unique_ptr<PieceOutput> PieceOutput::Make(bool use_color) {
  std::unique_ptr<PieceOutput> output(new PieceOutput(use_color));
  const char* cup = TerminalString("cup");
  const char* sgr0 = TerminalString("sgr0");
  if (cup == nullptr || sgr0 == nullptr) return nullptr;
  // An encoding without shift states writes a character the same wherever
  // it stands.
  output->keep_encoded_ = std::wctomb(nullptr, 0) == 0;
  // Kept unexpanded because it takes a row and column; CursorTo fills them in.
  output->cup_ = cup;
  output->normal_ = Padded(sgr0);
  output->reverse_ = Padded(TerminalString("rev"));
  output->blink_ = Padded(TerminalString("blink"));
  if (use_color) {
    const char* setaf = TerminalString("setaf");
    const char* setab = TerminalString("setab");
    if (setaf == nullptr || setab == nullptr) return nullptr;
    for (int c = 0; c < 8; ++c) output->foreground_[c] = Padded(tiparm(setaf, CursesColor(c)));
    output->background_ = Padded(tiparm(setab, COLOR_BLACK));
    // Back to the terminal's own colours at the end, where sgr0 leaves them.
    output->normal_ += Padded(TerminalString("op"));
  }
  return output;
}

const std::string& PieceOutput::StyleBytes(const CellStyle& style) {
  // 8 stands for no colour. Each colour has four slots, so colour 4 in reverse without blinking is
  // 4 * 4 + 2 = 18, and the highest index is 35.
  const int color = use_color_ && style.color >= 0 ? style.color : 8;
  const size_t index =
      static_cast<size_t>(color * 4 + (style.reverse ? 2 : 0) + (style.blink ? 1 : 0));
  if (!style_made_[index]) {
    // Starting from the normal attributes makes these bytes right whatever style was active
    // before.
    std::string bytes = normal_;
    if (color < 8) bytes += foreground_[static_cast<size_t>(color)] + background_;
    if (style.reverse) bytes += reverse_;
    if (style.blink) bytes += blink_;
    styles_[index] = std::move(bytes);
    style_made_[index] = true;
  }
  return styles_[index];
}

void PieceOutput::AppendStyleChange(const CellStyle& from, const CellStyle& to,
                                    std::string* bytes) {
  const int from_color = use_color_ && from.color >= 0 ? from.color : 8;
  const int to_color = use_color_ && to.color >= 0 ? to.color : 8;
  // Only the normal attributes take an attribute or the colours off.
  if ((from.reverse && !to.reverse) || (from.blink && !to.blink) ||
      (from_color < 8 && to_color == 8)) {
    *bytes += StyleBytes(to);
    return;
  }
  // When the colours differ here, to_color is below 8, since a change from a colour to none has
  // already returned; the foreground index therefore stays in range.
  if (to_color != from_color) {
    *bytes += foreground_[static_cast<size_t>(to_color)];
    // The background is black behind every colour once one is set.
    if (from_color == 8) *bytes += background_;
  }
  if (to.reverse && !from.reverse) *bytes += reverse_;
  if (to.blink && !from.blink) *bytes += blink_;
}

// Each character has one slot, chosen by its code modulo the table size, and a colliding character
// overwrites it, so use the result before the next call. With shift states the bytes depend on
// state_, so they are made anew each time.
const PieceOutput::EncodedCharacter& PieceOutput::Encoded(wchar_t c) {
  EncodedCharacter& encoded = encoded_[static_cast<size_t>(c) % encoded_.size()];
  if (encoded.size == kNotEncoded || encoded.character != c || !keep_encoded_) {
    const size_t n = std::wcrtomb(encoded.bytes, c, &state_);
    encoded.character = c;
    encoded.size = n == static_cast<size_t>(-1) ? -1 : static_cast<int>(n);
  }
  return encoded;
}

const std::string& PieceOutput::CursorTo(int row, int column, int terminal_columns) {
  // The index depends on the width: row 2, column 5 is 165 at 80 columns but 205 at 100. Entries
  // made for another width would move the cursor to the wrong cell.
  if (terminal_columns != cursor_columns_) {
    cursor_columns_ = terminal_columns;
    cursor_to_.clear();
  }
  const size_t index = static_cast<size_t>(row) * static_cast<size_t>(terminal_columns) +
                       static_cast<size_t>(column);
  if (index >= cursor_to_.size()) cursor_to_.resize(index + 1);
  std::string& bytes = cursor_to_[index];
  if (bytes.empty()) AppendTerminalString(tiparm(cup_.c_str(), row, column), &bytes);
  return bytes;
}

bool PieceOutput::Put(int row, int column, const DrawnPiece& piece, int terminal_rows,
                      int terminal_columns, std::string* bytes) {
  // Writing the bottom right cell can scroll the terminal, so a piece reaching it is refused: with
  // 24 rows and 80 columns, width 2 at row 23, column 78. Both refusals come before anything is
  // appended, leaving the caller's bytes and the remembered position and style as they were.
  if (row == terminal_rows - 1 && column + piece.width >= terminal_columns) return false;
  text_.clear();
  state_ = std::mbstate_t{};
  for (wchar_t c : piece.text) {
    const EncodedCharacter& encoded = Encoded(c);
    if (encoded.size < 0) return false;
    text_.append(encoded.bytes, static_cast<size_t>(encoded.size));
  }
  // A piece right after the one before goes on where that one ended.
  if (row != row_ || column != end_column_) *bytes += CursorTo(row, column, terminal_columns);
  if (!has_style_) {
    *bytes += StyleBytes(piece.style);
  } else if (piece.style != style_) {
    AppendStyleChange(style_, piece.style, bytes);
  }
  *bytes += text_;
  row_ = row;
  // Reckoned from the piece's width, not asked of the terminal; the width must match the columns
  // really taken, or an adjoining piece lands in the wrong place.
  end_column_ = column + piece.width;
  style_ = piece.style;
  has_style_ = true;
  return true;
}

void PieceOutput::End(std::string* bytes) {
  *bytes += normal_;
  // No cell has row -1, so the next Put moves the cursor and sends its full style.
  row_ = -1;
  has_style_ = false;
}

}  // namespace torvik2pat
