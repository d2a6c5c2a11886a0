#include "cli/convert_command.h"

#include <signal.h>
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
#include "base/messages.h"
#include "base/sjis.h"
#include "convert/convert.h"
#include "convert/warnings.h"
#include "files/target_folder.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kProgram = "torvik2pat: ";
constexpr std::string_view kStandardInput = "-";

// "ファイル無し" (12 bytes): a race without files
constexpr std::string_view kNoFilesJa = "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xB3\x82\xB5";
// "レース" (6 bytes): summary, after the number of races
constexpr std::string_view kRacesJa = "\x83\x8C\x81\x5B\x83\x58";
// "ファイル" (8 bytes): summary, after the number of files
constexpr std::string_view kFilesJa = "\x83\x74\x83\x40\x83\x43\x83\x8B";

// A path the user gave (in the locale's encoding already) joined to a file
// name of the target folder (Shift-JIS bytes from the source).
std::string TargetPath(const std::string& folder, const std::string& name) {
  const std::string local_name = SjisToLocaleText(name);
  if (folder == ".") return local_name;
  return folder + (folder.ends_with('/') ? "" : "/") + local_name;
}

void PrintLine(std::FILE* stream, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// Prints what happens to one source. A race's line is printed once its
// files are written (they are written beside the scan), a race or two
// behind it; the last ones when the source is done.
class CommandEvents : public ConversionEvents {
 public:
  CommandEvents(const ConvertOptions& options, const std::string& source, Language language,
                TargetFolder& targets, std::FILE* out, std::FILE* err)
      : options_(options),
        source_(source),
        language_(language),
        targets_(targets),
        out_(out),
        err_(err) {}

  void RaceFound(const RaceHeader& race) override {
    if (options_.quiet) return;
    races_.push_back({race, {}});
    PrintRaces(kRacesBehind);
  }
  void TargetCompleted(TargetKind, const std::string& name) override {
    if (options_.quiet) return;
    // Files before any race header line belong to the empty race.
    if (races_.empty()) races_.push_back({RaceHeader{}, {}});
    races_.back().files.push_back({targets_.completed_total() - 1, name});
  }
  void WarningFound(const Warning& warning) override {
    PrintLine(err_, std::string(kProgram) + source_ + ":" + std::to_string(warning.line) + ": " +
                        SjisToLocaleText(std::string(WarningWord(language_)) + ": " +
                                         WarningText(warning, language_)));
  }

  // Prints the lines of all races but the last `keep`, with the files that
  // were written.
  void PrintRaces(size_t keep = 0) {
    while (races_.size() > keep) {
      const Race& race = races_.front();
      std::string line = RaceLabel(race.header, language_) + ": ";
      size_t shown = 0;
      for (const auto& [number, name] : race.files) {
        if (!targets_.WaitUntilWritten(number + 1)) break;
        line += (shown++ > 0 ? " " : "") + name;
      }
      if (shown == 0)
        line += language_ == Language::kJapanese ? std::string(kNoFilesJa) : "no files";
      PrintLine(out_, SjisToLocaleText(line));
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
  Language language_;
  TargetFolder& targets_;
  std::FILE* out_;
  std::FILE* err_;
  std::deque<Race> races_;
};

// "torvik2pat: in/nif1224.jra:523: error 6: a number too large for the
// target files (uo-06511.jra not written)".
std::string ErrorLine(const RunError& error, const std::string& source,
                      const std::string& output_folder, Language language) {
  std::string line = std::string(kProgram) + source;
  if (error.line() > 0) line += ":" + std::to_string(error.line());
  line += ": ";
  if (error.error_number() == kNoRace) {
    return line + SjisToLocaleText(ErrorMeaning(kNoRace, language));
  }
  line += SjisToLocaleText(std::string(ErrorWord(language)) + " " +
                           std::to_string(error.error_number()) + ": " +
                           std::string(ErrorMeaning(error.error_number(), language)));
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
    details.push_back(TargetPath(output_folder, error.unwritten_target()) + " " +
                      SjisToLocaleText(NotUpdatedWord(language)));
  }
  for (size_t i = 0; i < details.size(); ++i) {
    line += (i == 0 ? " (" : "; ") + details[i];
  }
  if (!details.empty()) line += ")";
  return line;
}

std::string SummaryLine(const std::string& source, const ConversionSummary& summary,
                        Language language) {
  if (language == Language::kJapanese) {
    return source + ": " +
           SjisToLocaleText(std::to_string(summary.races) + std::string(kRacesJa) + " " +
                            std::to_string(summary.files) + std::string(kFilesJa) + " " +
                            WarningCount(summary.warnings, language));
  }
  return source + ": " + std::to_string(summary.races) +
         (summary.races == 1 ? " race, " : " races, ") + std::to_string(summary.files) +
         (summary.files == 1 ? " file, " : " files, ") + WarningCount(summary.warnings, language);
}

SourceReader OpenSource(FileSystem& files, const std::string& path) {
  if (path == kStandardInput) {
    return SourceReader(std::make_unique<FileInput>(files, STDIN_FILENO, false), path);
  }
  int fd = -1;
  if (int err = files.OpenRead(path, &fd); err != 0) RaiseSystemError(err, path);
  return SourceReader(std::make_unique<FileInput>(files, fd), path);
}

// Converts one source; false when it failed or held no race.
bool ConvertOne(const std::string& path, const ConvertOptions& options, FileSystem& source_files,
                TargetFolder& targets, Clock& clock, Language language, std::FILE* out,
                std::FILE* err) {
  CommandEvents events(options, path, language, targets, out, err);
  try {
    SourceReader source = OpenSource(source_files, path);
    const ConversionSummary summary = ConvertSource(source, targets, clock, events);
    events.PrintRaces();
    if (summary.blocks == 0) throw RunError(kNoRace, path);
    if (!options.quiet) PrintLine(out, SummaryLine(path, summary, language));
    return true;
  } catch (const RunError& error) {
    events.PrintRaces();
    PrintLine(err, ErrorLine(error, path, options.output_folder, language));
    return false;
  }
}

// Ctrl-C and its kind: the files not yet committed go, nothing more is
// committed, and the program ends with 128 + the signal's number.
extern "C" void OnStopSignal(int signal_number) {
  PosixFileSystem::RemoveUnfinishedFiles();
  ::_exit(128 + signal_number);
}

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(s, &action, nullptr);
}

}  // namespace

CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions* options) {
  CLI::App* command = app.add_subcommand(
      "convert",
      "Converts odds files (nifMMDD.jra) into the target files of mkb, without a terminal,\n"
      "screen, tones or hand-over. SOURCE is a path anywhere; - is standard input.");
  command
      ->add_option("-o,--output", options->output_folder,
                   "Folder for the target files (default: the current folder)")
      ->option_text("DIR");
  command->add_option("--date", options->date, "Date of the target headers (default: today)")
      ->option_text("YYYY-MM-DD")
      ->check(CLI::Validator(
          [](std::string& date) {
            return IsCalendarDate(date) ? std::string()
                                        : "not a real date in the form YYYY-MM-DD: " + date;
          },
          "YYYY-MM-DD"));
  command->add_flag("-q,--quiet", options->quiet, "Print only warnings and errors");
  command->add_option("SOURCE", options->sources, "Odds files to convert")->required();
  return command;
}

int RunConvertCommand(const ConvertOptions& options, std::FILE* out, std::FILE* err) {
  const Language language = LanguageOfLocale();
  // A write past the file size limit must fail with EFBIG (a full disk)
  // instead of killing the program in the middle of a target file.
  ::signal(SIGXFSZ, SIG_IGN);
  InstallStopHandlers();

  int folder_error = 0;
  std::unique_ptr<PosixFileSystem> target_files =
      PosixFileSystem::OpenFolder(options.output_folder, &folder_error);
  if (target_files == nullptr) {
    const int number = (folder_error == ENOENT || folder_error == ENOTDIR)
                           ? kPathNotFound
                           : ErrorNumberForErrno(folder_error);
    const RunError error(number, options.output_folder, folder_error);
    PrintLine(err, ErrorLine(error, options.output_folder, options.output_folder, language));
    return 1;
  }
  TargetFolder targets(*target_files);
  // Nothing here waits on a file being made before going on: the disk's work
  // can go on beside the scan.
  targets.WriteInBackground();
  PosixFileSystem source_files;
  SystemClock system_clock;
  FixedClock fixed_clock(options.date.value_or(""));
  Clock& clock = options.date ? static_cast<Clock&>(fixed_clock) : system_clock;

  bool all_converted = true;
  for (const std::string& path : options.sources) {
    if (!ConvertOne(path, options, source_files, targets, clock, language, out, err)) {
      all_converted = false;
    }
  }
  return all_converted ? 0 : 1;
}

}  // namespace torvik2pat
