#include "files/target_name_set.h"

#include <charconv>

#include "files/target_file.h"
#include "files/target_kind.h"

namespace torvik2pat {
namespace {

// A packed name: the prefix (bit 0: "zo-" or "uo-"), the course code (bits
// 1-4: 0 none, else "01"-"10"), the day (bits 5-13: 0 none, else its byte +
// 1) and the race number (bits 14-30, offset by kRaceOffset).
constexpr int kRaceOffset = 1 << 16;
constexpr int kRaceLimit = 1 << 17;
constexpr int kCourseCodes = 10;
constexpr int kDays = 257;
// Packed names of race numbers from 0 to this less one are bits.
constexpr int kBitRaces = 128;
constexpr size_t kBits = 2 * (kCourseCodes + 1) * kDays * kBitRaces;
constexpr std::string_view kEnd = kTargetNameEnd;
constexpr std::string_view kBracketWinPlacePrefix = TargetPrefix(TargetKind::kBracketWinPlace);
constexpr std::string_view kQuinellaPrefix = TargetPrefix(TargetKind::kQuinella);
static_assert(kBracketWinPlacePrefix.size() == kQuinellaPrefix.size());

// The race number a text of RaceNumberText stands for, when it is small.
std::optional<int> RaceOf(std::string_view text) {
  int race = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, race);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  if (race < -kRaceOffset || race >= kRaceLimit - kRaceOffset) return std::nullopt;
  return race;
}

// The bit of a packed name, when it has one.
std::optional<size_t> BitOf(std::uint32_t packed) {
  const int race = static_cast<int>((packed >> 14) & 0x1FFFF) - kRaceOffset;
  if (race < 0 || race >= kBitRaces) return std::nullopt;
  const size_t place = (packed & 1) * (kCourseCodes + 1) + ((packed >> 1) & 0xF);
  return (place * kDays + ((packed >> 5) & 0x1FF)) * kBitRaces + static_cast<size_t>(race);
}

}  // namespace

std::string UnpackTargetName(std::uint32_t packed) {
  std::string name;
  name.reserve(24);
  name += packed & 1 ? kQuinellaPrefix : kBracketWinPlacePrefix;
  if (const int code = static_cast<int>((packed >> 1) & 0xF); code != 0) {
    name += static_cast<char>('0' + code / 10);
    name += static_cast<char>('0' + code % 10);
  }
  const int day = static_cast<int>((packed >> 5) & 0x1FF);
  if (day != 0) name += static_cast<char>(day - 1);
  const int race = static_cast<int>((packed >> 14) & 0x1FFFF) - kRaceOffset;
  name += RaceNumberText(static_cast<float>(race));
  name += kEnd;
  return name;
}

std::optional<std::uint32_t> PackTargetName(std::string_view name) {
  std::uint32_t kind = 0;
  if (name.starts_with(kQuinellaPrefix)) {
    kind = 1;
  } else if (!name.starts_with(kBracketWinPlacePrefix)) {
    return std::nullopt;
  }
  if (!name.ends_with(kEnd) || name.size() < kBracketWinPlacePrefix.size() + kEnd.size()) {
    return std::nullopt;
  }
  const std::string_view middle = name.substr(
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
      // The course code and the day byte come back as they are; the race
      // number only from the text RaceNumberText writes for it.
      const std::string_view race_text = middle.substr(at + day_bytes);
      const std::optional<int> race = RaceOf(race_text);
      if (!race || RaceNumberText(static_cast<float>(*race)) != race_text) continue;
      const int day =
          day_bytes == 0 ? 0 : static_cast<int>(static_cast<unsigned char>(middle[at])) + 1;
      const std::uint32_t packed = kind | static_cast<std::uint32_t>(code) << 1 |
                                   static_cast<std::uint32_t>(day) << 5 |
                                   static_cast<std::uint32_t>(*race + kRaceOffset) << 14;
      return packed;
    }
  }
  return std::nullopt;
}

bool TargetNameSet::Add(std::string_view name) {
  if (std::optional<std::uint32_t> packed = PackTargetName(name)) return AddPacked(*packed);
  return whole_.emplace(name).second;
}

bool TargetNameSet::AddPacked(std::uint32_t packed) {
  if (std::optional<size_t> bit = BitOf(packed)) {
    if (bits_.empty()) bits_.resize(kBits);
    if (bits_[*bit]) return false;
    bits_[*bit] = true;
    return true;
  }
  return packed_.insert(packed).second;
}

bool TargetNameSet::Contains(std::string_view name) const {
  if (std::optional<std::uint32_t> packed = PackTargetName(name)) {
    if (std::optional<size_t> bit = BitOf(*packed)) return !bits_.empty() && bits_[*bit];
    return packed_.contains(*packed);
  }
  return whole_.contains(std::string(name));
}

}  // namespace torvik2pat
