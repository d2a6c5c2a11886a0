/*
 * Keeps a 32-bit code and an unchanged flag at the same index for each file of the batch, so both
 * lists grow, shrink and clear together. The set of names done outlives the batch and tells
 * whether a name was added before.
 */
#include "files/completed_names.h"

#include <optional>

namespace torvik2pat {
namespace {

// A code with this bit set is the index of a name kept whole.
constexpr std::uint32_t kWhole = std::uint32_t{1} << 31;

}  // namespace

bool CompletedNames::Add(const std::string& name) {
  bool added = false;
  if (std::optional<std::uint32_t> packed = PackTargetName(name)) {
    codes_.push_back(*packed);
    added = done_.AddPacked(*packed);
  } else {
    // A repeated name keeps its first code. The second distinct name kept whole has index 1, so
    // its code is 0x80000001.
    auto [at, new_in_batch] =
        whole_codes_.try_emplace(name, kWhole | static_cast<std::uint32_t>(whole_.size()));
    if (new_in_batch) whole_.push_back(name);
    codes_.push_back(at->second);
    added = done_.Add(name);
  }
  unchanged_.push_back(false);
  return !added;
}

std::string CompletedNames::NameAt(size_t i) const {
  const std::uint32_t code = codes_[i];
  return code & kWhole ? whole_[code & ~kWhole] : UnpackTargetName(code);
}

void CompletedNames::Truncate(size_t count) {
  if (count >= codes_.size()) return;
  codes_.resize(count);
  unchanged_.resize(count);
}

void CompletedNames::EndBatch() {
  codes_.clear();
  codes_.shrink_to_fit();
  unchanged_.clear();
  unchanged_.shrink_to_fit();
  whole_.clear();
  whole_codes_.clear();
}

}  // namespace torvik2pat
