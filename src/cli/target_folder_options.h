// What the commands that convert share about the target folder: its
// options and the date of the headers, and opening it.
#ifndef TORVIK2PAT_CLI_TARGET_FOLDER_OPTIONS_H_
#define TORVIK2PAT_CLI_TARGET_FOLDER_OPTIONS_H_

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace torvik2pat {

class FileSystem;
class PosixFileSystem;

// Adds to `command` the options of the target folder (-o, --output DIR, into
// *folder) and of the headers' date (--date YYYY-MM-DD, into *date, which
// must be a real date; `date_help` says its default).
void AddFolderAndDateOptions(CLI::App& command, std::string* folder,
                             std::optional<std::string>* date, const char* date_help);

// The target folder at `path`, opened; nothing, after saying why on `err`
// (76 for a folder that is not there), when it cannot be used.
std::unique_ptr<PosixFileSystem> OpenTargetFolder(const std::string& path, std::FILE* err);

// Locks the target folder `folder` (the files of its path, in `files`) for
// one watch; false when another watch holds it, said on `err`. A folder
// that cannot be locked is said as a warning, and true.
bool HoldTargetFolder(FileSystem& files, const std::string& folder, std::FILE* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TARGET_FOLDER_OPTIONS_H_
