/*
 * Classifies target files from the name alone, without opening them. Both lookups use just the
 * part after the last separator, and RaceIdOfName starts from TargetKindOfName, so a name with no
 * known prefix has no race id.
 */
#include "files/target_kind.h"

#include "base/file_system.h"

namespace torvik2pat {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `prefix` must be in lower case already: only `text` is folded.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<TargetKind> TargetKindOfName(std::string_view path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  const std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
  for (const TargetKindFacts& facts : kTargetKinds) {
    if (StartsWithIgnoringCase(name, facts.prefix)) return facts.kind;
  }
  return std::nullopt;
}

std::optional<std::string> RaceIdOfName(std::string_view path) {
  const std::optional<TargetKind> kind = TargetKindOfName(path);
  if (!kind) return std::nullopt;
  const size_t slash = path.find_last_of(kPathSeparators);
  std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
  name.remove_prefix(TargetPrefix(*kind).size());
  // Refuses an empty id too: "zo-.jra" leaves ".jra", 4 characters and not more than 4. The check
  // also keeps the subtraction below from wrapping.
  if (name.size() <= kTargetNameEnd.size()) return std::nullopt;
  const std::string_view end = name.substr(name.size() - kTargetNameEnd.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (AsciiLower(end[i]) != kTargetNameEnd[i]) return std::nullopt;
  }
  name.remove_suffix(kTargetNameEnd.size());
  return std::string(name);
}

}  // namespace torvik2pat
