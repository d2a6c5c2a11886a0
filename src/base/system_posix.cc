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
  locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string message = c_locale != static_cast<locale_t>(0) ? ::strerror_l(err, c_locale) : "";
  if (c_locale != static_cast<locale_t>(0)) ::freelocale(c_locale);
  return message;
}

int UtcOffsetMinutes(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

long ThisProcessId() { return static_cast<long>(::getpid()); }

int AbsolutePath(const std::string& path, std::string* absolute) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return errno;
  *absolute = resolved;
  std::free(resolved);
  return 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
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
