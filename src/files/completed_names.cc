#include "files/completed_names.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "files/target_file.h"
#include "files/target_kind.h"

namespace torvik2pat {
namespace {

// A packed name, bit 31 clear: the prefix (bit 0: "zo-" or "uo-"), the
// course code (bits 1-4: 0 none, else "01"-"10"), the day (bits 5-13: 0
// none, else its byte + 1) and the race number (bits 14-30, offset by
// kRaceOffset). A code with bit 31 set is the index of a name kept whole.
constexpr std::uint32_t kWhole = std::uint32_t{1} << 31;
constexpr int kRaceOffset = 1 << 16;
constexpr int kRaceLimit = 1 << 17;
constexpr int kCourseCodes = 10;
constexpr int kDays = 257;
// Packed names of race numbers from 0 to this are marked in a bitmap.
constexpr int kBitRaces = 128;
constexpr std::string_view kEnd = kTargetNameEnd;
constexpr std::string_view kBracketWinPlacePrefix = TargetPrefix(TargetKind::kBracketWinPlace);
constexpr std::string_view kQuinellaPrefix = TargetPrefix(TargetKind::kQuinella);
static_assert(kBracketWinPlacePrefix.size() == kQuinellaPrefix.size());

std::string CodeText(int code) {
  return code == 0 ? "" : std::string(code < 10 ? "0" : "") + std::to_string(code);
}

std::string Unpack(std::uint32_t code) {
  std::string name(code & 1 ? kQuinellaPrefix : kBracketWinPlacePrefix);
  name += CodeText(static_cast<int>((code >> 1) & 0xF));
  const int day = static_cast<int>((code >> 5) & 0x1FF);
  if (day != 0) name += static_cast<char>(day - 1);
  const int race = static_cast<int>((code >> 14) & 0x1FFFF) - kRaceOffset;
  name += RaceNumberText(static_cast<float>(race));
  name += kEnd;
  return name;
}

// The race number a text of RaceNumberText stands for, when it is small.
std::optional<int> RaceOf(std::string_view text) {
  int race = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, race);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  if (race < -kRaceOffset || race >= kRaceLimit - kRaceOffset) return std::nullopt;
  return race;
}

// The packed form of `name`, when it has one that unpacks to it exactly.
std::optional<std::uint32_t> Pack(const std::string& name) {
  std::uint32_t kind = 0;
  if (name.starts_with(kQuinellaPrefix)) {
    kind = 1;
  } else if (!name.starts_with(kBracketWinPlacePrefix)) {
    return std::nullopt;
  }
  if (!name.ends_with(kEnd) || name.size() < kBracketWinPlacePrefix.size() + kEnd.size()) {
    return std::nullopt;
  }
  const std::string_view middle = std::string_view(name).substr(
      kBracketWinPlacePrefix.size(), name.size() - kBracketWinPlacePrefix.size() - kEnd.size());
  for (int course : {-1, 0}) {
    size_t at = 0;
    int code = 0;
    if (course < 0) {
      if (middle.size() < 2 || !RaceOf(middle.substr(0, 2))) continue;
      code = *RaceOf(middle.substr(0, 2));
      if (code < 1 || code > kCourseCodes) continue;
      at = 2;
    }
    for (size_t day_bytes : {size_t{1}, size_t{0}}) {
      if (at + day_bytes > middle.size()) continue;
      const std::optional<int> race = RaceOf(middle.substr(at + day_bytes));
      if (!race) continue;
      const int day =
          day_bytes == 0 ? 0 : static_cast<int>(static_cast<unsigned char>(middle[at])) + 1;
      const std::uint32_t packed = kind | static_cast<std::uint32_t>(code) << 1 |
                                   static_cast<std::uint32_t>(day) << 5 |
                                   static_cast<std::uint32_t>(*race + kRaceOffset) << 14;
      if (Unpack(packed) == name) return packed;
    }
  }
  return std::nullopt;
}

// The bit of a packed name in the bitmap, when it has one.
std::optional<size_t> BitOf(std::uint32_t packed) {
  const int race = static_cast<int>((packed >> 14) & 0x1FFFF) - kRaceOffset;
  if (race < 0 || race >= kBitRaces) return std::nullopt;
  const size_t place = (packed & 1) * (kCourseCodes + 1) + ((packed >> 1) & 0xF);
  return (place * kDays + ((packed >> 5) & 0x1FF)) * kBitRaces + static_cast<size_t>(race);
}

}  // namespace

bool CompletedNames::Add(const std::string& name) {
  bool before = false;
  if (std::optional<std::uint32_t> packed = Pack(name)) {
    codes_.push_back(*packed);
    if (std::optional<size_t> bit = BitOf(*packed)) {
      if (done_bits_.empty()) done_bits_.resize(2 * (kCourseCodes + 1) * kDays * kBitRaces);
      before = done_bits_[*bit];
      done_bits_[*bit] = true;
    } else {
      before = !done_codes_.insert(*packed).second;
    }
  } else {
    auto [at, added] =
        whole_codes_.try_emplace(name, kWhole | static_cast<std::uint32_t>(whole_.size()));
    if (added) whole_.push_back(name);
    codes_.push_back(at->second);
    before = !done_whole_.insert(name).second;
  }
  unchanged_.push_back(false);
  return before;
}

std::string CompletedNames::NameAt(size_t i) const {
  const std::uint32_t code = codes_[i];
  return code & kWhole ? whole_[code & ~kWhole] : Unpack(code);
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
