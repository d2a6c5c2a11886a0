#include "cli/show_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/fields.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "cli/show_problems.h"
#include "cli/text_output.h"
#include "cli/translate.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {
namespace {

constexpr size_t kCell = 7;  // the columns of an odds cell

void AppendSpaces(size_t count, std::string* out) { out->append(count, ' '); }

// Shift-JIS or ASCII bytes right-aligned in `columns`; in these a byte is a
// column (a two-byte character takes two).
void AppendRightAligned(std::string_view bytes, size_t columns, std::string* out) {
  AppendSpaces(columns > bytes.size() ? columns - bytes.size() : 0, out);
  *out += bytes;
}

void AppendNumberRightAligned(int number, size_t columns, std::string* out) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  AppendRightAligned(std::string_view(digits, static_cast<size_t>(result.ptr - digits)), columns,
                     out);
}

// A number field in a table: its value, the scratch mark, "-" for blanks,
// "?" for bytes that are no number, nothing where the file ended.
std::string_view Cell(const DecodedNumber& number) {
  switch (number.form) {
    case DecodedNumber::Form::kNumber:
      return number.number;
    case DecodedNumber::Form::kScratch:
      return kScratchMark;
    case DecodedNumber::Form::kBlank:
      return "-";
    case DecodedNumber::Form::kBad:
      return "?";
    case DecodedNumber::Form::kMissing:
      return "";
  }
  return "";
}

// A table cell as shown: in the locale's encoding, and the columns it
// takes in the table (a byte of its Shift-JIS a column).
struct CellText {
  std::string_view shown;
  size_t columns;
};

// Cell() of a number field as shown: every form but the scratch mark is
// ASCII.
CellText ShownCell(const DecodedNumber& number, const ShowLabels& labels) {
  if (number.form == DecodedNumber::Form::kScratch) {
    return {labels.scratch_mark, kScratchMark.size()};
  }
  const std::string_view cell = Cell(number);
  return {cell, cell.size()};
}

void AppendRightAligned(CellText cell, size_t columns, std::string* out) {
  AppendSpaces(columns > cell.columns ? columns - cell.columns : 0, out);
  *out += cell.shown;
}

// Ends the line of a table that begins at `line_start` in *out, without
// its trailing blanks.
void EndLine(size_t line_start, std::string* out) {
  const size_t end = out->find_last_not_of(' ');
  out->resize(end == out->npos || end < line_start ? line_start : end + 1);
  *out += '\n';
}

// The pairs' fields by their two numbers.
using PairGrid = std::array<std::array<const DecodedNumber*, kHorses + 1>, kHorses + 1>;

PairGrid GridOf(const std::vector<DecodedPair>& pairs) {
  PairGrid grid{};
  for (const DecodedPair& pair : pairs) grid[pair.first][pair.second] = &pair.odds;
  return grid;
}

// The pairs of rows `first_row` to `last_row` and columns `first_column` to
// `last_column` as a triangle: a row per first number, a column per second
// number; a pair of a number with itself when `same_allowed`.
void AppendTriangle(const PairGrid& grid, int first_row, int last_row, int first_column,
                    int last_column, bool same_allowed, const ShowLabels& labels,
                    std::string* out) {
  AppendSpaces(4, out);
  for (int column = first_column; column <= last_column; ++column) {
    AppendNumberRightAligned(column, kCell, out);
  }
  *out += '\n';
  for (int row = first_row; row <= last_row; ++row) {
    const size_t line_start = out->size();
    AppendSpaces(2, out);
    AppendNumberRightAligned(row, 2, out);
    for (int column = first_column; column <= last_column; ++column) {
      const DecodedNumber* odds = grid[row][column];
      if (column < row || (column == row && !same_allowed) || odds == nullptr) {
        AppendSpaces(kCell, out);
      } else {
        AppendRightAligned(ShownCell(*odds, labels), kCell, out);
      }
    }
    EndLine(line_start, out);
  }
}

void AppendHorseTable(const std::vector<DecodedHorse>& horses, const ShowLabels& labels,
                      std::string* out) {
  *out += labels.horse_heading;
  for (const DecodedHorse& h : horses) {
    const size_t line_start = out->size();
    AppendSpaces(2, out);
    AppendNumberRightAligned(h.horse, 6, out);
    *out += ' ';
    if (h.scratched) {
      AppendRightAligned(CellText{labels.scratch_mark, kScratchMark.size()}, 7, out);
    } else if (h.win.form == DecodedNumber::Form::kBlank &&
               h.number.form == DecodedNumber::Form::kBlank) {
      AppendRightAligned("-", 7, out);
    } else {
      AppendRightAligned(ShownCell(h.win, labels), 7, out);
      *out += ' ';
      AppendRightAligned(ShownCell(h.place_low, labels), 6, out);
      *out += " - ";
      AppendRightAligned(ShownCell(h.place_high, labels), 6, out);
    }
    EndLine(line_start, out);
  }
}

