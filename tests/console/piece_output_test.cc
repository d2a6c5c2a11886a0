/*
 * Checks the exact bytes written to put pieces of a row on an xterm-256color terminal. Put appends
 * a piece to a byte string, adding a cursor address or style changes only where the previous piece
 * did not leave them right, and End returns the style to normal. Make depends on the terminal
 * description loaded by setupterm, and Put on the current locale, so the fixture sets up both
 * first.
 */
#include "console/piece_output.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace torvik2pat {
namespace {

// The terminal description of xterm-256color, as the pieces' bytes come
// from it.
class PieceOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    null_ = ::open("/dev/null", O_WRONLY);
    // Given a status pointer, setupterm returns an error; with a null one it would end the
    // program.
    int status = 0;
    if (setupterm("xterm-256color", null_, &status) != OK) GTEST_SKIP() << "no xterm-256color";
  }
  // This also runs after a skip in SetUp, hence the checks. The global cur_term is cleared so that
  // the next test cannot delete it again.
  void TearDown() override {
    if (cur_term != nullptr) del_curterm(cur_term);
    cur_term = nullptr;
    if (null_ >= 0) ::close(null_);
    std::setlocale(LC_ALL, "C");
  }

  int null_ = -1;
};

// Row and column count from 0 here, but the piece's own column and the terminal's address count
// from 1: 4 and 10 go with piece column 11 and "\x1b[5;11H".
struct Placed {
  int row;
  int column;
  DrawnPiece piece;
};

// Colour numbers have red and blue the other way round from the terminal's: 6 is written as 33 and
// 3 as 36.
constexpr CellStyle kYellow{6, false, false};
constexpr CellStyle kCyanReverse{3, true, false};

// Colours and added attributes are written as changes, but taking an attribute off needs a reset
// and the whole style again. A wide piece at column 28 ends at 30, so the next piece there needs
// no address.
TEST_F(PieceOutputTest, EachRunAddressedOnceAndEachStyleSetOnce) {
  struct Case {
    const char* name;
    bool use_color;
    std::vector<Placed> pieces;
    std::string bytes;
  };
  const Case cases[] = {
      {"a run of one style",
       true,
       {{4, 10, {11, 1, L"A", kYellow}}, {4, 11, {12, 1, L"B", kYellow}}},
       "\x1b[5;11H\x1b(B\x1b[m\x1b[39;49m\x1b[33m\x1b[40mAB\x1b(B\x1b[m\x1b[39;49m"},
      {"a wide character, then a new style where it ends",
       true,
       {{9, 28, {29, 2, L"東", kYellow}}, {9, 30, {31, 1, L"R", kCyanReverse}}},
       "\x1b[10;29H\x1b(B\x1b[m\x1b[39;49m\x1b[33m\x1b[40m\xe6\x9d\xb1"
       "\x1b[36m\x1b[7mR\x1b(B\x1b[m\x1b[39;49m"},
      {"an attribute taken off: the style set in full",
       true,
       {{0, 0, {1, 1, L"R", kCyanReverse}}, {0, 1, {2, 1, L"Y", kYellow}}},
       "\x1b[1;1H\x1b(B\x1b[m\x1b[39;49m\x1b[36m\x1b[40m\x1b[7mR"
       "\x1b(B\x1b[m\x1b[39;49m\x1b[33m\x1b[40mY\x1b(B\x1b[m\x1b[39;49m"},
      {"only the colour changed",
       true,
       {{0, 0, {1, 1, L"Y", kYellow}},
        {0, 1, {2, 1, L"M", {5, false, false}}},
        {0, 2, {3, 1, L"B", {5, false, true}}}},
       "\x1b[1;1H\x1b(B\x1b[m\x1b[39;49m\x1b[33m\x1b[40mY\x1b[35mM\x1b[5mB"
       "\x1b(B\x1b[m\x1b[39;49m"},
      {"a gap, then another row",
       true,
       {{11, 33, {34, 1, L"z", kYellow}},
        {11, 36, {37, 1, L"-", kYellow}},
        {12, 0, {1, 1, L" ", kYellow}}},
       "\x1b[12;34H\x1b(B\x1b[m\x1b[39;49m\x1b[33m\x1b[40mz\x1b[12;37H-\x1b[13;1H "
       "\x1b(B\x1b[m\x1b[39;49m"},
      {"without colours",
       false,
       {{0, 0, {1, 1, L"E", {-1, true, true}}}},
       "\x1b[1;1H\x1b(B\x1b[m\x1b[7m\x1b[5mE\x1b(B\x1b[m"},
      {"without colours, an attribute added and one taken off",
       false,
       {{0, 0, {1, 1, L"B", {-1, false, true}}},
        {0, 1, {2, 1, L"R", {-1, true, true}}},
        {0, 2, {3, 1, L" ", {-1, true, false}}}},
       "\x1b[1;1H\x1b(B\x1b[m\x1b[5mB\x1b[7mR\x1b(B\x1b[m\x1b[7m \x1b(B\x1b[m"},
  };
  for (const Case& c : cases) {
    // A new output for each case starts with no known cursor place or style.
    std::unique_ptr<PieceOutput> output = PieceOutput::Make(c.use_color);
    ASSERT_NE(output, nullptr) << c.name;
    std::string bytes;
    for (const Placed& placed : c.pieces) {
      EXPECT_TRUE(output->Put(placed.row, placed.column, placed.piece, 25, 80, &bytes)) << c.name;
    }
    output->End(&bytes);
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
}

TEST_F(PieceOutputTest, RefusesTheBottomRightCellAndTextTheLocaleCannotWrite) {
  std::unique_ptr<PieceOutput> output = PieceOutput::Make(true);
  ASSERT_NE(output, nullptr);
  std::string bytes;
  // A terminal with automatic margins may scroll after its last cell.
  EXPECT_FALSE(output->Put(24, 79, {80, 1, L"x", kYellow}, 25, 80, &bytes));
  // Two columns from 78 reach the last cell, 79, while the narrow piece below stops short of it.
  EXPECT_FALSE(output->Put(24, 78, {79, 2, L"東", kYellow}, 25, 80, &bytes));
  EXPECT_TRUE(output->Put(24, 78, {79, 1, L"x", kYellow}, 25, 80, &bytes));
  bytes.clear();
  std::setlocale(LC_ALL, "C");
  EXPECT_FALSE(output->Put(0, 0, {1, 2, L"東", kYellow}, 25, 80, &bytes));
  // A refused piece must leave no address or style behind, so the bytes were emptied before this
  // call.
  EXPECT_EQ(bytes, "");
}

}  // namespace
}  // namespace torvik2pat
