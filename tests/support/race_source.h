// Small odds sources for the tests of the conversion: races built line by
// line as the source format lays them out, a recording watcher, and a
// conversion into a folder in memory.
#ifndef TORVIK2PAT_TESTS_SUPPORT_RACE_SOURCE_H_
#define TORVIK2PAT_TESTS_SUPPORT_RACE_SOURCE_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/texts.h"
#include "convert/convert.h"
#include "convert/events.h"
#include "files/target_folder.h"
#include "odds/source_reader.h"
#include "support/memory_file_system.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace race_source {

// "  -１-": the line before a bracket and win/place block.
inline std::string MarkerLine() { return "  " + std::string(kBlockMarker); }

// "   １番   ２番": the line that ends a block when a quinella block follows.
inline std::string OpenerLine() {
  return "   " + std::string(kQuinellaOpener) + "   \x82\x51\x94\xD4";  // ２番
}

// "  09:10現在": the line that ends a block without a quinella block.
inline std::string CurrentLine() { return "  09:10" + std::string(kCurrentMarker); }

inline std::string EndLine() { return std::string(78, '='); }

// Line `row` (1-10) of a bracket and win/place block for `runners` runners:
// the four bracket fields, and on rows 1-9 the horse numbers (left horse
// `row`, right horse `row` + 9, each only when it runs) with their odds.
inline std::string BracketBlockLine(int row, int runners) {
  std::string line(78, ' ');
  for (int column = 1; column <= 4; ++column) {
    PutField(line, 3 + 8 * (column - 1), FormatValue("%5.1f", 10 * row + column + 0.5));
  }
  if (row <= 9) {
    const int left = row;
    const int right = row + 9;
    if (left <= runners) {
      PutField(line, 36, FormatValue("%2.0f", left));
      PutField(line, 38, FormatValue("%5.1f", left + 0.5));
      PutField(line, 44, FormatValue("%5.1f", 1.5));
      PutField(line, 51, FormatValue("%5.1f", 2.5));
    }
    if (right <= runners) {
      PutField(line, 58, FormatValue("%2.0f", right));
      PutField(line, 61, FormatValue("%5.1f", right + 0.5));
      PutField(line, 67, FormatValue("%5.1f", 3.5));
      PutField(line, 74, FormatValue("%5.1f", 4.5));
    }
  }
  return line;
}

// Row `row` of a quinella block: a value at each of the eight field
// positions (bytes 4, 14, ..., 74).
inline std::string QuinellaRow(int row) {
  std::string line(80, ' ');
  for (int column = 1; column <= 8; ++column) {
    PutField(line, 4 + 10 * (column - 1), FormatValue("%6.1f", 100 * row + column + 0.5));
  }
  return line;
}

struct RaceOptions {
  int runners = 8;
  bool quinella = true;
  // Lines of the bracket and win/place block before the line that ends it.
  int bracket_lines = 10;
  // Rows of the quinella block.
  int quinella_rows = 24;
  // The last block ends with the line that ends it ("現在" or "==="); else
  // at the source's end.
  bool end_line = true;
};

// The blocks of one race: marker line, bracket and win/place block, and a
// quinella block when options.quinella.
inline std::vector<std::string> BlockLines(const RaceOptions& options = {}) {
  std::vector<std::string> lines = {MarkerLine()};
  for (int row = 1; row <= options.bracket_lines; ++row) {
    lines.push_back(BracketBlockLine(row, options.runners));
  }
  if (options.bracket_lines < 10) return lines;  // cut off by the source's end
  if (!options.quinella) {
    if (options.end_line) lines.push_back(CurrentLine());
    return lines;
  }
  lines.push_back(OpenerLine());
  for (int row = 1; row <= options.quinella_rows; ++row) lines.push_back(QuinellaRow(row));
  if (options.end_line) lines.push_back(EndLine());
  return lines;
}

// The lines of one race: its header line and its blocks.
inline std::vector<std::string> RaceLines(const RaceHeaderFields& header,
                                          const RaceOptions& options = {}) {
  std::vector<std::string> lines = BlockLines(options);
  lines.insert(lines.begin(), MakeRaceHeaderLine(header));
  return lines;
}

// The race of the given race number at 中山, meeting 5, day 8.
inline RaceHeaderFields NakayamaRace(const std::string& race_number) {
  RaceHeaderFields fields;
  fields.race_number = race_number;
  fields.race_name = "TEST STAKES";
  fields.race_class = "OPEN";
  return fields;
}

// Lines joined as a DOS text file holds them: each ends in CR LF.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The lines of several parts, one after the other.
inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& part : parts)
    lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Every step of a conversion as a line of text, and the warnings whole.
class RecordingEvents : public ConversionEvents {
 public:
  void RaceFound(const RaceHeader& header) override {
    steps.push_back("race " + std::to_string(static_cast<int>(header.race_number)));
  }
  void QuinellaBlockStarted() override { steps.push_back("quinella block"); }
  void TargetOpening(TargetKind kind, const std::string& name) override {
    steps.push_back("opening " + Kind(kind) + " " + name);
  }
  void TargetOpened(TargetKind kind, const std::string& name) override {
    steps.push_back("opened " + Kind(kind) + " " + name);
  }
  void TargetCompleted(TargetKind kind, const std::string& name) override {
    steps.push_back("completed " + Kind(kind) + " " + name);
  }
  void WarningFound(const Warning& warning) override {
    steps.push_back("warning");
    warnings.push_back(warning);
  }

  std::vector<std::string> steps;
  std::vector<Warning> warnings;

 private:
  static std::string Kind(TargetKind kind) {
    return kind == TargetKind::kBracketWinPlace ? "[zo]" : "[uo]";
  }
};

// A conversion into a folder in memory, dated 2024-12-24.
class ConversionTest : public testing::Test {
 protected:
  ConversionSummary Convert(const std::string& bytes, const std::string& name = "nif1224.jra") {
    SourceReader source = SourceReader::FromBytes(bytes, name);
    return ConvertSource(source, targets_, clock_, events_);
  }
  // The error the conversion raises; nothing when it raises none.
  std::optional<RunError> ConvertError(const std::string& bytes,
                                       const std::string& name = "nif1224.jra") {
    try {
      Convert(bytes, name);
    } catch (const RunError& error) {
      return error;
    }
    return std::nullopt;
  }
  // Names in the folder that the conversion must never leave: temporary
  // files (hidden, starting with ".").
  std::vector<std::string> HiddenFiles() const {
    std::vector<std::string> hidden;
    for (const auto& [name, bytes] : files_.files) {
      if (name.starts_with(".")) hidden.push_back(name);
    }
    return hidden;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_.files) names.push_back(name);
    return names;
  }

  MemoryFileSystem files_;
  TargetFolder targets_{files_};
  FixedClock clock_{"2024-12-24"};
  RecordingEvents events_;
};

}  // namespace race_source
}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_RACE_SOURCE_H_
