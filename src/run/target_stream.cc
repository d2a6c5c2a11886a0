#include "run/target_stream.h"

#include <unistd.h>

#include <cerrno>

#include "run/file_system.h"
#include "run/run_error.h"

namespace torvik2pat {

TargetStream::~TargetStream() { Abandon(); }

void TargetStream::Open(FileSystem& files, const std::string& name) {
  if (is_open()) throw RunError(kFileAlreadyOpen);
  if (!IsPlainFileName(name)) throw RunError(kBadFileName);
  // The rename at the end would replace a file the user may not write, or
  // fail on a folder only after the whole file is written: both are said
  // here, before anything is written.
  if (int err = files.CheckReplaceable(name); err != 0) throw RunError(ErrorNumberForErrno(err));
  // Hidden, and not ending in ".jra", so nothing takes it for a target file.
  const std::string stem = "." + name + ".part" + std::to_string(::getpid());
  for (int attempt = 0;; ++attempt) {
    std::string temp = stem + "-" + std::to_string(attempt);
    int fd = -1;
    int err = files.CreateNew(temp, &fd);
    if (err == 0) {
      files_ = &files;
      name_ = name;
      temp_name_ = temp;
      fd_ = fd;
      return;
    }
    if (err != EEXIST || attempt >= 100) throw RunError(ErrorNumberForErrno(err));
  }
}

void TargetStream::Write(std::string_view bytes) {
  if (!is_open()) throw RunError(kDeviceIoError);
  if (int err = files_->Write(fd_, bytes); err != 0) Fail(err);
}

void TargetStream::Close() {
  if (!is_open()) return;
  int fd = fd_;
  fd_ = -1;
  if (int err = files_->Close(fd); err != 0) {
    files_->Remove(temp_name_);
    throw RunError(ErrorNumberForErrno(err));
  }
  if (int err = files_->Rename(temp_name_, name_); err != 0) {
    files_->Remove(temp_name_);
    throw RunError(ErrorNumberForErrno(err));
  }
}

void TargetStream::Abandon() {
  if (!is_open()) return;
  files_->Close(fd_);
  fd_ = -1;
  files_->Remove(temp_name_);
}

void TargetStream::Fail(int err) {
  Abandon();
  throw RunError(ErrorNumberForErrno(err));
}

}  // namespace torvik2pat
