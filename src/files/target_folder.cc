#include "files/target_folder.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "base/error.h"
#include "base/file_system.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kTemporaryMark = ".part";

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

TargetFolder::TargetFolder(FileSystem& files)
    : files_(files), mark_(std::string(kTemporaryMark) + std::to_string(::getpid()) + "-") {
  RemoveLeftovers();
  files_.RemoveOnStop(mark_);
}

std::string TargetFolder::TemporaryName(const std::string& name, int temp) const {
  return "." + name + mark_ + std::to_string(temp);
}

TargetFolder::~TargetFolder() {
  Abandon();
  RemoveCompleted(0);
}

bool TargetFolder::IsTemporaryName(std::string_view name, long* pid) {
  // "." + target name + ".part" + pid + "-" + a counter.
  if (!name.starts_with('.')) return false;
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return false;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash > 18) return false;
  if (!AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1))) return false;
  *pid = std::stol(std::string(rest.substr(0, dash)));
  return true;
}

void TargetFolder::RemoveLeftovers() {
  std::vector<std::string> names;
  if (files_.ListFolder(&names) != 0) {
    list_failed_ = true;
    return;
  }
  for (const std::string& name : names) {
    existing_.push_back(std::hash<std::string>{}(name));
    long pid = 0;
    if (!IsTemporaryName(name, &pid) || pid == ::getpid() || pid <= 0) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    files_.Remove(name);
  }
  std::sort(existing_.begin(), existing_.end());
}

bool TargetFolder::MayExist(const std::string& name) const {
  return list_failed_ || names_done_.contains(std::hash<std::string>{}(name)) ||
         std::binary_search(existing_.begin(), existing_.end(), std::hash<std::string>{}(name));
}

void TargetFolder::Open(const std::string& name) {
  if (is_open()) throw RunError(kFileAlreadyOpen, name);
  if (!IsPlainFileName(name)) throw RunError(kBadFileName, name);
  // The rename at the commit would replace a file the user may not write, or
  // fail on a folder only after the whole file is written: both are said
  // here, before anything is written. Only a name the folder had when the
  // conversion began needs the look (a folder made meanwhile still fails
  // the rename).
  if (MayExist(name)) {
    if (int err = files_.CheckReplaceable(name); err != 0) RaiseSystemError(err, name);
  }
  for (int attempt = 0;; ++attempt) {
    const int temp = next_temp_++;
    std::string temp_name = TemporaryName(name, temp);
    int fd = -1;
    const int err = files_.CreateNew(temp_name, &fd);
    if (err == 0) {
      name_ = name;
      temp_name_ = std::move(temp_name);
      temp_ = temp;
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

bool TargetFolder::Complete() {
  if (!is_open()) throw RunError(kDeviceIoError, name_);
  const int fd = fd_;
  fd_ = -1;
  if (int err = files_.Close(fd); err != 0) {
    files_.Remove(temp_name_);
    RaiseSystemError(err, name_);
  }
  completed_.push_back({name_, temp_});
  return !names_done_.insert(std::hash<std::string>{}(name_)).second;
}

void TargetFolder::CommitCompleted() {
  if (completed_.empty()) return;
  if (int err = files_.SyncAll(); err != 0) {
    const std::string first = completed_.front().name;
    RemoveCompleted(0);
    RaiseSystemError(err, first);
  }
  for (size_t i = 0; i < completed_.size(); ++i) {
    const Completed& file = completed_[i];
    if (int err = files_.Rename(TemporaryName(file.name, file.temp), file.name); err != 0) {
      const std::string name = completed_[i].name;
      RemoveCompleted(i);
      RaiseSystemError(err, name);
    }
  }
  const std::string last = completed_.back().name;
  completed_.clear();
  if (int err = files_.SyncFolder(); err != 0) RaiseSystemError(err, last);
}

void TargetFolder::RemoveCompleted(size_t from) {
  for (size_t i = from; i < completed_.size(); ++i) {
    files_.Remove(TemporaryName(completed_[i].name, completed_[i].temp));
  }
  completed_.clear();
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
