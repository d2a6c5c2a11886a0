// The few things the program asks of the system besides file access, each
// in the same terms on every platform: texts and names in UTF-8 (or the
// locale's encoding on POSIX), errors as errno values.
#ifndef TORVIK2PAT_BASE_SYSTEM_H_
#define TORVIK2PAT_BASE_SYSTEM_H_

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace torvik2pat {

// The system's own words for an errno, in English whatever the locale.
std::string EnglishSystemMessage(int err);

// The system's words for an errno as the program's messages give them
// (strerror: in the locale's language where the system has it). On Windows
// the words of Linux's C library for the errno values the program meets,
// never the other words of Windows' C library ("Resource device", "Unknown
// error").
std::string SystemErrorText(int err);

// How far local time at `moment` is ahead of UTC, in minutes.
int UtcOffsetMinutes(std::time_t moment);

// Whether no process has the id `pid` (one that ended, or never was); false
// when that cannot be told.
bool ProcessIsGone(long pid);

// The id of this process.
long ThisProcessId();

// The absolute form of `path` (links resolved where the system has them)
// in *absolute; 0 or the errno of the failure (ENOENT when nothing is
// there).
int AbsolutePath(const std::string& path, std::string* absolute);

// When `path` itself is a symbolic link: the absolute path of the file it
// finally points to in *target, also when no file is there yet (then the
// folder it names resolved, and the name in it); true then. False for
// anything else, for a link whose target's folder is not there, and where
// AbsolutePath resolves no links.
bool SymbolicLinkTarget(const std::string& path, std::string* target);

// What tells one file or folder from another: its device and its number
// there (on Windows the volume's serial number and the file's index), and
// whether a name still leads to it.
struct PathIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool named = true;
};
// Stores the identity of what `path` names (links followed) in *identity;
// 0 or the errno of the failure.
int IdentifyPath(const std::string& path, PathIdentity* identity);

// 0 when this process may write into `path`, else the errno (EACCES, EROFS,
// ENOENT...).
int CheckWritable(const std::string& path);

// The std::filesystem path of the name `name`, and the name of a path: on
// Windows the name's UTF-8 made UTF-16 (a narrow path there is read in
// another code page, so that a name in Japanese would name no file), the
// bytes as they are elsewhere.
std::filesystem::path FileSystemPathOf(const std::string& name);
std::string NameOfFileSystemPath(const std::filesystem::path& path);

// The program's arguments as the user gave them: on Windows taken again from
// the system in UTF-16 and made UTF-8, so that a name in any script arrives
// whole; elsewhere argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_SYSTEM_H_
