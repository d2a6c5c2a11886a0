/*
 * Decides whether a path may serve as the odds history by comparing it with the run's sources and
 * with the target file names in the output folder. Paths are resolved to a folder and a name
 * first, so that links and relative spellings of one place compare equal. Sources are checked
 * before the output folder, so a path that is both gets the message about the source.
 */
#include "cli/history_path.h"

#include <filesystem>
#include <system_error>

#include "base/sjis.h"
#include "base/system.h"
#include "cli/translate.h"
#include "files/other_target_files.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStandardInput = "-";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// "nifMMDD.jra" in any ASCII case.
bool IsOddsFileName(std::string_view name) {
  // 3 letters, 4 digits and 4 characters of extension make 11. With the length settled first, the
  // substr calls stay in range. The digits need not form a date: "nif9999.jra" passes.
  if (name.size() != 11 || !SameIgnoringCase(name.substr(0, 3), "nif") ||
      !SameIgnoringCase(name.substr(7), ".jra")) {
    return false;
  }
  for (const char c : name.substr(3, 4)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A path with the links of its existing part followed, made absolute.
fs::path Resolved(const std::string& name) {
  const fs::path path = FileSystemPathOf(name);
  std::error_code error;
  // weakly_canonical accepts a path whose last parts do not exist, such as a history not yet
  // created. If it fails, the absolute path normalized as text is used.
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::absolute(path, error).lexically_normal() : resolved;
}

// The resolved folder of `path` and its name.
struct Place {
  fs::path folder;
  std::string name;
};

Place PlaceOf(const std::string& path) {
  const fs::path resolved = Resolved(path);
  return {resolved.parent_path(), NameOfFileSystemPath(resolved.filename())};
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  // Equal paths match even when the folder does not exist, where equivalent would only report an
  // error.
  if (a == b) return true;
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// Finds two names of one file, such as hard links, which comparing folder and name misses; false,
// without an exception, when the files cannot be compared.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(FileSystemPathOf(a), FileSystemPathOf(b), error);
}

}  // namespace

std::optional<std::string> RefusedHistoryPath(const std::string& history, const RunSources& sources,
                                              const std::string& output_folder) {
  const Place place = PlaceOf(history);
  const std::string shown = LocaleToShownText(history);
  bool is_source = false;
  for (const std::string& path : sources.paths) {
    if (path == kStandardInput) continue;
    const Place source = PlaceOf(path);
    const bool same_name =
        sources.any_case ? SameIgnoringCase(place.name, source.name) : place.name == source.name;
    is_source = is_source || (same_name && SameFolder(place.folder, source.folder)) ||
                SameFile(history, path);
  }
  if (!sources.day_folder.empty() && IsOddsFileName(place.name) &&
      SameFolder(place.folder, Resolved(sources.day_folder))) {
    is_source = true;
  }
  if (is_source) {
    // TRANSLATORS: the path given to --history.
    return FillIn(Translate("%s is an odds file that this run reads"), {shown});
  }
  if (IsTargetFileName(place.name) && SameFolder(place.folder, Resolved(output_folder))) {
    // TRANSLATORS: the path given to --history.
    return FillIn(Translate("%s is a target file's name in the output folder, which a conversion "
                            "may replace and --prune removes"),
                  {shown});
  }
  return std::nullopt;
}

}  // namespace torvik2pat
