#include "cli/convert_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/stop_signals.h"
#include "cli/command_texts.h"
#include "cli/history_command.h"
#include "cli/history_recording.h"
#include "cli/translate.h"
#include "convert/convert.h"
#include "files/target_folder.h"
#include "history/odds_history.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kProgram = "torvik2pat: ";
constexpr std::string_view kStandardInput = "-";

// A path the user gave (in the locale's encoding already) joined to a file
// name of the target folder (Shift-JIS bytes from the source).
std::string TargetPath(const std::string& folder, const std::string& name) {
  const std::string local_name = SjisToShownText(name);
  if (folder == ".") return local_name;
  return folder + (folder.ends_with('/') ? "" : "/") + local_name;
}

}  // namespace

void PrintLine(std::FILE* stream, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

std::string WarningMessageLine(const std::string& source, const Warning& warning) {
  return std::string(kProgram) + source + ":" + std::to_string(warning.line) + ": " +
         WarningLineText(warning);
}

namespace {

// Prints what happens to one source. A race's line is printed once its
// files are written (they are written beside the scan), a race or two
// behind it; the last ones when the source is done.
class CommandEvents : public ConversionEvents {
 public:
  // `keep_names`: whether completed_names is wanted (it costs memory for
  // every file).
  CommandEvents(const ConvertOptions& options, const std::string& source, TargetFolder& targets,
                std::FILE* out, std::FILE* err, bool keep_names)
      : options_(options),
        source_(source),
        targets_(targets),
        out_(out),
        err_(err),
        keep_names_(keep_names) {}

  void RaceFound(const RaceHeader& race) override {
    if (options_.quiet) return;
    races_.push_back({race, {}});
    PrintRaces(kRacesBehind);
  }
  void TargetCompleted(TargetKind, const std::string& name) override {
    if (keep_names_) completed_names_.push_back(name);
    if (options_.quiet) return;
    // Files before any race header line belong to the empty race.
    if (races_.empty()) races_.push_back({RaceHeader{}, {}});
    races_.back().files.push_back({targets_.completed_total() - 1, name});
  }
  void WarningFound(const Warning& warning) override {
    PrintLine(err_, WarningMessageLine(source_, warning));
  }

  // The names of the files completed, in their order (with keep_names).
  const std::vector<std::string>& completed_names() const { return completed_names_; }

  // Prints the lines of all races but the last `keep`, with the files that
  // were written.
  void PrintRaces(size_t keep = 0) {
    while (races_.size() > keep) {
      const Race& race = races_.front();
      std::string line = RaceText(race.header) + ": ";
      size_t shown = 0;
      for (const auto& [number, name] : race.files) {
        if (!targets_.WaitUntilWritten(number + 1)) break;
        line += (shown++ > 0 ? " " : "") + SjisToShownText(name);
      }
      if (shown == 0) line += Translate("no files");
      PrintLine(out_, line);
      races_.pop_front();
    }
  }

 private:
  // How many races the lines may wait behind the scan.
  static constexpr size_t kRacesBehind = 2;

  struct Race {
    RaceHeader header;
    std::vector<std::pair<size_t, std::string>> files;  // number in the folder, name
  };

  const ConvertOptions& options_;
  const std::string& source_;
  TargetFolder& targets_;
  std::FILE* out_;
  std::FILE* err_;
  std::deque<Race> races_;
  bool keep_names_;
  std::vector<std::string> completed_names_;
};

}  // namespace

std::string ErrorLine(const RunError& error, const std::string& source,
                      const std::string& output_folder) {
  std::string line = std::string(kProgram) + source;
  if (error.line() > 0) line += ":" + std::to_string(error.line());
  line += ": ";
  if (error.error_number() == kNoRace) return line + ErrorMeaningText(kNoRace);
  if (error.error_number() == kOutOfMemory && error.system_error() == ENOMEM) {
    // Memory ran out, and no line was too long: no cause to name.
    return line + FillIn(Translate("error %1$s: %2$s"),
                         {std::to_string(kOutOfMemory), Translate("out of memory")});
  }
  line += NumberedErrorText(error.error_number());
  std::vector<std::string> details;
  std::string failed;
  if (!error.file().empty() && error.file() != source) {
    failed = TargetPath(output_folder, error.file());
  }
  if (error.system_error() != 0) {
    const std::string message = std::strerror(error.system_error());
    failed = failed.empty() ? message : failed + ": " + message;
  }
  if (!failed.empty()) details.push_back(failed);
  if (!error.unwritten_target().empty()) {
    // TRANSLATORS: a target file that an error left as it was.
    details.push_back(
        FillIn(Translate("%s not written"), {TargetPath(output_folder, error.unwritten_target())}));
  }
  for (size_t i = 0; i < details.size(); ++i) {
    line += (i == 0 ? " (" : "; ") + details[i];
  }
  if (!details.empty()) line += ")";
  return line;
}

namespace {

std::string SummaryLine(const std::string& source, const ConversionSummary& summary) {
  return source + ": " + SummaryText(summary.races, summary.files, summary.warnings);
}

// The source's input; its bytes hashed on the way when `hashing` is given
// (then *hashing is the input).
SourceReader OpenSource(FileSystem& files, const std::string& path, HashingInput** hashing) {
  std::unique_ptr<ByteInput> input;
  if (path == kStandardInput) {
    input = std::make_unique<FileInput>(files, STDIN_FILENO, false);
  } else {
    int fd = -1;
    if (int err = files.OpenRead(path, &fd); err != 0) RaiseSystemError(err, path);
    input = std::make_unique<FileInput>(files, fd);
  }
  if (hashing != nullptr) {
    auto hashed = std::make_unique<HashingInput>(std::move(input));
    *hashing = hashed.get();
    input = std::move(hashed);
  }
  return SourceReader(std::move(input), path);
}

// Converts one source, and records it in `history` when there is one; false
// when it failed, held no race or could not be recorded.
bool ConvertOne(const std::string& path, const ConvertOptions& options, FileSystem& source_files,
                TargetFolder& targets, FileSystem& target_files, OddsHistory* history, Clock& clock,
                std::FILE* out, std::FILE* err) {
  CommandEvents events(options, path, targets, out, err, history != nullptr);
  try {
    HashingInput* hashing = nullptr;
    SourceReader source = OpenSource(source_files, path, history ? &hashing : nullptr);
    const ConversionSummary summary = ConvertSource(source, targets, clock, events);
    events.PrintRaces();
    if (!options.quiet) PrintLine(out, SummaryLine(path, summary));
    if (history != nullptr) {
      try {
        RecordCommittedVersion(*history, target_files, path, hashing->Finish(path),
                               events.completed_names());
      } catch (const RunError& error) {
        if (error.file() != *options.history) throw;
        PrintLine(err, HistoryErrorLine(error, *options.history));
        return false;
      }
    }
    return true;
  } catch (const RunError& error) {
    events.PrintRaces();
    PrintLine(err, ErrorLine(error, path, options.output_folder));
    return false;
  }
}

}  // namespace

void AddFolderAndDateOptions(CLI::App& command, std::string* folder,
                             std::optional<std::string>* date, const char* date_help) {
  command
      .add_option("-o,--output", *folder,
                  Translate("Folder for the target files (default: the current folder)"))
      ->option_text("DIR");
  command.add_option("--date", *date, date_help)
      ->option_text("YYYY-MM-DD")
      ->check(CLI::Validator(
          [](std::string& text) {
            return IsCalendarDate(text)
                       ? std::string()
                       : FillIn(Translate("not a real date in the form YYYY-MM-DD: %s"), {text});
          },
          "YYYY-MM-DD"));
}

CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions* options) {
  CLI::App* command = app.add_subcommand(
      "convert",
      Translate("Converts odds files (nifMMDD.jra) into the target files of mkb, without a "
                "terminal,\nscreen, tones or hand-over. SOURCE is a path anywhere; - is standard "
                "input."));
  AddFolderAndDateOptions(*command, &options->output_folder, &options->date,
                          Translate("Date of the target headers (default: today)"));
  command->add_flag("-q,--quiet", options->quiet, Translate("Print only warnings and errors"));
  command
      ->add_option("--history", options->history,
                   Translate("Record each converted source in this odds history database"))
      ->option_text("FILE");
  command->add_option("SOURCE", options->sources, Translate("Odds files to convert"))->required();
  return command;
}

