// Fuzzes what the command line prints: the lines of `convert` (race lines,
// summaries, warnings and errors, text and JSON) for any source, and those
// of `show` (text and JSON) for any target file under any name. Whatever
// the bytes, no byte of them reaches the output raw when it could drive a
// terminal: the output is UTF-8 (the locale's encoding here) without a
// control character other than the line end (nothing below 0x20, no 0x7F,
// nothing from U+0080 to U+009F), and every line of JSON output is one
// JSON value.
//
// Input: byte 0 chooses: 0 the bytes from 1 on as the source "s.jra" of
// `convert`, printed as text and as JSON (with --prune, beside an older
// target file); 1 the bytes from 1 on as "zo-1.jra" for `show`, 2 as
// "uo-1.jra"; 3 the bytes from 1 to the first 0x00 as a path, the rest as
// the bytes of the file of that path, for `show` and as the source of
// `convert`.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/printed_lines_fuzzer FILE
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "cli/convert_command.h"
#include "cli/show_json.h"
#include "cli/show_text.h"
#include "files/target_decoder.h"
#include "fuzz/broken_invariant.h"
#include "support/json_value.h"
#include "support/memory_file_system.h"

namespace torvik2pat {
namespace {

// A FILE* that gathers what is written to it.
class Capture {
 public:
  Capture() : stream_(::open_memstream(&buffer_, &size_)) {
    if (stream_ == nullptr) Broken("open_memstream failed");
  }
  ~Capture() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(buffer_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::FILE* stream() { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

// UTF-8 by its strict grammar, with no control character but '\n'.
void CheckShown(std::string_view text, std::string_view what) {
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F)
        Broken(what, "a raw control byte: " + Escaped(text));
      ++at;
      continue;
    }
    size_t length = 0;
    unsigned int value = 0;
    unsigned int least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, value = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, value = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, value = c & 0x07, least = 0x10000;
    } else {
      Broken(what, "not UTF-8: " + Escaped(text));
    }
    if (at + length > text.size()) Broken(what, "a cut UTF-8 sequence: " + Escaped(text));
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) Broken(what, "not UTF-8: " + Escaped(text));
      value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      Broken(what, "not UTF-8: " + Escaped(text));
    }
    if (value <= 0x9F) Broken(what, "a raw C1 control: " + Escaped(text));
    at += length;
  }
}

void CheckJsonLines(std::string_view text, std::string_view what) {
  CheckShown(text, what);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) Broken(what, "a JSON line without its line end");
    if (!JsonReader::Parse(text.substr(0, end))) {
      Broken(what, "not JSON: " + Escaped(text.substr(0, end)));
    }
    text.remove_prefix(end + 1);
  }
}

void Convert(const std::string& path, std::string_view source, bool json) {
  MemoryFileSystem sources;
  sources.files[path] = std::string(source);
  MemoryFileSystem targets;
  targets.files["zo-05101.jra"] = "older";
  ConvertOptions options;
  options.sources = {path, path};
  options.json = json;
  options.prune = true;
  FixedClock clock("2024-12-24");
  Capture out;
  Capture err;
  ConvertSources(options, sources, targets, nullptr, clock, out.stream(), err.stream());
  if (json) {
    CheckJsonLines(out.Text(), "convert --json stdout");
  } else {
    CheckShown(out.Text(), "convert stdout");
  }
  CheckShown(err.Text(), "convert stderr");
}

void Show(const std::string& path, std::string_view bytes) {
  const DecodedTargetFile file = DecodeTargetFile(path, bytes, bytes.size());
  std::string text;
  AppendShowText(path, file, ShowLabels::Translated(), &text);
  CheckShown(text, "show");
  std::string json;
  AppendShowJson(path, file, &json);
  CheckJsonLines(json + "\n", "show --json");
  std::string undecoded;
  const DecodeProblem unreadable{0, "file", ProblemKind::kUnreadable, "Permission denied", {}, {}};
  AppendShowJsonOfUndecoded(path, std::nullopt, unreadable, &undecoded);
  CheckJsonLines(undecoded + "\n", "show --json, unreadable");
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) torvik2pat::Broken("no C.UTF-8 locale");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      torvik2pat::Convert("s.jra", rest, false);
      torvik2pat::Convert("s.jra", rest, true);
      break;
    case 1:
      torvik2pat::Show("zo-1.jra", rest);
      break;
    case 2:
      torvik2pat::Show("uo-1.jra", rest);
      break;
    case 3: {
      const size_t end = rest.find('\0');
      const std::string path(rest.substr(0, end));
      const std::string_view bytes = end == std::string_view::npos ? "" : rest.substr(end + 1);
      torvik2pat::Show(path, bytes);
      if (!path.empty()) torvik2pat::Convert(path, bytes, end % 2 == 0);
      break;
    }
  }
  return 0;
}
