// The two kinds of target file, each with the prefix of its names and the
// word that names the kind.
#ifndef TORVIK2PAT_FILES_TARGET_KIND_H_
#define TORVIK2PAT_FILES_TARGET_KIND_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

enum class TargetKind {
  kBracketWinPlace,  // bracket quinella, win and place odds
  kQuinella,         // quinella odds
};

struct TargetKindFacts {
  TargetKind kind;
  std::string_view prefix;  // of its file names
  std::string_view word;    // the kind in one word
};

inline constexpr TargetKindFacts kTargetKinds[] = {
    {TargetKind::kBracketWinPlace, "zo-", "zo"},
    {TargetKind::kQuinella, "uo-", "uo"},
};

constexpr const TargetKindFacts& FactsOf(TargetKind kind) {
  return kind == TargetKind::kBracketWinPlace ? kTargetKinds[0] : kTargetKinds[1];
}

// "zo-" or "uo-".
constexpr std::string_view TargetPrefix(TargetKind kind) { return FactsOf(kind).prefix; }

// "zo" or "uo".
constexpr std::string_view TargetWord(TargetKind kind) { return FactsOf(kind).word; }

// How every target file name ends.
inline constexpr std::string_view kTargetNameEnd = ".jra";

// The kind a file name tells by its prefix, in either case, after the last
// "/"; nothing for any other name.
std::optional<TargetKind> TargetKindOfName(std::string_view path);

// The race id of a target file name: what stands between its prefix and its
// ending (either case of both), after the last "/": "06511" of
// "zo-06511.jra"; nothing for any other name.
std::optional<std::string> RaceIdOfName(std::string_view path);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_KIND_H_
