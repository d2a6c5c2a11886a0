/*
 * Builds both paths from the TORVIK2PAT_SOURCE_DIR macro and reads the golden folder into a map
 * sorted by bare file name, so the order in which the directory is listed does not matter.
 */
#include "support/golden_day.h"

#include "support/scratch_folder.h"

namespace torvik2pat {

std::filesystem::path SampleDayPath() {
  return std::filesystem::path(TORVIK2PAT_SOURCE_DIR) / "examples" / "nif1224.jra";
}

std::filesystem::path GoldenDayFolder() {
  return std::filesystem::path(TORVIK2PAT_SOURCE_DIR) / "tests" / "golden" / "sample_day";
}

std::map<std::string, std::string> GoldenDayFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(GoldenDayFolder())) {
    files[entry.path().filename().string()] = ReadWholeFile(entry.path());
  }
  return files;
}

}  // namespace torvik2pat
