#include "cli/show_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/file_system.h"
#include "base/sjis.h"
#include "base/stream_output.h"
#include "base/system.h"
#include "cli/command_lines.h"
#include "cli/command_texts.h"
#include "cli/show_json.h"
#include "cli/show_problems.h"
#include "cli/show_text.h"
#include "cli/translate.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kStandardInput = "-";

// The bytes an input without a stored size may give before it counts as
// one without an end.
constexpr size_t kMostBytesCounted = size_t{16} << 20;

// What was read of one file: its first bytes (at most kMostBytesDecoded + 1
// of them) and its size.
struct FileStart {
  int error = 0;         // the errno of why it cannot be read
  bool endless = false;  // more than kMostBytesCounted bytes and no stored size
  size_t kept = 0;       // the bytes at the start of the buffer
  size_t size = 0;
};

// Reads the first bytes of the open file into *buffer; the rest is not
// kept: a regular file's size is its stored one, any other input's bytes
// are counted (into *scratch) up to its end or kMostBytesCounted.
FileStart ReadStart(FileSystem& files, int fd, std::string* buffer, std::string* scratch) {
  FileStart start;
  size_t got = 0;
  while (start.kept < buffer->size()) {
    if ((start.error =
             files.Read(fd, buffer->data() + start.kept, buffer->size() - start.kept, &got)) != 0) {
      return start;
    }
    if (got == 0) {
      start.size = start.kept;
      return start;
    }
    start.kept += got;
  }
  std::optional<std::uint64_t> stored;
  if ((start.error = files.StoredSize(fd, &stored)) != 0) return start;
  if (stored) {
    start.size = std::max(start.kept, static_cast<size_t>(*stored));
    return start;
  }
  if (scratch->empty()) scratch->resize(size_t{1} << 16);
  start.size = start.kept;
  for (;;) {
    if ((start.error = files.Read(fd, scratch->data(), scratch->size(), &got)) != 0) return start;
    if (got == 0) return start;
    start.size += got;
    if (start.size > kMostBytesCounted) {
      start.endless = true;
      return start;
    }
  }
}

FileStart ReadFileStart(FileSystem& files, const std::string& path, std::string* buffer,
                        std::string* scratch) {
  if (path == kStandardInput) return ReadStart(files, STDIN_FILENO, buffer, scratch);
  int fd = -1;
  FileStart start;
  if ((start.error = files.OpenRead(path, &fd)) != 0) return start;
  start = ReadStart(files, fd, buffer, scratch);
  files.Close(fd);
  return start;
}

// "torvik2pat: PATH: " and the problem in the user's language, on stderr.
void SayProblemOfFile(const std::string& path, const DecodeProblem& problem, std::FILE* err) {
  std::string line(kProgramPrefix);
  line += LocaleToShownText(path);
  line += ": ";
  AppendProblemMessage(problem, Translate(ProblemPattern(problem.kind)), &line);
  PrintLine(err, line);
}

}  // namespace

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
  const ShowLabels labels = options.json ? ShowLabels{} : ShowLabels::Translated();
  std::string buffer(kMostBytesDecoded + 1, '\0');
  std::string scratch;
  std::string shown;
  bool sound = true;
  bool first = true;
  // The errno of the first write to `out` that failed.
  int out_error = 0;
  for (const std::string& path : options.files) {
    shown.clear();
    const FileStart start = ReadFileStart(files, path, &buffer, &scratch);
    const std::string_view bytes(buffer.data(), start.kept);
    // A problem of the whole file: said on stderr in the user's language,
    // and in JSON in English.
    std::optional<DecodeProblem> whole;
    std::optional<size_t> known_size;
    if (start.error != 0) {
      whole = {0, "file", ProblemKind::kUnreadable, EnglishSystemMessage(start.error), {}, {}};
    } else if (start.endless) {
      whole = {0, "file", ProblemKind::kEndless, std::to_string(kMostBytesCounted), {}, {}};
    } else if (LooksLikeOddsFile(bytes)) {
      whole = {0, "file", ProblemKind::kOddsFile, {}, {}, {}};
      known_size = start.size;
    }
    if (whole) {
      sound = false;
      DecodeProblem local = *whole;
      if (start.error != 0) local.arg1 = SystemErrorWords(start.error);
      SayProblemOfFile(path, local, err);
      if (options.json) {
        AppendShowJsonOfUndecoded(path, known_size, *whole, &shown);
        shown += '\n';
      }
    } else {
      const DecodedTargetFile file = DecodeTargetFile(path, bytes, start.size);
      if (!file.problems.empty()) sound = false;
      if (options.json) {
        AppendShowJson(path, file, &shown);
        shown += '\n';
      } else {
        if (!first) shown += '\n';
        AppendShowText(path, file, labels, &shown);
      }
      first = false;
    }
    if (out_error == 0) out_error = WriteToStream(out, shown);
  }
  if (const int err_number = FlushStream(out); out_error == 0) out_error = err_number;
  if (out_error != 0) {
    // What was shown cut short (a full disk) must not pass for the whole.
    PrintLine(err, StandardOutputErrorLine(out_error));
    return 1;
  }
  return sound ? 0 : 1;
}

}  // namespace torvik2pat
