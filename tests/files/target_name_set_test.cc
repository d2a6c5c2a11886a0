#include "files/target_name_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// A name packs only into a code that gives it back byte for byte; the names
// the program makes (course code or none, day byte or none, the race
// number's own text) all pack.
TEST(TargetNameSetTest, APackedNameUnpacksToItself) {
  const std::vector<std::string> codes = {"", "01", "10", "11", "1", "00"};
  const std::vector<std::string> days = {"", "A", "0", "9", "-", "\x82"};
  const std::vector<std::string> races = {"00",   "01",  "5",   "05",  "10",     "99",    "100",
                                          "0100", "-3",  "-03", "-0",  "00000",  "65535", "65536",
                                          "+1",   "1e2", "127", "128", "-65536", ""};
  const std::vector<std::string> made = {"zo-0105.jra",
                                         "uo-10A100.jra",
                                         "zo-9-3.jra",
                                         "uo-01\x82"
                                         "99.jra",
                                         "zo-00.jra",
                                         "zo-65535.jra"};
  for (const std::string& made_name : made) EXPECT_TRUE(PackTargetName(made_name)) << made_name;
  int packed_names = 0;
  for (const char* prefix : {"zo-", "uo-"}) {
    for (const std::string& code : codes) {
      for (const std::string& day : days) {
        for (const std::string& race : races) {
          const std::string name = prefix + code + day + race + ".jra";
          if (std::optional<std::uint32_t> packed = PackTargetName(name)) {
            ++packed_names;
            EXPECT_EQ(UnpackTargetName(*packed), name);
          }
        }
      }
    }
  }
  EXPECT_GT(packed_names, 200);
}

}  // namespace
}  // namespace torvik2pat
