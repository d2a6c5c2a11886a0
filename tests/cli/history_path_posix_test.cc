// Where an odds history may not be: a source of the run, or a target file's
// name in the output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/history_path.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

// Sources as given, found by their exact name or in any ASCII case.
RunSources Exact(std::vector<std::string> paths) { return {std::move(paths), false, {}}; }
RunSources AnyCase(std::vector<std::string> paths) { return {std::move(paths), true, {}}; }
// Every day's odds file of a folder.
RunSources DaysOf(std::string folder) { return {{}, true, std::move(folder)}; }

// The checks run in the scratch folder over a single set of files, and the first argument of
// RefusedHistoryPath is a path that need not exist. "nowhere/nif1224.jra" is refused although
// neither its file nor its folder is there, so equal names must be enough when there is no file to
// compare.
TEST(HistoryPathTest, RefusesTheSourcesAndTheTargetFilesNames) {
  ScratchFolder scratch;  // the current folder
  fs::create_directories("in");
  fs::create_directories("out");
  scratch.WriteFile("in/nif1224.jra", "odds");
  // The symbolic link to the folder and the hard link below give the source two more names.
  // "hard.jra" shares no part of its path with "in/nif1224.jra", so its row passes only if the
  // files themselves are compared and not just their spellings.
  fs::create_directory_symlink("in", "link");
  fs::create_hard_link("in/nif1224.jra", "hard.jra");
  enum Refusal { kNone, kSource, kTarget };
  struct Case {
    std::string history;
    RunSources sources;
    std::string output;
    Refusal refusal;
  } cases[] = {
      {"in/nif1224.jra", Exact({"in/nif1224.jra"}), ".", kSource},
      {"in/../in/nif1224.jra", Exact({"a.jra", "./in/nif1224.jra"}), ".", kSource},
      {"link/nif1224.jra", Exact({"in/nif1224.jra"}), ".", kSource},
      {"hard.jra", Exact({"in/nif1224.jra"}), ".", kSource},
      {"in/NIF1224.JRA", Exact({"in/nif1224.jra"}), ".", kNone},
      {"in/NIF1224.JRA", AnyCase({"in/nif1224.jra"}), ".", kSource},
      {"nowhere/nif1224.jra", Exact({"nowhere/nif1224.jra"}), ".", kSource},
      {"in/day.sqlite", AnyCase({"in/nif1224.jra"}), "in", kNone},
      {"-", Exact({"-"}), ".", kNone},
      {"in/NIF0101.jra", DaysOf("link"), "in", kSource},
      {"in/nif01011.jra", DaysOf("in"), "in", kNone},
      {"out/zo-06511.jra", Exact({"in/nif1224.jra"}), "out", kTarget},
      {"./out/../out/uo-0511.jra", Exact({"in/nif1224.jra"}), "out/", kTarget},
      {"zo-06511.jra", Exact({"in/nif1224.jra"}), ".", kTarget},
      {"out/ZO-06511.JRA", Exact({"in/nif1224.jra"}), "out", kNone},
      {"out/zo-06511.jra", Exact({"in/nif1224.jra"}), "in", kNone},
      {"out/zo-06511.jra.sqlite", Exact({"in/nif1224.jra"}), "out", kNone},
  };
  // Some rows differ in one detail only. "in/NIF0101.jra" fits a day's name of four digits and is
  // refused though no such file exists, while "in/nif01011.jra" has five digits and is allowed.
  for (const Case& c : cases) {
    const std::optional<std::string> refused = RefusedHistoryPath(c.history, c.sources, c.output);
    switch (c.refusal) {
      case kNone:
        EXPECT_EQ(refused, std::nullopt) << c.history;
        break;
      case kSource:
        EXPECT_EQ(refused, c.history + " is an odds file that this run reads");
        break;
      case kTarget:
        // The message begins with the path as the user gave it, so "./out/../out/uo-0511.jra" is
        // expected unresolved.
        EXPECT_EQ(refused, c.history +
                               " is a target file's name in the output folder, which a "
                               "conversion may replace and --prune removes");
        break;
    }
  }
}

}  // namespace
}  // namespace torvik2pat
