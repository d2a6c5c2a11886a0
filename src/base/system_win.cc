#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/spool_file.h"
#include "base/system.h"
#include "base/utf16.h"

namespace torvik2pat {

// The C library of Windows says its texts in English.
std::string EnglishSystemMessage(int err) { return std::strerror(err); }

int UtcOffsetMinutes(std::time_t moment) {
  std::tm local{};
  if (::localtime_s(&local, &moment) != 0) return 0;
  // The same fields read as UTC give a moment as far from `moment` as local
  // time is from UTC.
  const std::time_t as_utc = ::_mkgmtime(&local);
  return as_utc == static_cast<std::time_t>(-1) ? 0 : static_cast<int>((as_utc - moment) / 60);
}

bool ProcessIsGone(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

long ThisProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

int AbsolutePath(const std::string& path, std::string* absolute) {
  const std::optional<std::wstring> wide = Utf16OfUtf8(path);
  if (!wide) return EILSEQ;
  const DWORD size = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return EINVAL;
  std::wstring full(size, L'\0');
  const DWORD got = ::GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) return EINVAL;
  full.resize(got);
  if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return ENOENT;
  *absolute = Utf8OfUtf16(full);
  return 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8OfUtf16(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

std::optional<std::string> WriteTemporaryFile(const std::string& prefix, const std::string& suffix,
                                              const std::string& bytes, int* err) {
  // The user's own temporary folder: only the user may read it.
  const std::string folder = SpoolFile::Folder();
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  unsigned long long seed = static_cast<unsigned long long>(counter.QuadPart) ^
                            (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      name += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    const std::string path =
        folder + (folder.empty() || folder.back() == '\\' ? "" : "\\") + name + suffix;
    const std::optional<std::wstring> wide = Utf16OfUtf8(path);
    if (!wide) {
      *err = EINVAL;
      return std::nullopt;
    }
    HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      *err = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
      return std::nullopt;
    }
    std::string_view left = bytes;
    bool written = true;
    while (written && !left.empty()) {
      DWORD wrote = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(left.size(), 1u << 30));
      written = ::WriteFile(file, left.data(), want, &wrote, nullptr) != 0;
      left.remove_prefix(wrote);
    }
    const DWORD write_error = written ? 0 : ::GetLastError();
    if (!::CloseHandle(file) && written) written = false;
    if (!written) {
      ::DeleteFileW(wide->c_str());
      *err = write_error == ERROR_DISK_FULL || write_error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
      return std::nullopt;
    }
    return path;
  }
  *err = EEXIST;
  return std::nullopt;
}

}  // namespace torvik2pat
