// Target file names kept small: a day may write a hundred thousand files,
// and what a run keeps of their names must not grow with them.
//
// A name MakeTargetFileName makes ("zo-06511.jra") packs into 32 bits; a set
// of such names with race numbers up to 127 is a fixed bitmap.
#ifndef TORVIK2PAT_FILES_TARGET_NAME_SET_H_
#define TORVIK2PAT_FILES_TARGET_NAME_SET_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace torvik2pat {

// The packed form of `name` (bit 31 clear), when it has one that
// UnpackTargetName turns back into exactly `name`.
std::optional<std::uint32_t> PackTargetName(std::string_view name);
// The name a code of PackTargetName stands for.
std::string UnpackTargetName(std::uint32_t packed);

// A set of names: exact for every name, a bit for a packed name of a small
// race number, a few bytes for any other packed name, the whole name for
// one that does not pack.
class TargetNameSet {
 public:
  // Adds `name`. Returns false when it was in the set already.
  bool Add(std::string_view name);
  // The same for a name of the code `packed` (from PackTargetName).
  bool AddPacked(std::uint32_t packed);
  bool Contains(std::string_view name) const;

 private:
  std::vector<bool> bits_;
  std::unordered_set<std::uint32_t> packed_;
  std::unordered_set<std::string> whole_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_TARGET_NAME_SET_H_
