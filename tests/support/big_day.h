// A race day far larger than the sample day, for runs that must still be
// busy when something happens to them.
#ifndef TORVIK2PAT_TESTS_SUPPORT_BIG_DAY_H_
#define TORVIK2PAT_TESTS_SUPPORT_BIG_DAY_H_

#include <filesystem>
#include <string>

namespace torvik2pat {

// The races of the odds file at `sample_day` 24 times over, each time with
// its own day byte (byte 10 of the race header lines: "0" to "9", "A" to
// "N"), so that each target file has a name of its own (1728 for the
// sample day of the examples). Lines end in CR LF; no end mark.
std::string BigDay(const std::filesystem::path& sample_day);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_BIG_DAY_H_
