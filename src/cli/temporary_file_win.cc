// The temporary file on Windows: in the user's own temporary folder, which
// only the user may read.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "base/spool_file.h"
#include "base/utf16.h"
#include "base/windows_errors.h"
#include "cli/temporary_file.h"

namespace torvik2pat {

// Tries up to 100 generated names until one is new, then writes the bytes in pieces; any failure
// after creation deletes the file.
std::optional<std::string> WriteTemporaryFile(const std::string& prefix, const std::string& suffix,
                                              const std::string& bytes, int* err) {
  // The user's own temporary folder: only the user may read it.
  const std::string folder = SpoolFile::Folder();
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  // The process number sits in the upper 32 bits, so two processes that read the same counter
  // still start from different seeds.
  unsigned long long seed = static_cast<unsigned long long>(counter.QuadPart) ^
                            (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
      // The product wraps at 64 bits, which unsigned arithmetic defines.
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // The low bits of such a sequence repeat soon, so the upper ones choose the letter. The 1
      // taken off leaves out the closing NUL of the array.
      name += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    const std::string path =
        folder + (folder.empty() || folder.back() == '\\' ? "" : "\\") + name + suffix;
    const std::optional<std::wstring> wide = Utf16OfUtf8(path);
    if (!wide) {
      *err = EINVAL;
      return std::nullopt;
    }
    // CREATE_NEW fails when the name exists, so looking and creating are one step and no existing
    // file is overwritten.
    HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      *err = ErrnoOfLastWindowsError();
      return std::nullopt;
    }
    std::string_view left = bytes;
    bool written = true;
    while (written && !left.empty()) {
      DWORD wrote = 0;
      // WriteFile takes a 32-bit length, so larger contents go in pieces of at most 1 GiB.
      const DWORD want = static_cast<DWORD>(std::min<size_t>(left.size(), 1u << 30));
      written = ::WriteFile(file, left.data(), want, &wrote, nullptr) != 0;
      left.remove_prefix(wrote);
    }
    // Read before CloseHandle and DeleteFileW, which may change the thread's last error.
    const DWORD write_error = written ? 0 : ::GetLastError();
    if (!::CloseHandle(file) && written) written = false;
    if (!written) {
      ::DeleteFileW(wide->c_str());
      *err = ErrnoOfWindowsError(write_error);
      return std::nullopt;
    }
    return path;
  }
  *err = EEXIST;
  return std::nullopt;
}

}  // namespace torvik2pat