// The start of a header line; the label is padded already.
void AppendHeaderLine(const std::string& label, std::string* out) {
  AppendSpaces(2, out);
  *out += label;
  AppendSpaces(2, out);
}

}  // namespace

ShowLabels ShowLabels::Translated() {
  ShowLabels l;
  l.bytes = Translate("bytes");
  l.current_odds = Translate("(current odds)");
  l.date = Translate("date");
  l.course = Translate("course");
  l.meeting = Translate("meeting");
  l.day = Translate("day");
  l.race = Translate("race");
  l.odds_time = Translate("odds time");
  l.race_name = Translate("race name");
  l.race_class = Translate("race class");
  l.runners = Translate("runners");
  l.bracket_quinella = Translate("bracket quinella");
  l.quinella = Translate("quinella");
  l.horse = Translate("horse");
  l.win = Translate("win");
  l.place = Translate("place");
  l.no_problems = Translate("no problems");
  l.problems = Translate("problems:");
  l.offset = Translate("offset");
  l.scratch_mark = SjisToShownText(kScratchMark);
  const std::initializer_list<std::string*> header = {&l.date,      &l.course,     &l.meeting,
                                                      &l.day,       &l.race,       &l.odds_time,
                                                      &l.race_name, &l.race_class, &l.runners};
  for (const std::string* label : header) {
    l.header_columns = std::max(l.header_columns, Columns(*label));
  }
  for (std::string* label : header) *label = PadRight(*label, l.header_columns);
  l.horse_heading =
      "  " + PadLeft(l.horse, 6) + ' ' + PadLeft(l.win, 7) + ' ' + PadLeft(l.place, 6) + '\n';
  return l;
}

void AppendShowText(const std::string& path, const DecodedTargetFile& file,
                    const ShowLabels& labels, std::string* out) {
  const DecodedHeader& h = file.header;
  *out += LocaleToShownText(path);
  *out += ": ";
  *out += TargetWord(file.kind);
  *out += ", ";
  *out += std::to_string(file.size);
  *out += ' ';
  *out += labels.bytes;
  *out += '\n';

  const auto text_line = [&](const std::string& label, std::string_view sjis) {
    AppendHeaderLine(label, out);
    *out += SjisToShownText(sjis);
    *out += '\n';
  };
  text_line(labels.date, h.date);
  text_line(labels.course, h.course);
  text_line(labels.meeting, h.meeting);
  text_line(labels.day, h.day);
  text_line(labels.race, Cell(h.race));
  AppendHeaderLine(labels.odds_time, out);
  *out += SjisToShownText(h.hour);
  *out += ':';
  *out += SjisToShownText(h.minute);
  if (h.odds_now) {
    *out += ' ';
    *out += labels.current_odds;
  }
  *out += '\n';
  text_line(labels.race_name, TrimTrailingBlanks(h.race_name));
  text_line(labels.race_class, TrimTrailingBlanks(h.race_class));
  text_line(labels.runners, Cell(file.runners));

  if (file.kind == TargetKind::kBracketWinPlace) {
    AppendSpaces(2, out);
    *out += labels.bracket_quinella;
    *out += '\n';
    AppendTriangle(GridOf(file.bracket), 1, kBrackets, 1, kBrackets, true, labels, out);
    AppendHorseTable(file.horses, labels, out);
  } else {
    // In two parts, so that no line is wider than 80 columns.
    AppendSpaces(2, out);
    *out += labels.quinella;
    *out += '\n';
    const PairGrid grid = GridOf(file.quinella);
    AppendTriangle(grid, 1, 9, 2, 10, false, labels, out);
    AppendTriangle(grid, 1, kHorses - 1, 11, kHorses, false, labels, out);
  }

  AppendSpaces(2, out);
  if (file.problems.empty()) {
    *out += labels.no_problems;
    *out += '\n';
    return;
  }
  *out += labels.problems;
  *out += ' ';
  *out += std::to_string(file.problems.size());
  *out += '\n';
  for (const DecodeProblem& problem : file.problems) {
    AppendSpaces(4, out);
    *out += labels.offset;
    *out += ' ';
    AppendNumberRightAligned(problem.offset, 4, out);
    AppendSpaces(2, out);
    *out += problem.field;
    *out += ": ";
    AppendProblemMessage(problem, Translate(ProblemPattern(problem.kind)), out);
    *out += '\n';
  }
}

}  // namespace torvik2pat
