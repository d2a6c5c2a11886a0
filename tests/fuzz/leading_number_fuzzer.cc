// Fuzzes ParseLeadingNumber on arbitrary text. Every outcome must be a finite
// value other than -0.0, or error 6, and the same as the full rule's; the
// outcome must not change when blanks are put before the text or between
// its characters, nor when one-byte characters of a number are written in
// their full-width forms (or letters in the other case); and a decimal
// number must have the value that strtod gives for the same characters,
// rounded to single precision.
//
// Input: byte 0 chooses the blank put before the text and how many, byte 1
// between which characters blanks go, byte 2 which characters turn
// full-width; the rest is the text.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/leading_number_fuzzer FILE
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "fuzz/broken_invariant.h"
#include "odds/leading_number.h"

namespace torvik2pat {
namespace {

constexpr size_t kControlBytes = 3;

constexpr std::string_view kBlanks[] = {" ", "\t", "\n", "\r", "\x81\x40"};
constexpr size_t kBlankKinds = sizeof kBlanks / sizeof kBlanks[0];

struct Outcome {
  bool overflow = false;
  float value = 0;
  bool operator==(const Outcome& other) const {
    return overflow == other.overflow &&
           (overflow || (value == other.value && std::signbit(value) == std::signbit(other.value)));
  }
};

std::string Describe(const Outcome& outcome) {
  if (outcome.overflow) return "error 6";
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(outcome.value));
  return text;
}

Outcome Parse(std::string_view text, float (*parse)(std::string_view) = ParseLeadingNumber) {
  Outcome outcome;
  try {
    outcome.value = parse(text);
  } catch (const RunError& error) {
    if (error.error_number() != kOverflow) {
      Broken("an error other than 6", std::string(error.what()) + " for \"" + Escaped(text) + "\"");
    }
    outcome.overflow = true;
    return outcome;
  }
  if (!std::isfinite(outcome.value)) Broken("not a finite value", Escaped(text));
  if (outcome.value == 0 && std::signbit(outcome.value)) Broken("negative zero", Escaped(text));
  return outcome;
}

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The byte positions at which the characters of the text begin, as far as
// they can be part of a number: one-byte characters, and two-byte ones (a
// lead byte and the byte after it), up to and including the first character
// that ends the text for good (a comma, a NUL, a byte of 0x80 or more that
// does not begin a two-byte character, a lead byte as the last byte).
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  size_t at = 0;
  while (at < text.size()) {
    starts.push_back(at);
    const auto b = static_cast<unsigned char>(text[at]);
    if (b == ',' || b == '\0') return starts;
    if (b < 0x80) {
      ++at;
    } else if (IsLead(b) && at + 1 < text.size()) {
      at += 2;
    } else {
      return starts;
    }
  }
  starts.push_back(at);
  return starts;
}

// The full-width form of a one-byte character of a number, or the other
// case of a letter; empty when the character has neither.
std::string OtherForm(char c) {
  if (c >= '0' && c <= '9') return {'\x82', static_cast<char>(0x4F + (c - '0'))};
  if (c >= 'A' && c <= 'Z') {
    return (c % 2 == 0) ? std::string{'\x82', static_cast<char>(0x60 + (c - 'A'))}
                        : std::string(1, static_cast<char>(c - 'A' + 'a'));
  }
  if (c >= 'a' && c <= 'z') {
    return (c % 2 == 0) ? std::string{'\x82', static_cast<char>(0x81 + (c - 'a'))}
                        : std::string(1, static_cast<char>(c - 'a' + 'A'));
  }
  if (c == '+') return "\x81\x7B";
  if (c == '-') return "\x81\x7C";
  if (c == '.') return "\x81\x44";
  return {};
}

