// What the spool of every platform shares: the first folder that takes it,
// and the failure of the first one tried when none does.
#include <cerrno>
#include <string>
#include <vector>

#include "base/spool_file.h"

namespace torvik2pat {

int SpoolFile::Create() { return CreateIn(Folders()); }

int SpoolFile::CreateIn(const std::vector<std::string>& folders) {
  if (fd_ >= 0) return 0;
  int first_error = ENOENT;
  std::string first_folder;
  for (const std::string& folder : folders) {
    const int err = CreateInFolder(folder);
    if (err == 0) {
      folder_ = folder;
      return 0;
    }
    if (first_folder.empty()) {
      first_error = err;
      first_folder = folder;
    }
  }
  folder_ = first_folder;
  return first_error;
}

}  // namespace torvik2pat
