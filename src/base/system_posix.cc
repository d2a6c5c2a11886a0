/*
 * Asks the POSIX system for error texts, the local time offset, processes, paths and program
 * arguments. AbsolutePath, IdentifyPath and CheckWritable return 0 or the errno value of the
 * failed call. SymbolicLinkTarget builds on AbsolutePath, which follows links and fails for a path
 * that does not exist; the functions share no state of their own.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "base/system.h"

namespace torvik2pat {

std::string EnglishSystemMessage(int err) {
  // A locale made for this one call keeps the text English whatever locale the process runs in; if
  // it cannot be made, the message is empty.
  locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string message = c_locale != static_cast<locale_t>(0) ? ::strerror_l(err, c_locale) : "";
  if (c_locale != static_cast<locale_t>(0)) ::freelocale(c_locale);
  return message;
}

std::string SystemErrorText(int err) { return std::strerror(err); }

std::filesystem::path FileSystemPathOf(const std::string& name) { return name; }

std::string NameOfFileSystemPath(const std::filesystem::path& path) { return path.string(); }

int UtcOffsetMinutes(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  // tm_gmtoff counts seconds east of UTC: 32400 gives 540, and -12600 gives -210.
  return static_cast<int>(local.tm_gmtoff / 60);
}

// Signal 0 delivers nothing and only checks the pid. A failure with EPERM means the process exists
// under another user, so ESRCH alone counts as gone.
bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

long ThisProcessId() { return static_cast<long>(::getpid()); }

int AbsolutePath(const std::string& path, std::string* absolute) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return errno;
  *absolute = resolved;
  // Given a null buffer, realpath allocates the result, which the caller must free.
  std::free(resolved);
  return 0;
}

bool SymbolicLinkTarget(const std::string& path, std::string* target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  if (AbsolutePath(path, target) == 0) return true;
  // Pointing at no file yet: the folder it names, resolved, and the name.
  std::string text(4096, '\0');
  const ssize_t got = ::readlink(path.c_str(), text.data(), text.size());
  // readlink cuts a long text without saying so, so a completely filled buffer is refused as
  // possibly incomplete.
  if (got <= 0 || static_cast<size_t>(got) >= text.size()) return false;
  text.resize(static_cast<size_t>(got));
  // A relative link text counts from the link's own folder: "data/link" holding "new.txt" becomes
  // "data/new.txt".
  if (text.front() != '/') {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) text = path.substr(0, slash + 1) + text;
  }
  const size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  std::string resolved;
  // Only the folder has to exist. The last part is appended unresolved, so it must be a plain
  // name: a text ending in "/" leaves it empty, and ".." would leave a path that is not absolute
  // in its simplest form.
  if (name.empty() || name == "." || name == ".." || AbsolutePath(folder, &resolved) != 0) {
    return false;
  }
  *target = (resolved == "/" ? resolved : resolved + "/") + name;
  return true;
}

int IdentifyPath(const std::string& path, PathIdentity* identity) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  identity->device = static_cast<std::uint64_t>(st.st_dev);
  identity->inode = static_cast<std::uint64_t>(st.st_ino);
  identity->named = st.st_nlink != 0;
  return 0;
}

int CheckWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0 ? 0 : errno; }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace torvik2pat
