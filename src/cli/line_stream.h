// The lines a command prints on stdout and stderr, gathered into few writes.
#ifndef TORVIK2PAT_CLI_LINE_STREAM_H_
#define TORVIK2PAT_CLI_LINE_STREAM_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command_texts.h"

namespace torvik2pat {

// Lines on one stream: each written at once to a terminal; to anything else
// gathered into writes of kBlock bytes, so that a day of ten thousand races
// and as many warnings costs a few hundred writes, and a reader of the lines
// still gets them while the scan goes on. Whatever is gathered goes out at
// Flush and with the object.
class LineStream {
 public:
  explicit LineStream(std::FILE* stream);
  LineStream(const LineStream&) = delete;
  LineStream& operator=(const LineStream&) = delete;
  ~LineStream() { Flush(); }

  void Print(std::string_view line) {
    gathered_ += line;
    gathered_ += '\n';
    if (terminal_ || gathered_.size() >= kBlock) Flush();
  }
  // Whether each line goes out at once.
  bool terminal() const { return terminal_; }
  // Writes out the lines gathered. After a write that failed, lines are
  // dropped.
  void Flush();
  // The errno of the first write that failed; 0 while none did.
  int error() const { return error_; }

 private:
  static constexpr size_t kBlock = 4096;

  std::FILE* stream_;
  bool terminal_;
  std::string gathered_;
  int error_ = 0;
};

// What the lines of one run go to.
struct Printer {
  Printer(std::FILE* out_stream, std::FILE* err_stream) : out(out_stream), err(err_stream) {}
  // Flushes both; a failure of stdout is said on stderr, once.
  void FlushBoth();
  // False once a write to stdout failed.
  bool out_whole() const { return out.error() == 0; }

  LineStream out;
  LineStream err;
  // The words of the lines.
  LineTexts texts;
  // Whether the failure of stdout was said.
  bool out_error_said = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_LINE_STREAM_H_
