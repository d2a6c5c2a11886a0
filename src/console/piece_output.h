// Drawn pieces of rows as the bytes that put them on the terminal, without
// curses: the cursor addressed to each piece, its attributes, its text in
// the locale's encoding, from the terminal description's strings. Curses
// stays in charge of everything else (clearing, the cursor, the key
// modes); it draws the whole screen anew after these bytes have been
// written, since it does not know what they put there.
#ifndef TORVIK2PAT_CONSOLE_PIECE_OUTPUT_H_
#define TORVIK2PAT_CONSOLE_PIECE_OUTPUT_H_

#include <array>
#include <climits>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "console/screen_drawing.h"

namespace torvik2pat {

class PieceOutput {
 public:
  // Nothing when the terminal description lacks a string that the pieces
  // may need (with use_color the colours too). Only while a curses screen
  // is set up. A character is written as the locale (LC_CTYPE) wrote it the
  // first time it was put.
  static std::unique_ptr<PieceOutput> Make(bool use_color);

  // Adds to `bytes` what puts `piece` at the terminal's row and column
  // (0-based) of a terminal of `terminal_rows` rows and `terminal_columns` columns, and
  // returns true; false, adding nothing, for a piece whose text the locale
  // cannot encode or that would take the terminal's bottom right cell (where
  // a terminal may scroll).
  bool Put(int row, int column, const DrawnPiece& piece, int terminal_rows, int terminal_columns,
           std::string* bytes);
  // Adds what ends the bytes with the attributes and colours off; the next
  // piece is addressed and styled afresh. Between two Ends a piece is
  // addressed only where the one before did not end, and its style is set
  // from the one before.
  void End(std::string* bytes);
  // Whether pieces were put since End.
  bool Pending() const { return has_style_; }

 private:
  explicit PieceOutput(bool use_color) : use_color_(use_color) {}
  // A character in the locale's encoding; a negative size where it has no
  // form there.
  static constexpr int kNotEncoded = -2;
  struct EncodedCharacter {
    wchar_t character = 0;
    int size = kNotEncoded;
    char bytes[MB_LEN_MAX];
  };

  // The bytes of a style from the normal attributes on.
  const std::string& StyleBytes(const CellStyle& style);
  // Adds the bytes that change `from` into `to`.
  void AppendStyleChange(const CellStyle& from, const CellStyle& to, std::string* bytes);
  // The character's bytes, kept for the next time unless the encoding has
  // shift states.
  const EncodedCharacter& Encoded(wchar_t c);
  // The bytes that put the cursor at a cell, made when first used.
  const std::string& CursorTo(int row, int column, int terminal_columns);

  bool use_color_;
  std::string cup_;
  std::string normal_;
  std::string reverse_;
  std::string blink_;
  std::array<std::string, 8> foreground_;
  std::string background_;
  // The bytes of each style, made when first used: colour 0-7 or none,
  // reverse, blinking.
  std::array<std::string, 9 * 4> styles_;
  std::array<bool, 9 * 4> style_made_{};
  std::vector<std::string> cursor_to_;
  int cursor_columns_ = 0;
  // The text of the piece being put, in the locale's encoding.
  std::string text_;
  std::mbstate_t state_{};
  bool keep_encoded_ = false;
  std::array<EncodedCharacter, 256> encoded_{};
  // Where the last piece put ended, and its style, until End.
  int row_ = -1;
  int end_column_ = 0;
  CellStyle style_;
  bool has_style_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_PIECE_OUTPUT_H_
