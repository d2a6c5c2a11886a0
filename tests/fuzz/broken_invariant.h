// What every fuzz target does when an invariant it checks does not hold: one
// line on stderr saying which, then an abort, so that libFuzzer keeps the
// input as a crash.
#ifndef TORVIK2PAT_TESTS_FUZZ_BROKEN_INVARIANT_H_
#define TORVIK2PAT_TESTS_FUZZ_BROKEN_INVARIANT_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace torvik2pat {

// Bytes of a source or a target file as a C string escape, for the one line.
inline std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void Broken(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "broken invariant: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
               detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_FUZZ_BROKEN_INVARIANT_H_
