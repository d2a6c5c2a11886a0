// The names of the files a target folder completed, kept small: a day may
// write a hundred thousand files, and memory must not grow with them. A
// target file name ("zo-06511.jra") is packed into four bytes until the
// batch ends; any other name is kept whole.
#ifndef TORVIK2PAT_FILES_COMPLETED_NAMES_H_
#define TORVIK2PAT_FILES_COMPLETED_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/target_name_set.h"

namespace torvik2pat {

class CompletedNames {
 public:
  // Adds the next completed file of the batch. Returns true when a file of
  // that name was added before, in this batch or an earlier one.
  bool Add(const std::string& name);

  // Files of the batch, in the order added.
  size_t size() const { return codes_.size(); }
  std::string NameAt(size_t i) const;
  // Equal for two files of the batch exactly when their names are equal.
  std::uint32_t CodeAt(size_t i) const { return codes_[i]; }
  bool unchanged(size_t i) const { return unchanged_[i]; }
  void set_unchanged(size_t i) { unchanged_[i] = true; }

  // Keeps the first `count` files of the batch (a failure dropped the rest).
  void Truncate(size_t count);
  // Ends the batch; the names stay known to Add.
  void EndBatch();

 private:
  std::deque<std::uint32_t> codes_;
  std::vector<bool> unchanged_;
  // The names of the batch kept whole, and their codes.
  std::vector<std::string> whole_;
  std::unordered_map<std::string, std::uint32_t> whole_codes_;
  // Every name added.
  TargetNameSet done_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_COMPLETED_NAMES_H_
