/*
 * Finds leftover target files in a folder and removes them. A name is matched by taking off its
 * prefix and ending, then reading the middle as an optional course code, an optional day byte and
 * a race number. The search lists the folder, drops names that do not match, names already done
 * and folders, and sorts the rest for the caller to hand to the removal.
 */
#include "files/other_target_files.h"

#include <algorithm>
#include <cerrno>

#include "base/error.h"
#include "base/file_system.h"
#include "files/target_file.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kCourseCodes[] = {"01", "02", "03", "04", "05",
                                             "06", "07", "08", "09", "10"};

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// RaceNumberText's forms: "0" and a digit; two digits or more without a
// leading zero; "-" and digits without a leading zero.
bool IsRaceNumberText(std::string_view text) {
  if (text.size() == 2 && text[0] == '0') return AllDigits(text);
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  // The size test comes first, so digits[0] is not read for a lone "-". It also refuses "5", whose
  // form is "05".
  return digits.size() >= (negative ? 1u : 2u) && digits[0] != '0' && AllDigits(digits);
}

bool IsDayByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F && c != '/' && c != '\\';
}

// A day byte or none, then the race number text.
bool IsDayAndRace(std::string_view text) {
  // Text that is a race number by itself needs no day: "105" passes here, while "005" passes below
  // as day "0" and race "05".
  if (IsRaceNumberText(text)) return true;
  return !text.empty() && IsDayByte(text[0]) && IsRaceNumberText(text.substr(1));
}

// Course code, day and race number text, as MakeTargetFileName joins them;
// the code and the day may be empty.
bool IsNameMiddle(std::string_view middle) {
  for (std::string_view code : kCourseCodes) {
    if (middle.starts_with(code) && IsDayAndRace(middle.substr(code.size()))) return true;
  }
  // The whole middle is tried too, since a race number can look like a code: "05" leaves nothing
  // after code "05", yet is a race number.
  return IsDayAndRace(middle);
}

}  // namespace

bool IsTargetFileName(std::string_view name) {
  for (const TargetKindFacts& kind : kTargetKinds) {
    const size_t prefix = kind.prefix.size();
    if (name.starts_with(kind.prefix) && name.ends_with(kTargetNameEnd) &&
        name.size() >= prefix + kTargetNameEnd.size()) {
      return IsNameMiddle(name.substr(prefix, name.size() - prefix - kTargetNameEnd.size()));
    }
  }
  return false;
}

std::vector<std::string> FindOtherTargetFiles(FileSystem& files, const std::string& folder,
                                              const TargetNameSet& names_done) {
  std::vector<std::string> names;
  if (const int err = files.ListFolder(&names); err != 0) RaiseSystemError(err, folder);
  std::vector<std::string> others;
  for (std::string& name : names) {
    if (!IsTargetFileName(name) || names_done.Contains(name)) continue;
    // EISDIR marks a folder; a name with another result, even an error, stays in the list.
    if (files.CheckReplaceable(name) == EISDIR) continue;
    others.push_back(std::move(name));
  }
  std::sort(others.begin(), others.end());
  return others;
}

std::vector<std::string> FindOtherTargetFiles(FileSystem& files, const std::string& folder,
                                              const std::vector<std::string>& names_done) {
  TargetNameSet done;
  for (const std::string& name : names_done) done.Add(name);
  return FindOtherTargetFiles(files, folder, done);
}

void RemoveTargetFiles(FileSystem& files, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const int err = files.Remove(name);
    if (err != 0 && err != ENOENT) RaiseSystemError(err, name);
  }
  // Without names nothing was removed, so there is no change to sync.
  if (names.empty()) return;
  if (const int err = files.SyncFolder(); err != 0) RaiseSystemError(err, ".");
}

}  // namespace torvik2pat
