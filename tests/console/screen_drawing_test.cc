#include "console/screen_drawing.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "base/texts.h"
#include "console/console.h"
#include "console/screen_model.h"
#include "run/screen_texts.h"
#include "run/screens.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

// Widths depend on the locale; the terminal runs in UTF-8.
class ScreenDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_locale_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_locale_.c_str()); }

  static std::wstring RowText(const std::vector<DrawnPiece>& pieces) {
    std::wstring text;
    for (const DrawnPiece& piece : pieces) text += piece.text;
    return text;
  }
  static const DrawnPiece* PieceAt(const std::vector<DrawnPiece>& pieces, int column) {
    for (const DrawnPiece& piece : pieces) {
      if (piece.column == column) return &piece;
    }
    return nullptr;
  }

  std::string previous_locale_;
};

TEST(StyleForColorCodeTest, ColourReverseBlink) {
  struct Case {
    int code;
    bool use_color;
    CellStyle style;
  };
  const Case cases[] = {
      {kWhite, true, {7, false, false}},
      {kRed + kBlinking, true, {4, false, true}},
      {kCyan + kBlinking, true, {3, false, true}},
      {kWhite + kBlinking, true, {7, false, true}},
      {kRed + kReverse, true, {4, true, false}},
      {kMagenta + kReverse + kBlinking, true, {5, true, true}},
      {kBlack, true, {0, false, false}},
      {kRed + kBlinking, false, {-1, false, true}},
      {kYellow + kReverse, false, {-1, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleForColorCode(c.code, c.use_color), c.style) << c.code << " " << c.use_color;
  }
}

TEST_F(ScreenDrawingTest, LineGlyphs) {
  struct Case {
    unsigned sides;
    wchar_t glyph;
  };
  const Case cases[] = {
      {kLeft | kRight, L'─'},
      {kUp | kDown, L'│'},
      {kRight | kDown, L'┌'},
      {kLeft | kDown, L'┐'},
      {kRight | kUp, L'└'},
      {kLeft | kUp, L'┘'},
      {kUp | kDown | kRight, L'├'},
      {kUp | kDown | kLeft, L'┤'},
      {kLeft | kRight | kDown, L'┬'},
      {kLeft | kRight | kUp, L'┴'},
      {kLeft | kRight | kUp | kDown, L'┼'},
      {kLeft, L'─'},
      {kDown, L'│'},
      {kDot, L'·'},
      {kNoLine, L' '},
  };
  for (const Case& c : cases) EXPECT_EQ(LineGlyph(c.sides), c.glyph) << c.sides;
}

// For a terminal that draws box-drawing characters two columns wide.
TEST_F(ScreenDrawingTest, AsciiLineGlyphs) {
  struct Case {
    unsigned sides;
    wchar_t glyph;
  };
  const Case cases[] = {
      {kLeft | kRight, L'-'}, {kUp | kDown, L'|'},
      {kRight | kDown, L'+'}, {kLeft | kRight | kUp | kDown, L'+'},
      {kDown, L'|'},          {kDot, L'.'},
      {kNoLine, L' '},
  };
  for (const Case& c : cases) EXPECT_EQ(LineGlyph(c.sides, true), c.glyph) << c.sides;
}

// The title screen as the run draws it: a red box whose top and bottom edges
// are broken behind the two titles.
class TitleBoxTest : public ScreenDrawingTest {
 protected:
  void SetUp() override {
    ScreenDrawingTest::SetUp();
    ShowTitleScreen(console_);
  }
  TestConsole console_;
};

TEST_F(TitleBoxTest, TopEdgeBrokenBehindSubtitle) {
  const std::vector<DrawnPiece> pieces = DrawRow(console_.screen, 6, true);
  const std::wstring dashes(10, L'─');
  EXPECT_EQ(RowText(pieces), std::wstring(18, L' ') + L"┌" + dashes + L" " + L"オッズﾌｫｰﾏｯﾄ 変換" +
                                 L" " + dashes + L"┐" + std::wstring(21, L' '));
  EXPECT_EQ(PieceAt(pieces, 19)->style.color, kRed);
  EXPECT_EQ(PieceAt(pieces, 29)->style.color, kRed);
  EXPECT_EQ(PieceAt(pieces, 31)->style.color, kWhite);
  EXPECT_EQ(PieceAt(pieces, 49)->style.color, kRed);
}

TEST_F(TitleBoxTest, BottomEdgeBrokenBehindTitle) {
  EXPECT_EQ(RowText(DrawRow(console_.screen, 14, true)),
            std::wstring(18, L' ') + L"└" + std::wstring(13, L'─') + L" TORVIK ->PAT " +
                std::wstring(12, L'─') + L"┘" + std::wstring(21, L' '));
}

TEST_F(TitleBoxTest, SidesAndTextInFront) {
  EXPECT_EQ(RowText(DrawRow(console_.screen, 8, true)),
            std::wstring(18, L' ') + L"│" + std::wstring(39, L' ') + L"│" + std::wstring(21, L' '));
  // Text stands in front of the lines; a space shows them again.
  console_.screen.MoveCursor(8, 19);
  console_.screen.PrintText("X", false);
  const std::vector<DrawnPiece> pieces = DrawRow(console_.screen, 8, true);
  EXPECT_EQ(PieceAt(pieces, 19)->text, L"X");
  EXPECT_EQ(PieceAt(pieces, 59)->text, L"│");
  EXPECT_EQ(PieceAt(pieces, 59)->style, (CellStyle{kRed, false, false}));
  // Without colours the lines stay, in the terminal's own colour.
  EXPECT_EQ(PieceAt(DrawRow(console_.screen, 8, false), 59)->style, CellStyle{});
}

TEST_F(TitleBoxTest, AsciiLinesKeepTheirColumns) {
  EXPECT_EQ(RowText(DrawRow(console_.screen, 14, true, true)),
            std::wstring(18, L' ') + L"+" + std::wstring(13, L'-') + L" TORVIK ->PAT " +
                std::wstring(12, L'-') + L"+" + std::wstring(21, L' '));
}

// A screen cleared in a blinking colour (the error screen's, at a restart)
// blinks only where text stands.
TEST_F(ScreenDrawingTest, BlankCellsNeverBlink) {
  ScreenModel model;
  model.SetColor(kWhite + kBlinking);
  model.ClearScreen();
  model.MoveCursor(1, 3);
  model.PrintText("A B", false);
  const std::vector<DrawnPiece> pieces = DrawRow(model, 1, true);
  for (int column : {1, 2, 4, 6, 80}) EXPECT_FALSE(PieceAt(pieces, column)->style.blink) << column;
  for (int column : {3, 5}) EXPECT_TRUE(PieceAt(pieces, column)->style.blink) << column;
  EXPECT_EQ(PieceAt(pieces, 1)->style.color, kWhite);
}

TEST_F(ScreenDrawingTest, CharactersKeepTheirByteColumns) {
  ScreenModel model;
  model.SetColor(kYellow);
  // ※ and ① are one terminal column wide but take two bytes; 東 is two
  // columns; ｱ one.
  model.PrintText(
      "\x81\xA6"
      "A"
      "\x87\x40"
      "\x93\x8C"
      "\xB1"
      "B",
      false);
  const std::vector<DrawnPiece> pieces = DrawRow(model, 1, true);
  const std::vector<DrawnPiece> expected_start = {
      {1, 2, L"※ ", {kYellow, false, false}}, {3, 1, L"A", {kYellow, false, false}},
      {4, 2, L"① ", {kYellow, false, false}}, {6, 2, L"東", {kYellow, false, false}},
      {8, 1, L"ｱ", {kYellow, false, false}},  {9, 1, L"B", {kYellow, false, false}},
  };
  ASSERT_GE(pieces.size(), expected_start.size());
  EXPECT_EQ(std::vector<DrawnPiece>(pieces.begin(), pieces.begin() + 6), expected_start);
  int next_column = 1;
  for (const DrawnPiece& piece : pieces) {
    EXPECT_EQ(piece.column, next_column);
    next_column += piece.width;
  }
  EXPECT_EQ(next_column, 81);
}

TEST_F(ScreenDrawingTest, UndecodableBytesShowAsPlaceholders) {
  ScreenModel model;
  model.PrintText(
      "\x85\x40"
      "\x82 "
      "\xFD"
      "\x01",
      false);
  model.MoveCursor(1, 80);
  model.PrintText("\x93", false);  // a lead byte in the last column
  const std::vector<DrawnPiece> pieces = DrawRow(model, 1, true);
  const std::wstring placeholder = L"\uFFFD";
  EXPECT_EQ(PieceAt(pieces, 1)->text, placeholder + placeholder);
  EXPECT_EQ(PieceAt(pieces, 3)->text, placeholder);
  EXPECT_EQ(PieceAt(pieces, 4)->text, L" ");
  EXPECT_EQ(PieceAt(pieces, 5)->text, placeholder);
  EXPECT_EQ(PieceAt(pieces, 6)->text, placeholder);
  EXPECT_EQ(PieceAt(pieces, 80)->text, placeholder);
  EXPECT_EQ(pieces.back().column + pieces.back().width, 81);
  EXPECT_EQ(PieceAt(DrawRow(model, 1, true, true), 1)->text, L"??");
}

// A row drawn again after a change: the pieces the change may reach are
// drawn anew (a piece depends on its own bytes and on the byte after it,
// and a pair broken or made pairs the bytes after it anew), the others are
// kept, and the row is the whole row's drawing.
TEST_F(ScreenDrawingTest, UpdateRowDrawsOnlyWhatAChangeReaches) {
  struct Case {
    const char* name;
    int column;  // of the text on row 1 before the change
    const char* before;
    int change_column;
    const char* change;  // printed in change_color; empty: the line below
    int change_color;
    int first_drawn;  // the first column drawn anew
    size_t drawn;     // the pieces drawn anew
  };
  const Case cases[] = {
      {"one byte", 34, "zo-06801.jra", 34, "u", kWhite, 33, 2},
      {"a word's colour", 34, "TORVIK ->PAT", 34, "TORVIK", kMagenta, 33, 7},
      {"a pair's second byte", 10, "\x93\x8C\x8B\x9E", 11, "\x90", kWhite, 10, 1},
      {"a byte that begins a pair now", 10, "ABCD", 10, "\x93", kWhite, 9, 2},
      {"a pair broken, the bytes after it paired anew", 10, "\x93\x8C\x8B\x9E\x93\x73", 10, "X",
       kWhite, 9, 5},
      {"a line under blanks", 10, "", 0, "", kRed, 10, 11},
      {"the last column", 75, "ABCDE", 80, "Z", kWhite, 79, 2},
      {"a row not drawn before", 1, nullptr, 1, "abc", kWhite, 1, 80},
  };
  for (const Case& c : cases) {
    ScreenModel model;
    std::vector<DrawnPiece> before;
    if (c.before != nullptr) {
      model.MoveCursor(1, c.column);
      model.PrintText(c.before, false);
      before = DrawRow(model, 1, true);
    }
    model.MarkDrawn();
    if (*c.change != '\0') {
      model.SetColor(c.change_color);
      model.MoveCursor(1, c.change_column);
      model.PrintText(c.change, false);
    } else {
      model.DrawLine(80, 8, 159, 8, c.change_color, false);  // columns 11-20
    }
    ASSERT_TRUE(model.RowChanged(1)) << c.name;
    std::vector<DrawnPiece> drawn;
    const RowUpdate update = UpdateRow(model, 1, model.FirstChangedColumn(1),
                                       model.LastChangedColumn(1), true, false, before, &drawn);
    ASSERT_FALSE(drawn.empty()) << c.name;
    EXPECT_EQ(drawn.front().column, c.first_drawn) << c.name;
    EXPECT_EQ(drawn.size(), c.drawn) << c.name;
    // The pieces drawn anew take the columns of those they replace.
    const int end_drawn = drawn.back().column + drawn.back().width;
    if (!before.empty()) {
      EXPECT_EQ(before[update.before_from].column, c.first_drawn) << c.name;
      const int end = update.before_to < before.size() ? before[update.before_to].column : 81;
      EXPECT_EQ(end_drawn, end) << c.name;
    }
    std::vector<DrawnPiece> now = before;
    ApplyRowUpdate(update, &drawn, &now);
    EXPECT_EQ(now, DrawRow(model, 1, true)) << c.name;
  }
}

// Which pieces of a row go to a terminal that shows the row as before:
// each a letter of one column, written as the row's text ("AB.D" puts "."
// where the terminal has something else).
TEST(PiecesToPutTest, NewPiecesShortGapsAndWhatFits) {
  auto row = [](const std::wstring& text) {
    std::vector<DrawnPiece> pieces;
    for (size_t i = 0; i < text.size(); ++i) {
      pieces.push_back({static_cast<int>(i) + 1, 1, std::wstring(1, text[i]), {7, false, false}});
    }
    return pieces;
  };
  struct Case {
    const char* name;
    std::wstring before;
    std::wstring now;
    int width;
    int bridge;
    std::wstring put;
  };
  const Case cases[] = {
      {"nothing new", L"abcdef", L"abcdef", 80, 4, L""},
      {"one new", L"abcdef", L"abXdef", 80, 4, L"X"},
      {"a short gap put again", L"abcdefgh", L"aXcdeYgh", 80, 4, L"XcdeY"},
      {"a long gap skipped", L"abcdefgh", L"Xbcdefgh", 80, 4, L"X"},
      {"a gap longer than the bridge", L"abcdefgh", L"XbcdeYgh", 80, 3, L"XY"},
      {"no bridge", L"abcdef", L"XbYdef", 80, 0, L"XY"},
      {"a blank terminal", L"", L"abc", 80, 4, L"abc"},
      {"only what fits", L"", L"abcdef", 4, 4, L"abcd"},
  };
  for (const Case& c : cases) {
    const std::vector<DrawnPiece> before = row(c.before);
    const std::vector<DrawnPiece> now = row(c.now);
    std::wstring put;
    for (const DrawnPiece* piece : PiecesToPut(before, now, c.width, c.bridge)) {
      put += piece->text;
    }
    EXPECT_EQ(put, c.put) << c.name;
  }
}

}  // namespace
}  // namespace torvik2pat
