// A strict reader of one JSON text for the tests: anything that is not JSON
// by the grammar (a trailing comma, a leading zero, a raw control byte in a
// string, bytes after the value) gives nothing. Objects keep their keys in
// order; numbers keep their text.
#ifndef TORVIK2PAT_TESTS_SUPPORT_JSON_VALUE_H_
#define TORVIK2PAT_TESTS_SUPPORT_JSON_VALUE_H_

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvik2pat {

// One node of the parsed tree. `type` tells which field counts: numbers and strings share `text`,
// arrays fill `items`, objects fill `members`, and the other fields keep their defaults.
struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  std::string text;  // a number's text, or a string's UTF-8 bytes
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // Declared here and defaulted below, where the type is complete: clang
  // would otherwise make the destructor of `members` while it is not.
  JsonValue() = default;
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

  bool is_null() const { return type == Type::kNull; }
  // Converts on demand and does not look at `type`: an empty `text`, as in a null or an array,
  // gives 0.
  double number() const { return std::strtod(text.c_str(), nullptr); }
  // The member of that key; a null value when there is none.
  const JsonValue& operator[](std::string_view key) const {
    // Static, so the returned reference stays valid after the call and a chained lookup through a
    // missing key ends in null. With duplicate keys the first one is found.
    static const JsonValue kNone;
    for (const auto& [name, value] : members) {
      if (name == key) return value;
    }
    return kNone;
  }
  // An index past the end throws std::out_of_range, unlike a missing key.
  const JsonValue& operator[](size_t index) const { return items.at(index); }
  std::vector<std::string> keys() const {
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.first);
    return names;
  }
};

inline JsonValue::JsonValue(const JsonValue&) = default;
inline JsonValue::JsonValue(JsonValue&&) noexcept = default;
inline JsonValue& JsonValue::operator=(const JsonValue&) = default;
inline JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
inline JsonValue::~JsonValue() = default;

// Recursive descent over one text: Value picks a reader by the first byte, and Array and Object
// call Value again for what they hold. `at_` only moves forward; after a false the value may be
// half filled, and Parse drops it.
class JsonReader {
 public:
  static std::optional<JsonValue> Parse(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.Value(value)) return std::nullopt;
    reader.Blanks();
    // Blanks may follow the value, nothing else: "1 2" stops at the 2 and is refused.
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  // Skips blanks even when `c` is not found, so it serves between tokens, not inside a number or
  // string.
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Digits() {
    const size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > from;
  }

  bool Value(JsonValue& value) {
    Blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Object(value);
    if (c == '[') return Array(value);
    if (c == '"') {
      value.type = JsonValue::Type::kString;
      return String(value.text);
    }
    // Nothing is set here: the callers pass a fresh JsonValue, whose type is already kNull.
    if (Word("null")) return true;
    if (Word("true") || Word("false")) {
      value.type = JsonValue::Type::kBool;
      // `c` was read before Word moved `at_`, so it still tells true from false.
      value.boolean = c == 't';
      return true;
    }
    return Number(value);
  }

  bool Number(JsonValue& value) {
    const size_t from = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading zero stands alone: "012" reads as 0, and the caller then refuses the "12" left
    // over.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!Digits()) {
      return false;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!Digits()) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!Digits()) return false;
    }
    value.type = JsonValue::Type::kNumber;
    value.text = std::string(text_.substr(from, at_ - from));
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      // Unsigned, or UTF-8 bytes from 0x80 up could be negative and fail as control bytes below.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          // All four hex digits must be there before the loop, which reads without checking the
          // end.
          if (at_ + 4 > text_.size()) return false;
          unsigned int code = 0;
          for (int i = 0; i < 4; ++i) {
            const int h = Hex(text_[at_++]);
            if (h < 0) return false;
            code = code * 16 + static_cast<unsigned int>(h);
          }
          // Writes the code as one, two or three UTF-8 bytes: 00E9 becomes C3 A9, and 20AC becomes
          // E2 82 AC.
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default:
          return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  bool Array(JsonValue& value) {
    ++at_;
    value.type = JsonValue::Type::kArray;
    // Only here may the bracket close without an item: in "[1,]" the comma leads back to Value,
    // which fails on "]".
    if (Take(']')) return true;
    do {
      JsonValue item;
      if (!Value(item)) return false;
      value.items.push_back(std::move(item));
    } while (Take(','));
    return Take(']');
  }

  bool Object(JsonValue& value) {
    ++at_;
    value.type = JsonValue::Type::kObject;
    if (Take('}')) return true;
    do {
      Blanks();
      std::string key;
      // String skips its first byte unchecked, so the quote must be confirmed first, with blanks
      // already passed.
      if (at_ >= text_.size() || text_[at_] != '"' || !String(key) || !Take(':')) return false;
      JsonValue member;
      if (!Value(member)) return false;
      value.members.emplace_back(std::move(key), std::move(member));
    } while (Take(','));
    return Take('}');
  }

  // Not owned: the caller's bytes must last through Parse. The result holds copies.
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_JSON_VALUE_H_
