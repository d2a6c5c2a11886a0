#include "files/completed_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik2pat {
namespace {

// Every name comes back as it went in, packed or whole; a name added again
// is told, in the batch and after it, and has the code of its first file.
TEST(CompletedNamesTest, NamesComeBackAndRepeatsAreTold) {
  const std::vector<std::string> names = {
      "zo-06511.jra",
      "uo-06511.jra",
      "zo-10Z99.jra",
      "zo-0605.jra",
      "uo-511.jra",
      "zo-11.jra",
      "zo-06\x82"
      "01.jra",
      "zo-065100.jra",
      "zo-065200.jra",
      "zo-065-3.jra",
      "uo-065123456.jra",
      "zo-0651234567890.jra",
      "zo-0650007.jra",
      "plain name",
      "zo-06511.JRA",
      "uo-.jra",
  };
  CompletedNames completed;
  for (const std::string& name : names) EXPECT_FALSE(completed.Add(name)) << name;
  ASSERT_EQ(completed.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(completed.NameAt(i), names[i]);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(completed.CodeAt(i), completed.CodeAt(j)) << names[i];
  }
  EXPECT_TRUE(completed.Add("zo-06511.jra"));
  EXPECT_TRUE(completed.Add("plain name"));
  EXPECT_TRUE(completed.Add("uo-065123456.jra"));
  EXPECT_EQ(completed.CodeAt(names.size()), completed.CodeAt(0));
  EXPECT_EQ(completed.CodeAt(names.size() + 1), completed.CodeAt(13));
  EXPECT_EQ(completed.NameAt(names.size() + 1), "plain name");

  completed.set_unchanged(1);
  EXPECT_TRUE(completed.unchanged(1));
  EXPECT_FALSE(completed.unchanged(0));
  completed.Truncate(2);
  EXPECT_EQ(completed.size(), 2u);
  completed.EndBatch();
  EXPECT_EQ(completed.size(), 0u);
  // Known after the batch, whatever their form.
  for (const std::string& name : names) EXPECT_TRUE(completed.Add(name)) << name;
  EXPECT_FALSE(completed.Add("zo-06512.jra"));
  EXPECT_EQ(completed.NameAt(names.size()), "zo-06512.jra");
}

}  // namespace
}  // namespace torvik2pat
