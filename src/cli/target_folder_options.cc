/*
 * Registers the folder and date options on a command, then opens the chosen folder and locks it.
 * The option parser writes through the caller's pointers, so the strings behind them must still
 * exist when the command line is parsed. Opening comes before locking, since the lock is taken
 * through the opened file system.
 */
#include "cli/target_folder_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "cli/command_lines.h"
#include "cli/command_texts.h"
#include "cli/translate.h"

namespace torvik2pat {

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
            // CLI11 reads an empty string from a check as success and any other as the message, so
            // 2024-02-30 is refused with this text.
            return IsCalendarDate(text)
                       ? std::string()
                       : FillIn(Translate("not a real date in the form YYYY-MM-DD: %s"), {text});
          },
          "YYYY-MM-DD"));
}

std::unique_ptr<PosixFileSystem> OpenTargetFolder(const std::string& folder, std::FILE* err) {
  int folder_error = 0;
  std::unique_ptr<PosixFileSystem> files = PosixFileSystem::OpenFolder(folder, &folder_error);
  if (files == nullptr) {
    // A path that is missing and one with a plain file where a folder is needed get the same
    // number; other errors go through the general mapping.
    const int number = (folder_error == ENOENT || folder_error == ENOTDIR)
                           ? kPathNotFound
                           : ErrorNumberForErrno(folder_error);
    PrintLine(err, ErrorLine(RunError(number, folder, folder_error), folder, folder));
  }
  return files;
}

bool HoldTargetFolder(FileSystem& files, const std::string& folder, std::FILE* err) {
  const int lock_error = files.LockFolder();
  if (lock_error == 0) return true;
  const std::string start = std::string(kProgramPrefix) + LocaleToShownText(folder) + ": ";
  // Only this error means that another holder has the lock, so it alone refuses the folder.
  if (lock_error == EWOULDBLOCK) {
    PrintLine(err, start + Translate("another watch is already writing into this folder; run "
                                     "one watch per folder"));
    return false;
  }
  // TRANSLATORS: the system's reason for it.
  const std::string unlocked = FillIn(
      Translate("the folder cannot be locked (%s); a second watch on it would not be refused"),
      {SystemErrorWords(lock_error)});
  PrintLine(err, start + FillIn(Translate("warning: %s"), {unlocked}));
  // True here does not mean that a lock is held.
  return true;
}

}  // namespace torvik2pat
