/*
 * Returns a race's tables to their cleared state, provided a block reader has marked them as
 * touched, and prints a field text as its bytes.
 */
#include "odds/race_odds_tables.h"

#include <algorithm>
#include <ostream>

namespace torvik2pat {
namespace {

void ClearFrom1(auto& table) {
  for (size_t i = 1; i < table.size(); ++i) table[i] = {};
}

void ClearEntries(auto& matrix) {
  // Entries hold no pointers: a row from its slot 1 on is cleared at once.
  for (size_t a = 1; a < matrix.size(); ++a) {
    std::fill(matrix[a].begin() + 1, matrix[a].end(), OddsEntry{});
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FieldText& text) { return out << text.view(); }

void ResetRaceTables(RaceOddsTables& t) {
  if (!t.touched) return;
  t.touched = false;
  ClearFrom1(t.win_odds);
  ClearFrom1(t.parsed_win_odds);
  ClearFrom1(t.place_odds_low);
  ClearFrom1(t.parsed_place_odds_low);
  ClearFrom1(t.place_odds_high);
  ClearFrom1(t.parsed_place_odds_high);
  for (size_t h = 1; h < t.win_odds_text.size(); ++h) t.win_odds_text[h].clear();
  ClearEntries(t.quinella_matrix);
  ClearEntries(t.bracket_matrix);
  // Only the numbers are cleared: an old list text stays until a block reader copies a new entry
  // over it, so after a reset it may belong to an earlier race.
  for (size_t k = 1; k < t.bracket_list.size(); ++k) t.bracket_list[k].number = 0;
  for (size_t k = 1; k < t.quinella_list.size(); ++k) t.quinella_list[k].number = 0;
}

}  // namespace torvik2pat
