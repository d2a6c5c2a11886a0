// One race's odds on their way from the source file to the target files.
#ifndef TORVIK2PAT_ODDS_RACE_ODDS_TABLES_H_
#define TORVIK2PAT_ODDS_RACE_ODDS_TABLES_H_

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string_view>

namespace torvik2pat {

inline constexpr int kHorses = 18;
inline constexpr int kBrackets = 8;
inline constexpr int kBracketPairs = 36;
inline constexpr int kHorsePairs = 153;

// The two numbers of a pair: brackets or horses, the first at most the
// second.
struct OddsPair {
  int first = 0;
  int second = 0;
};

// The order of the two lists, shared by the block readers that lay the
// matrices out as lists and by anything that reads the lists back from a
// target file. Entry n (from 1) of the bracket list is pair n of 1-1, 1-2,
// ..., 1-8, 2-2, ..., 8-8; entry n of the quinella list is pair n of 1-2,
// 1-3, ..., 1-18, 2-3, ..., 17-18.
constexpr OddsPair BracketPairOfEntry(int n) {
  for (int first = 1, left = n;; left -= kBrackets + 1 - first, ++first) {
    if (left <= kBrackets + 1 - first) return {first, first + left - 1};
  }
}
constexpr OddsPair QuinellaPairOfEntry(int n) {
  for (int first = 1, left = n;; left -= kHorses - first, ++first) {
    if (left <= kHorses - first) return {first, first + left};
  }
}

// Both orders worked out once, for the loops that run through a whole
// list: kBracketPairOf[n] is BracketPairOfEntry(n), kQuinellaPairOf[n] is
// QuinellaPairOfEntry(n) (slot 0 unused).
inline constexpr std::array<OddsPair, kBracketPairs + 1> kBracketPairOf = [] {
  std::array<OddsPair, kBracketPairs + 1> pairs{};
  for (int n = 1; n <= kBracketPairs; ++n) pairs[static_cast<size_t>(n)] = BracketPairOfEntry(n);
  return pairs;
}();
inline constexpr std::array<OddsPair, kHorsePairs + 1> kQuinellaPairOf = [] {
  std::array<OddsPair, kHorsePairs + 1> pairs{};
  for (int n = 1; n <= kHorsePairs; ++n) pairs[static_cast<size_t>(n)] = QuinellaPairOfEntry(n);
  return pairs;
}();

// The bytes of an odds field as cut from a source line, held in place: a
// field is at most kCapacity bytes wide, so setting or copying one never
// allocates. A longer text keeps its first kCapacity bytes (no field is
// that long).
class FieldText {
 public:
  static constexpr size_t kCapacity = 6;

  FieldText() = default;
  template <typename Text>
  requires std::convertible_to<const Text&, std::string_view> FieldText(
      const Text& text) {  // NOLINT: a text reads as its bytes
    const std::string_view view(text);
    size_ = static_cast<unsigned char>(view.size() < kCapacity ? view.size() : kCapacity);
    if (size_ == kCapacity) {
      std::memcpy(bytes_, view.data(), kCapacity);
    } else {
      for (size_t i = 0; i < size_; ++i) bytes_[i] = view[i];
    }
  }

  std::string_view view() const { return {bytes_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }

  bool operator==(std::string_view other) const { return view() == other; }

 private:
  char bytes_[kCapacity] = {};
  unsigned char size_ = 0;
};

std::ostream& operator<<(std::ostream& out, const FieldText& text);

// The odds of one pair: the number read from its field and the field's bytes
// as cut (the text tells a scratched pair).
struct OddsEntry {
  float number = 0;
  FieldText text;
};

// Fixed-size tables, indexed from 1 like horse, bracket, pair and list
// numbers; slot 0 is never used.
struct RaceOddsTables {
  std::array<float, kHorses + 1> parsed_win_odds{};
  std::array<float, kHorses + 1> parsed_place_odds_low{};
  std::array<float, kHorses + 1> parsed_place_odds_high{};
  std::array<float, kHorses + 1> win_odds{};
  std::array<float, kHorses + 1> place_odds_low{};
  std::array<float, kHorses + 1> place_odds_high{};
  std::array<FieldText, kHorses + 1> win_odds_text;
  // Entry (a, b) with 1 <= a <= b <= 8.
  std::array<std::array<OddsEntry, kBrackets + 1>, kBrackets + 1> bracket_matrix;
  // Entry (i, j) with 1 <= i < j <= 18.
  std::array<std::array<OddsEntry, kHorses + 1>, kHorses + 1> quinella_matrix;
  // Entry n holds the pair BracketPairOfEntry(n).
  std::array<OddsEntry, kBracketPairs + 1> bracket_list;
  // Entry n holds the pair QuinellaPairOfEntry(n).
  std::array<OddsEntry, kHorsePairs + 1> quinella_list;
  float runner_count = 0;
  // Set by a block reader when it starts writing into the tables; the reset
  // has nothing to do while it is false.
  bool touched = false;
};

// Clears every number of the tables to 0 and every matrix text and win text
// to empty. Left as they are: slot 0, the texts of both lists (each reader
// rewrites its whole list) and the runner count (each block sets it anew).
// Runs after every line of the source file; costs nothing after a line that
// touched no table.
void ResetRaceTables(RaceOddsTables& tables);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_RACE_ODDS_TABLES_H_
