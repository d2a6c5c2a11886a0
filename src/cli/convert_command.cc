#include "cli/convert_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/stop_signals.h"
#include "cli/command_lines.h"
#include "cli/command_texts.h"
#include "cli/convert_race_lines.h"
#include "cli/history_path.h"
#include "cli/history_recording.h"
#include "cli/json_text.h"
#include "cli/line_stream.h"
#include "cli/target_folder_options.h"
#include "cli/translate.h"
#include "convert/convert.h"
#include "files/other_target_files.h"
#include "files/target_file.h"
#include "files/target_folder.h"
#include "files/target_kind.h"
#include "history/odds_history.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kStandardInput = "-";

// What one source came to.
struct SourceResult {
  int races = 0;
  int files = 0;
  int warnings = 0;
  // Every race's odds are final; the latest odds time ("hh:mm" or empty).
  bool final_odds = false;
  std::string latest_time;
  std::optional<RunError> error;
  // No race, and the text is UTF-8.
  bool reads_as_utf8 = false;
  // Converted, but not recorded in the history.
  bool not_recorded = false;
  size_t other_files = 0;  // target files of the folder the run did not write
};

// "nif1224.jra: 36 races, 72 files, 0 warnings", and the other target files
// of the folder when there are any.
std::string SummaryLine(const std::string& source, const SourceResult& result) {
  std::string line = LocaleToShownText(source) + ": " +
                     SummaryText(result.races, result.files, result.warnings, result.final_odds,
                                 result.latest_time);
  if (result.other_files > 0) {
    const std::string others =
        FillIn(TranslatePlural("%s other target file in the folder",
                               "%s other target files in the folder", result.other_files),
               {std::to_string(result.other_files)});
    // TRANSLATORS: the summary of a source, and how many target files of the
    // folder the run did not write.
    line = FillIn(Translate("%1$s; %2$s"), {line, others});
  }
  return line;
}

std::string JsonCount(std::optional<int> n) { return n ? std::to_string(*n) : "null"; }

