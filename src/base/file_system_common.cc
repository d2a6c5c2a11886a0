// What every file system shares: the names a folder's own files may have and
// the lookups and reads made of the interface's calls alone.
#include <algorithm>
#include <cerrno>

#include "base/file_system.h"

namespace torvik2pat {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, where plain char is signed, the bytes of a UTF-8 name from 0x80 up would
    // be negative, fall below 0x20 and be refused.
    auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this std::equal takes the length from `a` alone and would
  // read past a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

namespace {

std::optional<std::string> FindCaseVariant(FileSystem& files, const std::string& name) {
  std::vector<std::string> names;
  if (files.ListFolder(&names) != 0) return std::nullopt;
  // Sorted so that the choice does not hang on the listing's order: for "readme", "README" is
  // found before "Readme", as 'E' sorts before 'e'.
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names) {
    if (SameIgnoringAsciiCase(candidate, name)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindFileIgnoringCase(FileSystem& files, const std::string& name) {
  if (files.Exists(name)) return name;
  return FindCaseVariant(files, name);
}

int OpenIgnoringCase(FileSystem& files, const std::string& name, int* fd,
                     std::string* opened_name) {
  int err = files.OpenRead(name, fd);
  if (err == 0) {
    *opened_name = name;
    return 0;
  }
  // Only a missing name leads to the search; any other failure, such as EACCES, is returned rather
  // than hidden by opening a similarly named file.
  if (err != ENOENT) return err;
  std::optional<std::string> variant = FindCaseVariant(files, name);
  // A folder that cannot be listed ends here too, as ENOENT.
  if (!variant) return ENOENT;
  err = files.OpenRead(*variant, fd);
  if (err == 0) *opened_name = *variant;
  return err;
}

int ReadFileBytes(FileSystem& files, const std::string& name, std::string* bytes) {
  bytes->clear();
  int fd = -1;
  if (int err = files.OpenRead(name, &fd); err != 0) return err;
  char buffer[65536];
  size_t got = 0;
  int err = 0;
  // A read of 0 bytes is the end of the file; on an error, `bytes` keeps what came before it.
  while ((err = files.Read(fd, buffer, sizeof buffer, &got)) == 0 && got > 0) {
    bytes->append(buffer, got);
  }
  files.Close(fd);
  return err;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  if (slash == std::string::npos) return ".";
  // The separator itself is kept: "/a" gives "/", where the last line would give an empty path.
  if (slash == 0) return path.substr(0, 1);
#ifdef _WIN32
  // A drive's own folder: "C:\".
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
#endif
  return path.substr(0, slash);
}

bool EndsWithPathSeparator(std::string_view path) {
  return !path.empty() &&
         std::string_view(kPathSeparators).find(path.back()) != std::string_view::npos;
}

std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  // A path that ends with a separator gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace torvik2pat
