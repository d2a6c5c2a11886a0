#include "files/target_name_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik2pat {
namespace {

// Exact for names of every form: those that are bits, other packed names and
// names kept whole; a name differing in one byte from one added is not in.
TEST(TargetNameSetTest, HoldsExactlyTheNamesAdded) {
  const std::vector<std::string> added = {
      "zo-06511.jra",   "uo-06511.jra",  "zo-10Z99.jra", "zo-0605.jra",
      "uo-511.jra",     "zo-065100.jra", "zo-065-3.jra", "uo-065123456.jra",
      "zo-0650007.jra", "plain name",    "zo-06511.JRA", "uo-.jra",
  };
  const std::vector<std::string> not_added = {
      "zo-06512.jra", "zo-06411.jra",  "zo-07511.jra", "uo-10Z99.jra",     "zo-0606.jra",
      "uo-512.jra",   "zo-065101.jra", "zo-065-4.jra", "uo-065123457.jra", "zo-065007.jra",
      "plain name ",  "zo-06511.Jra",  "zo-.jra",
  };
  TargetNameSet names;
  for (const std::string& name : added) EXPECT_TRUE(names.Add(name)) << name;
  for (const std::string& name : added) {
    EXPECT_TRUE(names.Contains(name)) << name;
    EXPECT_FALSE(names.Add(name)) << name;
  }
  for (const std::string& name : not_added) EXPECT_FALSE(names.Contains(name)) << name;
  // A code of PackTargetName is the same name.
  EXPECT_FALSE(names.AddPacked(*PackTargetName("zo-06511.jra")));
  EXPECT_TRUE(names.AddPacked(*PackTargetName("uo-065200.jra")));
  EXPECT_TRUE(names.Contains("uo-065200.jra"));
}

}  // namespace
}  // namespace torvik2pat
