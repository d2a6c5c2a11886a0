// The target files of a folder that a run did not write: the files of older
// days, or of races a newer download no longer holds. Only names this
// program makes are taken, so no other file of the folder is ever counted or
// removed.
#ifndef TORVIK2PAT_FILES_OTHER_TARGET_FILES_H_
#define TORVIK2PAT_FILES_OTHER_TARGET_FILES_H_

#include <string>
#include <string_view>
#include <vector>

#include "files/target_name_set.h"

namespace torvik2pat {

class FileSystem;

// Whether MakeTargetFileName can make `name`: "zo-" or "uo-", a course code
// ("01" to "10") or none, a day byte (no "/", "\" or control byte) or none,
// the race number as RaceNumberText writes it ("05", "12", "100", "-3"), and
// ".jra". Hidden files, temporary names and upper-case names are not.
bool IsTargetFileName(std::string_view name);

// The entries of the folder of `files` that IsTargetFileName takes and that
// are not among `names_done` (the names the run wrote, and those it left
// alone as unchanged), in byte order; folders of such names are left out.
// Raises RunError naming `folder` (the path the user gave for it) when the
// folder cannot be listed.
std::vector<std::string> FindOtherTargetFiles(FileSystem& files, const std::string& folder,
                                              const TargetNameSet& names_done);
// The same with the names done as a list.
std::vector<std::string> FindOtherTargetFiles(FileSystem& files, const std::string& folder,
                                              const std::vector<std::string>& names_done);

// Of `names` (as FindOtherTargetFiles found them), those that hold another
// day's odds: a file whose header's date is none of `dates` (each
// "yyyy-mm-dd", the dates a run writes into its headers), or whose header
// cannot be read (shorter than its date and odds mark, no odds mark, a
// failing open or read). A file of one of `dates` stays, whichever race it
// is of: a download that lists fewer races never takes away the files of
// the races it left out. In the order of `names`.
std::vector<std::string> OtherDayTargetFiles(FileSystem& files,
                                             const std::vector<std::string>& names,
                                             const std::vector<std::string>& dates);

// Removes the files `names` (as FindOtherTargetFiles found them) from the
// folder of `files`, then makes the removals durable. A name already gone
// counts as removed. Raises RunError naming the file that cannot be removed
// (70 when it may not be); the files before it are gone, those after it
// stay.
void RemoveTargetFiles(FileSystem& files, const std::vector<std::string>& names);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_OTHER_TARGET_FILES_H_
