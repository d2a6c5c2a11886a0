#include "files/target_folder.h"

#include <unistd.h>

#include <cerrno>

#include "base/error.h"
#include "base/file_system.h"

namespace torvik2pat {

TargetFolder::~TargetFolder() { Abandon(); }

void TargetFolder::Open(const std::string& name) {
  if (is_open()) throw RunError(kFileAlreadyOpen, name);
  if (!IsPlainFileName(name)) throw RunError(kBadFileName, name);
  // The rename at the end would replace a file the user may not write, or
  // fail on a folder only after the whole file is written: both are said
  // here, before anything is written.
  if (int err = files_.CheckReplaceable(name); err != 0) RaiseSystemError(err, name);
  // Hidden, and not ending in ".jra", so nothing takes it for a target file.
  const std::string stem = "." + name + ".part" + std::to_string(::getpid());
  for (int attempt = 0;; ++attempt) {
    std::string temp = stem + "-" + std::to_string(attempt);
    int fd = -1;
    int err = files_.CreateNew(temp, &fd);
    if (err == 0) {
      name_ = name;
      temp_name_ = temp;
      fd_ = fd;
      return;
    }
    if (err != EEXIST || attempt >= 100) RaiseSystemError(err, name);
  }
}

void TargetFolder::Write(std::string_view bytes) {
  if (!is_open()) throw RunError(kDeviceIoError, name_);
  if (int err = files_.Write(fd_, bytes); err != 0) Fail(err);
}

bool TargetFolder::Commit() {
  if (!is_open()) throw RunError(kDeviceIoError, name_);
  if (int err = files_.Sync(fd_); err != 0) Fail(err);
  const int fd = fd_;
  fd_ = -1;
  if (int err = files_.Close(fd); err != 0) {
    files_.Remove(temp_name_);
    RaiseSystemError(err, name_);
  }
  if (int err = files_.Rename(temp_name_, name_); err != 0) {
    files_.Remove(temp_name_);
    RaiseSystemError(err, name_);
  }
  return !completed_.insert(name_).second;
}

void TargetFolder::Abandon() {
  if (!is_open()) return;
  files_.Close(fd_);
  fd_ = -1;
  files_.Remove(temp_name_);
}

void TargetFolder::Fail(int err) {
  Abandon();
  RaiseSystemError(err, name_);
}

}  // namespace torvik2pat
