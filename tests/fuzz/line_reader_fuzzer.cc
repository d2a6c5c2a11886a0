// Fuzzes the line rules of SourceReader on arbitrary bytes, handed out by an
// input in pieces of chosen sizes, once through an input that can go back to
// its start and once through one that cannot (a pipe). The lines read must
// be those of the simple splitter below, and reading past the last line must
// raise error 62; no other error may come out.
//
// Input: byte 0 says before which lines AtEnd is asked (bit k for line k
// modulo 8), bytes 1-4 are the sizes of the pieces in turn, the rest is the
// source.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/line_reader_fuzzer FILE
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "fuzz/broken_invariant.h"
#include "odds/source_reader.h"
#include "support/piece_input.h"

namespace torvik2pat {
namespace {

constexpr size_t kControlBytes = 5;

// The size of a piece from its control byte: small pieces mostly, so that
// line ends and NULs fall on piece edges, a few large ones, and one size for
// "whatever the reader asks for".
size_t PieceSize(unsigned char b) {
  if (b == 0xFF) return SIZE_MAX;
  if (b < 0xC0) return size_t{b} + 1;
  return size_t{b - 0xBFu} * 512;
}

// The lines of a source, straight from the line rules, all in memory.
std::vector<std::string> ReferenceLines(std::string_view raw) {
  std::string s;
  for (char c : raw) {
    if (c == '\x1A') break;
    if (c != '\0') s.push_back(c);
  }
  std::vector<std::string> lines;
  size_t start = 0;
  if (s.find('\r') == std::string::npos) {
    while (start < s.size()) {
      const size_t lf = s.find('\n', start);
      if (lf == std::string::npos) {
        lines.push_back(s.substr(start));
        break;
      }
      lines.push_back(s.substr(start, lf - start));
      start = lf + 1;
    }
    return lines;
  }
  while (start < s.size()) {
    size_t end = std::string::npos;
    for (size_t i = start; i < s.size(); ++i) {
      if (s[i] == '\r' && !(i > start && s[i - 1] == '\n')) {
        end = i;
        break;
      }
    }
    if (end == std::string::npos) {
      lines.push_back(s.substr(start));
      break;
    }
    lines.push_back(s.substr(start, end - start));
    start = end + 1;
    if (start < s.size() && s[start] == '\n') ++start;
  }
  return lines;
}

void ExpectPastEnd(SourceReader& reader, int lines) {
  try {
    reader.ReadLine();
  } catch (const RunError& error) {
    if (error.error_number() != kInputPastEnd) {
      Broken("reading past the end raised an error other than 62", error.what());
    }
    if (error.file() != reader.name()) Broken("error 62 does not name the source");
    if (reader.line_number() != lines) Broken("error 62 moved the line number");
    return;
  }
  Broken("reading past the end gave a line");
}

void CheckReader(std::string_view source, const std::vector<size_t>& pieces, bool can_rewind,
                 unsigned char ask_mask, const std::vector<std::string>& expected) {
  SourceReader reader(std::make_unique<PieceInput>(std::string(source), pieces, can_rewind),
                      "nif1224.jra");
  const int count = static_cast<int>(expected.size());
  try {
    for (int i = 0; i < count; ++i) {
      if ((ask_mask >> (i % 8)) & 1) {
        if (reader.AtEnd()) Broken("AtEnd before the last line", std::to_string(i + 1));
      }
      const std::string line = reader.ReadLine();
      if (line != expected[static_cast<size_t>(i)]) {
        Broken(can_rewind ? "line differs (rewinding input)" : "line differs (pipe)",
               std::to_string(i + 1) + ": \"" + Escaped(line) + "\" instead of \"" +
                   Escaped(expected[static_cast<size_t>(i)]) + "\"");
      }
      if (reader.line_number() != i + 1) Broken("line number out of step");
    }
    if ((ask_mask & 1) != 0 && !reader.AtEnd()) Broken("not AtEnd after the last line");
    ExpectPastEnd(reader, count);
    if (!reader.AtEnd()) Broken("not AtEnd after error 62");
    ExpectPastEnd(reader, count);
  } catch (const RunError& error) {
    Broken("unexpected error while reading lines", error.what());
  } catch (const std::exception& error) {
    Broken("an exception other than RunError", error.what());
  }
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using torvik2pat::kControlBytes;
  unsigned char ask_mask = 0xFF;
  std::vector<size_t> pieces = {SIZE_MAX};
  std::string_view source(reinterpret_cast<const char*>(data), size);
  if (size >= kControlBytes) {
    ask_mask = data[0];
    pieces.clear();
    for (size_t i = 1; i < kControlBytes; ++i) pieces.push_back(torvik2pat::PieceSize(data[i]));
    source.remove_prefix(kControlBytes);
  }
  const std::vector<std::string> expected = torvik2pat::ReferenceLines(source);
  torvik2pat::CheckReader(source, pieces, /*can_rewind=*/true, ask_mask, expected);
  torvik2pat::CheckReader(source, pieces, /*can_rewind=*/false, ask_mask, expected);
  return 0;
}
