// A number's text as every JSON of the program writes it (the board's, the
// moves that watch hands its --exec command).
#include "base/json_string.h"

#include <gtest/gtest.h>

#include <string>

namespace torvik2pat {
namespace {

TEST(JsonNumberTest, AsTheTextShowsItWhereJsonTakesThatElseItsValue) {
  struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"8.0", "8.0"},  {"1.2E+05", "1.2E+05"}, {"-3", "-3"},
      {"12", "12"},    {"0.5", "0.5"},         {"+5", "5"},
      {"05", "5"},     {".5", "0.5"},          {"12.", "12"},
      {"", "null"},    {"inf", "null"},        {"nan", "null"},
      {"abc", "null"}, {"1,2", "null"},        {" 12", "null"},
  };
  for (const auto& c : cases) {
    std::string json = "[";
    AppendJsonNumber(c.text, &json);
    EXPECT_EQ(json, std::string("[") + c.json) << c.text;
  }
}

}  // namespace
}  // namespace torvik2pat
