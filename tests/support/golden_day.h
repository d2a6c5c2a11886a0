// The sample day of the examples and the target files expected of it, made
// independently of the program (scripts/make_sample_day.py writes both).
#ifndef TORVIK2PAT_TESTS_SUPPORT_GOLDEN_DAY_H_
#define TORVIK2PAT_TESTS_SUPPORT_GOLDEN_DAY_H_

#include <filesystem>
#include <map>
#include <string>

namespace torvik2pat {

// examples/nif1224.jra: 36 races.
std::filesystem::path SampleDayPath();
// tests/golden/sample_day/: what the sample day converts into for
// 24 December 2024.
std::filesystem::path GoldenDayFolder();
// Every file of GoldenDayFolder (72), by name.
std::map<std::string, std::string> GoldenDayFiles();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_GOLDEN_DAY_H_
