#include "cli/show_command.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string_view>

#include "base/fields.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "cli/json_text.h"
#include "cli/text_output.h"
#include "cli/translate.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kProgram = "torvik2pat: ";

// ---- JSON ----

std::string JsonPairs(const std::vector<DecodedPair>& pairs) {
  std::string out = "[";
  for (size_t i = 0; i < pairs.size(); ++i) {
    const DecodedPair& pair = pairs[i];
    if (i > 0) out += ",";
    out += "{\"pair\":[" + std::to_string(pair.first) + "," + std::to_string(pair.second) +
           "],\"odds\":" + JsonNumber(pair.odds) +
           ",\"scratched\":" + JsonBool(pair.odds.is_scratch()) + "}";
  }
  return out + "]";
}

std::string JsonHorses(const std::vector<DecodedHorse>& horses) {
  std::string out = "[";
  for (size_t i = 0; i < horses.size(); ++i) {
    const DecodedHorse& horse = horses[i];
    if (i > 0) out += ",";
    out += "{\"horse\":" + std::to_string(horse.horse) + ",\"win\":" + JsonNumber(horse.win) +
           ",\"place_low\":" + JsonNumber(horse.place_low) +
           ",\"place_high\":" + JsonNumber(horse.place_high) +
           ",\"scratched\":" + JsonBool(horse.scratched) + "}";
  }
  return out + "]";
}

std::string JsonProblem(int offset, const std::string& field, const std::string& message) {
  return "{\"offset\":" + std::to_string(offset) + ",\"field\":" + JsonString(field) +
         ",\"message\":" + JsonString(message) + "}";
}

// ---- Text ----

// Shift-JIS or ASCII bytes right-aligned in `columns`; in these a byte is a
// column (a two-byte character takes two).
std::string RightAligned(std::string_view bytes, size_t columns) {
  return std::string(columns > bytes.size() ? columns - bytes.size() : 0, ' ') + std::string(bytes);
}

// A number field in a table: its value, the scratch mark, "-" for blanks,
// "?" for bytes that are no number, nothing where the file ended.
std::string Cell(const DecodedNumber& number) {
  switch (number.form) {
    case DecodedNumber::Form::kNumber:
      return number.number;
    case DecodedNumber::Form::kScratch:
      return std::string(kScratchMark);
    case DecodedNumber::Form::kBlank:
      return "-";
    case DecodedNumber::Form::kBad:
      return "?";
    case DecodedNumber::Form::kMissing:
      return "";
  }
  return "";
}

// The pairs in list order as a triangle: a row per first number, a column
// per second number from `low` to `high`; pairs of a number with itself when
// `same_allowed`. Each cell `cell` columns wide.
std::string Triangle(const std::vector<DecodedPair>& pairs, int low, int high, bool same_allowed,
                     size_t cell) {
  std::string out = "    ";
  const int first_column = same_allowed ? low : low + 1;
  for (int column = first_column; column <= high; ++column) {
    out += RightAligned(std::to_string(column), cell);
  }
  out += "\n";
  size_t at = 0;
  for (int row = low; row <= (same_allowed ? high : high - 1); ++row) {
    std::string line = "  " + RightAligned(std::to_string(row), 2);
    for (int column = first_column; column <= high; ++column) {
      if (column < row || (column == row && !same_allowed)) {
        line += std::string(cell, ' ');
      } else if (at < pairs.size()) {
        line += RightAligned(Cell(pairs[at++].odds), cell);
      }
    }
    out += SjisToShownText(TrimTrailingBlanks(line)) + "\n";
  }
  return out;
}

std::string HorseTable(const std::vector<DecodedHorse>& horses) {
  const std::string horse = Translate("horse");
  const std::string win = Translate("win");
  const std::string place = Translate("place");
  std::string out =
      "  " + PadLeft(horse, 6) + " " + PadLeft(win, 7) + " " + PadLeft(place, 6) + "\n";
  for (const DecodedHorse& h : horses) {
    std::string line = "  " + RightAligned(std::to_string(h.horse), 6) + " ";
    if (h.scratched) {
      line += RightAligned(kScratchMark, 7);
    } else if (h.win.form == DecodedNumber::Form::kBlank &&
               h.number.form == DecodedNumber::Form::kBlank) {
      line += RightAligned("-", 7);
    } else {
      line += RightAligned(Cell(h.win), 7) + " " + RightAligned(Cell(h.place_low), 6) + " - " +
              RightAligned(Cell(h.place_high), 6);
    }
    out += SjisToShownText(TrimTrailingBlanks(line)) + "\n";
  }
  return out;
}

}  // namespace