// The characters of the text as the rule sees them: full-width forms as
// one-byte ones, upper case, blanks left out, and '\0' for the first
// character that cannot be part of a number, which ends the stream.
std::string Normalized(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const auto b = static_cast<unsigned char>(text[at]);
    char c = '\0';
    if (b < 0x80) {
      c = static_cast<char>(b);
      ++at;
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c == ',') c = '\0';
    } else if (IsLead(b) && at + 1 < text.size()) {
      const unsigned code = (b << 8) | static_cast<unsigned char>(text[at + 1]);
      at += 2;
      if (code == 0x8140) continue;
      if (code >= 0x824F && code <= 0x8258) {
        c = static_cast<char>('0' + (code - 0x824F));
      } else if (code >= 0x8260 && code <= 0x8279) {
        c = static_cast<char>('A' + (code - 0x8260));
      } else if (code >= 0x8281 && code <= 0x829A) {
        c = static_cast<char>('A' + (code - 0x8281));
      } else if (code == 0x817B) {
        c = '+';
      } else if (code == 0x817C) {
        c = '-';
      } else if (code == 0x8144) {
        c = '.';
      }
    }
    if (c == '\0') break;
    out.push_back(c);
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a decimal number by strtod on its characters; nothing for a
// text whose first character is "&" (a number in another base).
bool ReferenceOutcome(std::string_view text, Outcome* outcome) {
  const std::string s = Normalized(text);
  size_t at = 0;
  if (at < s.size() && s[at] == '&') return false;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  std::string mantissa;
  bool digits = false;
  bool point = false;
  for (; at < s.size(); ++at) {
    if (IsDigit(s[at])) {
      digits = true;
    } else if (s[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    mantissa.push_back(s[at]);
  }
  long exponent = 0;
  if (at < s.size() && (s[at] == 'E' || s[at] == 'D')) {
    ++at;
    bool exponent_negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) exponent_negative = s[at++] == '-';
    for (; at < s.size() && IsDigit(s[at]); ++at) {
      // Far beyond anything the mantissa of a fuzz input can make up for.
      if (exponent < 100'000'000) exponent = exponent * 10 + (s[at] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  *outcome = Outcome{};
  if (!digits) return true;
  const std::string decimal = mantissa + "e" + std::to_string(exponent);
  errno = 0;
  const double value = std::strtod(decimal.c_str(), nullptr);
  const float stored = static_cast<float>(value);
  if (std::isinf(value) || std::isinf(stored)) {
    outcome->overflow = true;
  } else if (stored != 0) {
    outcome->value = negative ? -stored : stored;
  }
  return true;
}

void Check(const std::uint8_t* data, size_t size) {
  unsigned char prefix_control = 0, insert_mask = 0, wide_mask = 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (size >= kControlBytes) {
    prefix_control = data[0];
    insert_mask = data[1];
    wide_mask = data[2];
    text.remove_prefix(kControlBytes);
  }
  const Outcome outcome = Parse(text);
  // The quick reading of the common fields is the full rule's.
  if (!(Parse(text, ParseLeadingNumberByTheFullRule) == outcome)) {
    Broken("the full rule read it otherwise",
           "\"" + Escaped(text) + "\": " + Describe(outcome) + ", by the full rule " +
               Describe(Parse(text, ParseLeadingNumberByTheFullRule)));
  }

  // Blanks before the text.
  std::string prefixed;
  const int blanks = 1 + (prefix_control >> 4) % 8;
  for (int i = 0; i < blanks; ++i) prefixed += kBlanks[(prefix_control + i) % kBlankKinds];
  prefixed += text;
  if (!(Parse(prefixed) == outcome)) {
    Broken("blanks before the text changed the result",
           "\"" + Escaped(text) + "\": " + Describe(outcome) + ", with them " +
               Describe(Parse(prefixed)));
  }

  // Blanks between characters, and characters in another form.
  const std::vector<size_t> starts = CharacterStarts(text);
  std::string spaced, widened;
  size_t done = 0;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t at = starts[k];
    spaced.append(text, done, at - done);
    widened.append(text, done, at - done);
    done = at;
    if ((insert_mask >> (k % 8)) & 1) spaced += kBlanks[(k + insert_mask) % kBlankKinds];
    if (at < text.size() && ((wide_mask >> (k % 8)) & 1)) {
      const std::string other = OtherForm(text[at]);
      if (!other.empty()) {
        spaced += text[at];
        widened += other;
        done = at + 1;
      }
    }
  }
  spaced.append(text, done);
  widened.append(text, done);
  if (!(Parse(spaced) == outcome)) {
    Broken("blanks between characters changed the result",
           "\"" + Escaped(text) + "\": " + Describe(outcome) + ", \"" + Escaped(spaced) +
               "\": " + Describe(Parse(spaced)));
  }
  if (!(Parse(widened) == outcome)) {
    Broken("full-width or other-case characters changed the result",
           "\"" + Escaped(text) + "\": " + Describe(outcome) + ", \"" + Escaped(widened) +
               "\": " + Describe(Parse(widened)));
  }

  Outcome reference;
  if (ReferenceOutcome(text, &reference) && !(reference == outcome)) {
    Broken("value differs from strtod's", "\"" + Escaped(text) + "\": " + Describe(outcome) +
                                              " instead of " + Describe(reference));
  }
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torvik2pat::Check(data, size);
  return 0;
}
