// The options of `torvik2pat watch` and the checks made of them together.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>

#include "base/file_system.h"
#include "cli/exec_platform.h"
#include "cli/history_path.h"
#include "cli/moves_option.h"
#include "cli/target_folder_options.h"
#include "cli/translate.h"
#include "cli/watch_command.h"

namespace torvik2pat {

// CLI11 fills *options while it parses and the final callback keeps the pointer, so *options must
// outlive the parse. Each validator judges one value by itself; rules between options wait for the
// final callback, when it is known which of them were given.
CLI::App* AddWatchCommand(CLI::App& app, WatchOptions* options) {
  CLI::App* command = app.add_subcommand(
      "watch",
      Translate("Follows a race day: converts the odds file SOURCE each time a fresh version of "
                "it lands\n(written and closed, or renamed into place), as convert does, "
                "replacing only the\ntarget files that changed, and prints what moved. SOURCE "
                "need not exist yet; its\nfolder must."));
  AddFolderAndDateOptions(
      *command, &options->output_folder, &options->date,
      Translate("Date of the target headers (default: the day of each conversion)"));
  command
      ->add_option("--history", options->history,
                   Translate("Record every committed version in the odds history FILE"))
      ->option_text("FILE");
  command
      ->add_option("--moves", options->moves,
                   Translate("Show win odds that moved by at least PCT percent (default: 30; 0: "
                             "none)"))
      ->option_text("PCT")
      ->transform(CLI::Validator(
          [](std::string& text) {
            // CLI11 takes a non-empty string returned from a validator as the error and an empty
            // one as success.
            const std::optional<double> percent = ParseMovesPercent(text);
            if (!percent) {
              return FillIn(Translate("not a percentage from 0 to 1000000000: %s"), {text});
            }
            // The blanks around it go before the text becomes the number.
            char digits[64];
            // 17 significant digits bring a double back unchanged when CLI11 converts the text
            // again: 0.1 becomes 0.10000000000000001, which reads as the same number.
            std::snprintf(digits, sizeof digits, "%.17g", *percent);
            text = digits;
            return std::string();
          },
          "PCT"));
  command
      ->add_option("--exec", options->exec,
                   // TRANSLATORS: %s is the shell, /bin/sh or cmd.exe.
                   FillIn(Translate("Run CMD through %s for each committed version, beside the "
                                    "conversions, one at a time"),
                          {exec_platform::ShellName()}))
      ->option_text("CMD");
  command->add_flag(
      "--prune", options->prune,
      Translate("After each committed version, remove the zo-/uo- files of DIR of another day "
                "(older days)"));
  command->add_flag("-q,--quiet", options->quiet, Translate("Print only warnings and errors"));
  CLI::Option* source =
      command->add_option("SOURCE", options->source, Translate("Odds file to follow"))
          ->check(CLI::Validator(
              [](std::string& text) {
                // A path that names no file of a folder can never land.
                const std::string name = NameOfPath(text);
                // Only the form of the path is judged here; whether the file exists is not, as it
                // may land later.
                const bool file = !name.empty() && name != "." && name != "..";
                return file ? std::string()
                            : FillIn(Translate("not a file's path: \"%s\""), {text});
              },
              ""));
  CLI::Option* today =
      command
          ->add_option("--today", options->today,
                       Translate("Follow the odds file of today's date in FOLDER "
                                 "(FOLDER/nifMMDD.jra, the next day's after midnight) instead "
                                 "of a SOURCE; the target files go into FOLDER unless -o is given"))
          ->option_text("FOLDER");
  // get_option throws for a name the command lacks, so AddFolderAndDateOptions must have run
  // before this.
  CLI::Option* output = command->get_option("--output");
  CLI::Option* date = command->get_option("--date");
  // The captured option pointers belong to `command` and stay valid as long as it does.
  command->final_callback([options, source, today, output, date] {
    if (source->count() > 0 && today->count() > 0) {
      throw CLI::ValidationError("--today", Translate("gives the file to follow; SOURCE may not "
                                                      "be given with it"));
    }
    // Each day's file has its day's date: another would stand in the
    // headers of every day followed.
    if (date->count() > 0 && today->count() > 0) {
      throw CLI::ValidationError("--today", Translate("gives the headers each day's date; --date "
                                                      "may not be given with it"));
    }
    // SOURCE is not marked as required where it is added, because --today can stand in for it; one
    // of the two must be there.
    if (source->count() == 0 && today->count() == 0) throw CLI::RequiredError("SOURCE");
    // count() tells whether -o was given, which the value cannot: output_folder starts as ".".
    // With --today races the targets go into races, with -o out added they stay in out. This comes
    // before the history check, which needs the final folder.
    if (today->count() > 0 && output->count() == 0) options->output_folder = *options->today;
    if (!options->history) return;
    // SOURCE is found whatever the case of its name.
    RunSources sources{{}, true, options->today.value_or("")};
    // Either the list holds the one SOURCE and the folder is empty, or with --today the list stays
    // empty and the folder is set.
    if (!options->today) sources.paths.push_back(options->source);
    if (const std::optional<std::string> refused =
            RefusedHistoryPath(*options->history, sources, options->output_folder)) {
      // Thrown while parsing, so a refused history path stops the command before any watching
      // starts.
      throw CLI::ValidationError("--history", *refused);
    }
  });
  return command;
}

}  // namespace torvik2pat