std::string ShowJson(const std::string& path, const DecodedTargetFile* file,
                     const std::string& unreadable) {
  std::string out = "{\"file\":" + JsonString(path);
  std::optional<TargetFileKind> kind = file ? file->kind : KindOfName(path);
  out += ",\"kind\":" + (kind ? JsonString(KindWord(*kind)) : std::string("null"));
  if (file == nullptr) {
    DecodeProblem problem{0, "file", ProblemKind::kUnreadable, unreadable, {}, {}};
    out += ",\"size\":null,\"problems\":[" +
           JsonProblem(0, "file", ProblemMessage(problem, ProblemTemplate(problem.kind))) +
           "],\"header\":null,\"runners\":null";
    if (kind == TargetFileKind::kBracketWinPlace) out += ",\"bracket\":null,\"horses\":null";
    if (kind == TargetFileKind::kQuinella) out += ",\"quinella\":null";
    return out + "}";
  }
  out += ",\"size\":" + std::to_string(file->size) + ",\"problems\":[";
  for (size_t i = 0; i < file->problems.size(); ++i) {
    const DecodeProblem& problem = file->problems[i];
    if (i > 0) out += ",";
    out += JsonProblem(problem.offset, problem.field,
                       ProblemMessage(problem, ProblemTemplate(problem.kind)));
  }
  out += "],\"header\":" + JsonHeader(file->header) + ",\"runners\":" + JsonNumber(file->runners);
  if (file->kind == TargetFileKind::kBracketWinPlace) {
    out += ",\"bracket\":" + JsonPairs(file->bracket) + ",\"horses\":" + JsonHorses(file->horses);
  } else {
    out += ",\"quinella\":" + JsonPairs(file->quinella);
  }
  return out + "}";
}

std::string ShowText(const std::string& path, const DecodedTargetFile& file) {
  const DecodedHeader& h = file.header;
  std::string out = path + ": " + std::string(KindWord(file.kind)) + ", " +
                    std::to_string(file.size) + " " + Translate("bytes") + "\n";
  const std::string time = SjisToShownText(h.hour) + ":" + SjisToShownText(h.minute) +
                           (h.odds_now ? std::string(" ") + Translate("(current odds)") : "");
  const std::pair<std::string, std::string> lines[] = {
      {Translate("date"), SjisToShownText(h.date)},
      {Translate("course"), SjisToShownText(h.course)},
      {Translate("meeting"), SjisToShownText(h.meeting)},
      {Translate("day"), SjisToShownText(h.day)},
      {Translate("race"), SjisToShownText(Cell(h.race))},
      {Translate("odds time"), time},
      {Translate("race name"), SjisToShownText(TrimTrailingBlanks(h.race_name))},
      {Translate("race class"), SjisToShownText(TrimTrailingBlanks(h.race_class))},
      {Translate("runners"), SjisToShownText(Cell(file.runners))},
  };
  size_t label_columns = 0;
  for (const auto& [label, value] : lines) label_columns = std::max(label_columns, Columns(label));
  for (const auto& [label, value] : lines) {
    out += "  " + PadRight(label, label_columns) + "  " + value + "\n";
  }
  if (file.kind == TargetFileKind::kBracketWinPlace) {
    out += std::string("  ") + Translate("bracket quinella") + "\n";
    out += Triangle(file.bracket, 1, 8, true, 7);
    out += HorseTable(file.horses);
  } else {
    out += std::string("  ") + Translate("quinella") + "\n";
    out += Triangle(file.quinella, 1, 18, false, 7);
  }
  if (file.problems.empty()) {
    out += std::string("  ") + Translate("no problems") + "\n";
  } else {
    out += std::string("  ") + Translate("problems:") + " " + std::to_string(file.problems.size()) +
           "\n";
    const std::string offset = Translate("offset");
    for (const DecodeProblem& problem : file.problems) {
      out += "    " + offset + " " + RightAligned(std::to_string(problem.offset), 4) + "  " +
             problem.field + ": " +
             ProblemMessage(problem, Translate(ProblemTemplate(problem.kind))) + "\n";
    }
  }
  return out;
}

CLI::App* AddShowCommand(CLI::App& app, ShowOptions* options) {
  CLI::App* command = app.add_subcommand(
      "show",
      Translate("Shows target files (zo-*.jra, uo-*.jra) as mkb reads them, field by field, and "
                "lists\nevery problem found in them with its byte offset. Status 1 when any file "
                "has one."));
  command->add_flag("--json", options->json, Translate("One JSON object per file and line"));
  command->add_option("FILE", options->files, Translate("Target files to show"))->required();
  return command;
}

int RunShowCommand(const ShowOptions& options, std::FILE* out, std::FILE* err) {
  PosixFileSystem files;
  bool sound = true;
  bool first = true;
  for (const std::string& path : options.files) {
    std::string read;
    const int why = ReadFileBytes(files, path, &read);
    const std::optional<std::string> bytes =
        why == 0 ? std::optional<std::string>(std::move(read)) : std::nullopt;
    std::string shown;
    if (!bytes) {
      sound = false;
      // On stderr in the user's language; in JSON in English.
      const DecodeProblem problem{0, "file", ProblemKind::kUnreadable, std::strerror(why), {}, {}};
      const std::string line = std::string(kProgram) + path + ": " +
                               ProblemMessage(problem, Translate(ProblemTemplate(problem.kind)));
      std::fprintf(err, "%s\n", line.c_str());
      std::fflush(err);
      if (options.json) shown = ShowJson(path, nullptr, ::strerrordesc_np(why)) + "\n";
    } else {
      const DecodedTargetFile file = DecodeTargetFile(path, *bytes);
      if (!file.problems.empty()) sound = false;
      shown = options.json ? ShowJson(path, &file, {}) + "\n"
                           : std::string(first ? "" : "\n") + ShowText(path, file);
      first = false;
    }
    std::fwrite(shown.data(), 1, shown.size(), out);
  }
  std::fflush(out);
  return sound ? 0 : 1;
}

}  // namespace torvik2pat