// {"source":"nif1224.jra","races":36,"files":72,"warnings":0,"error":null,
// "line":null,"message":null,"other_files":0}; "error" 0 for a source
// without a race.
std::string SummaryJson(const std::string& source, const SourceResult& result) {
  const RunError* error = result.error ? &*result.error : nullptr;
  return "{\"source\":" + JsonString(source) + ",\"races\":" + std::to_string(result.races) +
         ",\"files\":" + std::to_string(result.files) +
         ",\"warnings\":" + std::to_string(result.warnings) +
         ",\"error\":" + JsonCount(error ? std::optional(error->error_number()) : std::nullopt) +
         ",\"line\":" +
         JsonCount(error && error->line() > 0 ? std::optional(error->line()) : std::nullopt) +
         ",\"message\":" +
         (error
              ? JsonString(ErrorMeaningEnglish(error->error_number()) +
                           (result.reads_as_utf8 ? std::string(" (") + kUtf8SourceHint + ")" : ""))
              : std::string("null")) +
         ",\"other_files\":" + std::to_string(result.other_files) + "}";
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

// Everything one run of the command works with.
struct Run {
  const ConvertOptions& options;
  FileSystem& source_files;
  FileSystem& target_files;
  TargetFolder& targets;
  Clock& clock;
  Printer& printer;
  // The history each converted source is recorded in; none when null.
  OddsHistory* history;
  // The names the commits gave a file, over all sources so far.
  TargetNameSet& names_done;
  // How many names the commits gave a file so far.
  const size_t& committed;
};

// Converts one source and prints what it came to.
SourceResult ConvertOne(const std::string& path, Run& run) {
  CommandEvents events(run.options, path, run.targets, run.clock, run.printer);
  SourceResult result;
  const size_t committed_before = run.committed;
  try {
    HashingInput* hashing = nullptr;
    SourceReader source = OpenSource(run.source_files, path, run.history ? &hashing : nullptr);
    ConvertSource(source, run.targets, run.clock, events);
    events.PrintAll();
    if (run.history != nullptr) {
      try {
        RecordCommittedVersion(*run.history, run.target_files, path, hashing->Finish(path),
                               events.completed_names(), run.clock.Now());
      } catch (const RunError& error) {
        if (error.file() != *run.options.history) throw;
        run.printer.err.Print(HistoryErrorLine(error, *run.options.history));
        result.not_recorded = true;
      }
    }
  } catch (const RunError& error) {
    events.PrintAll();
    result.error = error;
  }
  result.races = events.races();
  result.final_odds = events.final_odds();
  result.latest_time = events.latest_time();
  result.files = static_cast<int>(run.committed - committed_before);
  result.warnings = events.warnings();
  result.reads_as_utf8 =
      result.error && result.error->error_number() == kNoRace && events.reads_as_utf8();
  if (!run.options.quiet) {
    try {
      result.other_files =
          FindOtherTargetFiles(run.target_files, run.options.output_folder, run.names_done).size();
    } catch (const RunError&) {
      // A folder that can be written but not listed: nothing to count.
    }
    if (run.options.json) run.printer.out.Print(SummaryJson(path, result));
  }
  if (result.error) {
    // The race lines before the error.
    run.printer.out.Flush();
    run.printer.err.Print(
        ErrorLine(*result.error, path, run.options.output_folder, result.reads_as_utf8));
  } else if (!run.options.quiet && !run.options.json) {
    run.printer.out.Print(SummaryLine(path, result));
  }
  // What a source came to is out before the next source is read.
  run.printer.FlushBoth();
  return result;
}

// Removes the target files of the folder that no source of the run wrote
// and that hold another day than `dates` (those the run wrote into its
// headers); false when one cannot be removed.
bool PruneOtherFiles(Run& run, const std::vector<std::string>& dates) {
  const std::string& folder = run.options.output_folder;
  try {
    const std::vector<std::string> others = OtherDayTargetFiles(
        run.target_files, FindOtherTargetFiles(run.target_files, folder, run.names_done), dates);
    RemoveTargetFiles(run.target_files, others);
    if (run.options.quiet) return true;
    if (run.options.json) {
      std::string json = "{\"folder\":" + JsonString(folder) + ",\"removed\":[";
      for (size_t i = 0; i < others.size(); ++i) {
        json += (i > 0 ? "," : "") + JsonString(SjisToUtf8(others[i]));
      }
      run.printer.out.Print(json + "]}");
    } else {
      run.printer.out.Print(LocaleToShownText(folder) + ": " +
                            FillIn(TranslatePlural("%s other target file removed",
                                                   "%s other target files removed", others.size()),
                                   {std::to_string(others.size())}));
    }
    return true;
  } catch (const RunError& error) {
    run.printer.out.Flush();
    run.printer.err.Print(ErrorLine(error, folder, folder));
    return false;
  }
}

}  // namespace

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
  command->add_flag("--json", options->json,
                    Translate("JSON Lines on stdout: an object per race and per source"));
  command->add_flag("--prune", options->prune,
                    Translate("Then remove the folder's other target files (older days)"));
  command->add_option("SOURCE", options->sources, Translate("Odds files to convert"))->required();
  command->final_callback([options] {
    if (!options->history) return;
    if (const std::optional<std::string> refused = RefusedHistoryPath(
            *options->history, RunSources{options->sources, false, {}}, options->output_folder)) {
      throw CLI::ValidationError("--history", *refused);
    }
  });
  return command;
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
  SystemClock clock(options.date);
  return ConvertSources(options, source_files, *target_files, history.get(), clock, out, err);
}

int ConvertSources(const ConvertOptions& options, FileSystem& source_files,
                   FileSystem& target_files, OddsHistory* history, Clock& clock, std::FILE* out,
                   std::FILE* err) {
  Printer printer(out, err);
  TargetFolder targets(target_files);
  TargetNameSet names_done;
  size_t committed = 0;
  targets.ReportCommits([&](const std::string& name, bool) {
    names_done.Add(name);
    ++committed;
  });
  // Nothing here waits on a file being made before going on: the disk's work
  // can go on beside the scan.
  targets.WriteInBackground();
  Run run{options, source_files, target_files, targets,  clock,
          printer, history,      names_done,   committed};

  bool all_converted = true;
  // The dates of the headers, as the clock gave them from the first source
  // to the last.
  std::vector<std::string> dates;
  const auto note_date = [&dates, &clock] {
    std::string today = clock.TodayText();
    if (std::find(dates.begin(), dates.end(), today) == dates.end()) dates.push_back(today);
  };
  for (const std::string& path : options.sources) {
    note_date();
    const SourceResult result = ConvertOne(path, run);
    if (result.error || result.not_recorded) all_converted = false;
  }
  note_date();
  if (options.prune) {
    if (!all_converted) {
      printer.out.Flush();
      printer.err.Print(std::string(kProgramPrefix) + LocaleToShownText(options.output_folder) +
                        ": " + Translate("--prune removed nothing, as a source did not convert"));
    } else if (!PruneOtherFiles(run, dates)) {
      all_converted = false;
    }
  }
  printer.FlushBoth();
  // Lines lost on their way (a full disk) must not pass for a whole run.
  return all_converted && printer.out_whole() ? 0 : 1;
}

}  // namespace torvik2pat
