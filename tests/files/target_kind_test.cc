/*
 * Checks what a target file's name tells: the kind from its prefix, and the race id from the text
 * between the prefix and ".jra".
 */
#include "files/target_kind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace torvik2pat {
namespace {

TEST(TargetKindTest, PrefixAndWord) {
  EXPECT_EQ(TargetPrefix(TargetKind::kBracketWinPlace), "zo-");
  EXPECT_EQ(TargetWord(TargetKind::kBracketWinPlace), "zo");
  EXPECT_EQ(TargetPrefix(TargetKind::kQuinella), "uo-");
  EXPECT_EQ(TargetWord(TargetKind::kQuinella), "uo");
}

TEST(TargetKindTest, KindOfName) {
  struct Case {
    std::string_view path;
    std::optional<TargetKind> kind;
  };
  // Only the last path component counts, so "zo-dir/odds" is judged by "odds". The hyphen is
  // needed, but nothing has to follow it.
  const Case cases[] = {
      {"zo-06811.jra", TargetKind::kBracketWinPlace},
      {"a/b/ZO-06811.JRA", TargetKind::kBracketWinPlace},
      {"uo-06811.jra", TargetKind::kQuinella},
      {"Uo-1", TargetKind::kQuinella},
      {"zo-", TargetKind::kBracketWinPlace},
      {"zo-dir/odds", std::nullopt},
      {"zoo.jra", std::nullopt},
      {"zo", std::nullopt},
      {"xzo-1.jra", std::nullopt},
      {"nif1224.jra", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetKindOfName(c.path), c.kind) << c.path;
}

// Stricter than the kind: "zo-" alone has a kind, but an id needs ".jra" and at least one
// character before it.
TEST(RaceIdOfNameTest, ThePartBetweenPrefixAndSuffix) {
  struct Case {
    const char* name;
    const char* id;
  } cases[] = {
      {"zo-06511.jra", "06511"}, {"uo-06511.jra", "06511"}, {"out/zo-06511.jra", "06511"},
      {"ZO-06511.JRA", "06511"}, {"zo-0511.jra", "0511"},   {"nif1224.jra", nullptr},
      {"xo-06511.jra", nullptr}, {"zo-.jra", nullptr},      {"zo-06511.txt", nullptr},
      {"zo-06511", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> id = RaceIdOfName(c.name);
    // A null pointer stands for no id. It needs its own branch, since comparing a std::string with
    // a null const char* is undefined.
    if (c.id == nullptr) {
      EXPECT_FALSE(id.has_value()) << c.name;
    } else {
      EXPECT_EQ(id, c.id) << c.name;
    }
  }
}

}  // namespace
}  // namespace torvik2pat
