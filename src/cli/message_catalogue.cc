/*
 * Reads a .mo file from memory into a hash map and looks translations up in it. Load learns the
 * byte order from the magic number, then walks two parallel tables of (length, offset) entries
 * through MoReader, which checks bounds on every read. The lookups return pointers into the map or
 * the caller's own text, so a result from the map must not be used after the next successful Load
 * or the catalogue's end.
 */
#include "cli/message_catalogue.h"

#include <cstdint>
#include <utility>

namespace torvik2pat {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kSwappedMagic = 0xDE120495;

class MoReader {
 public:
  explicit MoReader(std::string_view bytes) : bytes_(bytes) {}

  bool Word(size_t at, std::uint32_t* value) const {
    // The second test catches an `at` so large that adding 4 wraps round to a small number.
    if (at + 4 > bytes_.size() || at + 4 < at) return false;
    const auto byte = [&](size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i]));
    };
    *value = swapped_ ? (byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3))
                      : (byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0));
    return true;
  }

  // The text a table entry (length, offset) at `at` names.
  bool Text(size_t at, std::string_view* text) const {
    std::uint32_t length = 0;
    std::uint32_t offset = 0;
    if (!Word(at, &length) || !Word(at + 4, &offset)) return false;
    // The offset is checked first, so the subtraction cannot go below zero, and no sum of offset
    // and length can overflow.
    if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
    *text = bytes_.substr(offset, length);
    return true;
  }

  void set_swapped(bool swapped) { swapped_ = swapped; }

 private:
  std::string_view bytes_;
  bool swapped_ = false;
};

}  // namespace

bool MessageCatalogue::Load(std::string_view bytes) {
  MoReader reader(bytes);
  std::uint32_t magic = 0;
  if (!reader.Word(0, &magic)) return false;
  if (magic == kSwappedMagic) {
    reader.set_swapped(true);
  } else if (magic != kMagic) {
    return false;
  }
  std::uint32_t count = 0;
  std::uint32_t originals = 0;
  std::uint32_t translated = 0;
  if (!reader.Word(8, &count) || !reader.Word(12, &originals) || !reader.Word(16, &translated)) {
    return false;
  }
  // Filled apart from translations_, so a bad entry halfway leaves the earlier catalogue in place.
  std::unordered_map<std::string, std::string> table;
  bool one_form = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view original;
    std::string_view translation;
    if (!reader.Text(originals + 8 * size_t{i}, &original) ||
        !reader.Text(translated + 8 * size_t{i}, &translation)) {
      return false;
    }
    // A plural text is its singular and plural apart by a NUL; it is found
    // by its singular.
    const std::string_view key = original.substr(0, original.find('\0'));
    // The entry with an empty original is the catalogue's header, which holds the plural rule and
    // is not stored as a text.
    if (key.empty()) {
      one_form = translation.find("nplurals=1;") != std::string_view::npos;
      continue;
    }
    table.emplace(std::string(key), std::string(translation));
  }
  translations_ = std::move(table);
  one_form_ = one_form;
  return true;
}

const char* MessageCatalogue::Translate(const char* english) const {
  const auto found = translations_.find(english);
  // An empty translation counts as none.
  return found == translations_.end() || found->second.empty() ? english : found->second.c_str();
}

const char* MessageCatalogue::TranslatePlural(const char* singular, const char* plural,
                                              unsigned long count) const {
  const auto found = translations_.find(singular);
  const size_t form = one_form_ ? 0 : (count == 1 ? 0 : 1);
  if (found == translations_.end()) return count == 1 ? singular : plural;
  const std::string& forms = found->second;
  size_t start = 0;
  // Skips one NUL for each form passed over: in "a\0b" a count of 5 gives form 1, start 2 and "b".
  // With too few forms the English text is returned.
  for (size_t i = 0; i < form; ++i) {
    const size_t nul = forms.find('\0', start);
    if (nul == std::string::npos) return count == 1 ? singular : plural;
    start = nul + 1;
  }
  if (start >= forms.size() || forms[start] == '\0') return count == 1 ? singular : plural;
  return forms.c_str() + start;
}

}  // namespace torvik2pat