std::unique_ptr<PosixFileSystem> OpenTargetFolder(const std::string& folder, std::FILE* err) {
  int folder_error = 0;
  std::unique_ptr<PosixFileSystem> files = PosixFileSystem::OpenFolder(folder, &folder_error);
  if (files == nullptr) {
    const int number = (folder_error == ENOENT || folder_error == ENOTDIR)
                           ? kPathNotFound
                           : ErrorNumberForErrno(folder_error);
    PrintLine(err, ErrorLine(RunError(number, folder, folder_error), folder, folder));
  }
  return files;
}

int RunConvertCommand(const ConvertOptions& options, std::FILE* out, std::FILE* err) {
  // A stop signal (Ctrl-C, the reader of stdout gone, ...) removes the
  // files not yet committed, commits nothing more and ends with 128 + the
  // signal. A write past the file size limit fails with EFBIG (a full disk)
  // instead of killing the program in the middle of a target file.
  InstallStopSignals();
  AddStopStep(PosixFileSystem::RemoveUnfinishedFiles);

  std::unique_ptr<PosixFileSystem> target_files = OpenTargetFolder(options.output_folder, err);
  if (target_files == nullptr) return 1;
  TargetFolder targets(*target_files);
  // Nothing here waits on a file being made before going on: the disk's work
  // can go on beside the scan.
  targets.WriteInBackground();
  std::unique_ptr<OddsHistory> history;
  if (options.history) {
    try {
      history = OddsHistory::Open(*options.history);
    } catch (const RunError& error) {
      PrintLine(err, HistoryErrorLine(error, *options.history));
      return 1;
    }
  }
  PosixFileSystem source_files;
  SystemClock system_clock;
  FixedClock fixed_clock(options.date.value_or(""));
  Clock& clock = options.date ? static_cast<Clock&>(fixed_clock) : system_clock;

  bool all_converted = true;
  for (const std::string& path : options.sources) {
    if (!ConvertOne(path, options, source_files, targets, *target_files, history.get(), clock, out,
                    err)) {
      all_converted = false;
    }
  }
  return all_converted ? 0 : 1;
}

}  // namespace torvik2pat
