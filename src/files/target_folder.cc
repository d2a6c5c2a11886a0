#include "files/target_folder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <new>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "base/error.h"
#include "base/file_system.h"
#include "base/stop_signals.h"
#include "base/system.h"
#include "files/other_target_files.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kTemporaryMark = ".part";

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

TargetFolder::TargetFolder(FileSystem& files)
    : files_(files), mark_(std::string(kTemporaryMark) + std::to_string(ThisProcessId()) + "-") {
  RemoveLeftovers();
  files_.RemoveOnStop(mark_);
}

std::string TargetFolder::TemporaryName(const std::string& name, size_t temp) const {
  // Made once a file by the writers and again by the commit: in one go.
  char number[24];
  const char* const end = std::to_chars(number, number + sizeof number, temp).ptr;
  std::string temp_name;
  temp_name.reserve(1 + name.size() + mark_.size() + static_cast<size_t>(end - number));
  temp_name += '.';
  temp_name += name;
  temp_name += mark_;
  temp_name.append(number, static_cast<size_t>(end - number));
  return temp_name;
}

TargetFolder::~TargetFolder() {
  StopWriter();
  Abandon();
  RemoveCompleted(0);
}

void TargetFolder::WriteInBackground() {
  if (background_) return;
  // A thread that cannot be made (no memory left for its stack) leaves the
  // writing to the writers made before it, or, with none, to the caller.
  try {
    for (int i = 0; i < kWriters; ++i)
      writers_.push_back(StartThreadBeside([this] { WriterLoop(); }));
  } catch (const std::system_error&) {
  }
  background_ = !writers_.empty();
}

void TargetFolder::StopWriter() {
  if (writers_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  job_ready_.notify_all();
  for (std::thread& writer : writers_) writer.join();
  writers_.clear();
}

void TargetFolder::MarkWritten(size_t number) {
  if (number != written_total_) {
    written_ahead_.insert(number);
    return;
  }
  ++written_total_;
  while (!written_ahead_.empty() && *written_ahead_.begin() == written_total_) {
    written_ahead_.erase(written_ahead_.begin());
    ++written_total_;
  }
}

void TargetFolder::WriterLoop() {
  // The signals sent to the program (its stops, a window size change) are
  // taken by the thread that began the conversion (StartThreadBeside).
  // Held but while a file is written: a writer reports a file and takes the
  // next one under one lock.
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_writers_;
    job_ready_.wait(lock,
                    [this] { return stopping_ || !jobs_.empty() || !holds_to_close_.empty(); });
    --idle_writers_;
    if (!holds_to_close_.empty()) {
      std::vector<int> holds;
      holds.swap(holds_to_close_);
      lock.unlock();
      for (int fd : holds) files_.Close(fd);
      lock.lock();
      continue;
    }
    // Stopping without a commit: what is left is not written at all.
    if (stopping_ || jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // No file after a failing one is written; those before it are.
    if (failure_ && job.number > failed_number_) {
      if (job.maker != nullptr) spent_makers_.push_back(std::move(job.maker));
      if (callers_waiting_ > 0) job_done_.notify_all();
      continue;
    }
    ++busy_;
    lock.unlock();
    std::optional<RunError> failure;
    bool written = false;
    try {
      written = WriteWholeFile(job);
    } catch (const RunError& error) {
      failure = error;
    }
    std::string().swap(job.bytes);
    lock.lock();
    if (job.maker != nullptr) spent_makers_.push_back(std::move(job.maker));
    --busy_;
    if (failure) {
      // Of two failing files the earlier one counts.
      if (!failure_ || job.number < failed_number_) {
        failure_ = std::move(failure);
        failed_number_ = job.number;
        any_failure_.store(true, std::memory_order_release);
      }
    } else {
      if (!written) unchanged_numbers_.push_back(job.number);
      MarkWritten(job.number);
    }
    if (callers_waiting_ > 0) job_done_.notify_all();
  }
}

void TargetFolder::RaiseIfFailed() {
  if (!background_ || !any_failure_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (failure_) throw *failure_;
}

bool TargetFolder::WaitUntilWritten(size_t count) {
  if (!background_) return count <= written_total_;
  std::unique_lock<std::mutex> lock(mutex_);
  WaitForWriters(lock, [&] {
    return written_total_ >= count || (failure_ && count > failed_number_) ||
           (jobs_.empty() && busy_ == 0);
  });
  return written_total_ >= count;
}

size_t TargetFolder::WrittenSoFar() {
  if (!background_) return written_total_;
  std::lock_guard<std::mutex> lock(mutex_);
  return written_total_;
}

bool TargetFolder::IsTemporaryName(std::string_view name, long* pid) {
  // "." + target file name + ".part" + pid + "-" + a counter.
  if (!name.starts_with('.')) return false;
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos) return false;
  if (!IsTargetFileName(name.substr(1, mark - 1))) return false;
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
    if (!IsTemporaryName(name, &pid) || pid == ThisProcessId() || pid <= 0) continue;
    if (!ProcessIsGone(pid)) continue;
    files_.Remove(name);
  }
  std::sort(existing_.begin(), existing_.end());
}

bool TargetFolder::MayExist(const std::string& name) const {
  // A name written in this run since is this program's own file.
  return list_failed_ ||
         std::binary_search(existing_.begin(), existing_.end(), std::hash<std::string>{}(name));
}

int TargetFolder::CreateTemporary(const std::string& name, const std::string& temp_name) {
  // The rename at the commit would replace a file the user may not write, or
  // fail on a folder only after the whole file is written: both are said
  // here, before anything is written. Only a name the folder had when the
  // conversion began needs the look (a folder made meanwhile still fails
  // the rename).
  if (MayExist(name)) {
    if (int err = files_.CheckReplaceable(name); err != 0) RaiseSystemError(err, name);
  }
  int fd = -1;
  int err = files_.CreateNew(temp_name, &fd);
  if (err == EEXIST) {
    // Left by an earlier process that had this one's number: not ours, and
    // not anyone's any more.
    files_.Remove(temp_name);
    err = files_.CreateNew(temp_name, &fd);
  }
  if (err != 0) RaiseSystemError(err, name);
  return fd;
}

bool TargetFolder::WriteWholeFile(Job& job) {
  if (job.maker != nullptr) {
    try {
      job.bytes = job.maker->Make();
    } catch (const std::bad_alloc&) {
      throw RunError(kOutOfMemory, job.name, ENOMEM);
    }
  }
  if (job.compare && files_.HoldsBytes(job.name, job.bytes)) return false;
  const std::string temp_name = TemporaryName(job.name, job.temp);
  const int fd = CreateTemporary(job.name, temp_name);
  if (int err = files_.Write(fd, job.bytes); err != 0) {
    files_.Close(fd);
    files_.Remove(temp_name);
    RaiseSystemError(err, job.name);
  }
  if (int err = files_.Close(fd); err != 0) {
    files_.Remove(temp_name);
    RaiseSystemError(err, job.name);
  }
  return true;
}

void TargetFolder::Open(const std::string& name) {
  if (is_open()) throw RunError(kFileAlreadyOpen, name);
  if (!IsPlainFileName(name)) throw RunError(kBadFileName, name);
  RaiseIfFailed();
  // A number an abandoned file had is taken again: its temporary file is
  // gone.
  const size_t temp = completed_total_;
  // A writer makes the temporary file under its name (TemporaryName of the
  // job) when there are writers.
  if (!background_) {
    std::string temp_name = TemporaryName(name, temp);
    fd_ = CreateTemporary(name, temp_name);
    temp_name_ = std::move(temp_name);
  }
  name_ = name;
  temp_ = temp;
  open_ = true;
  pending_bytes_.clear();
  pending_maker_.reset();
}

void TargetFolder::Write(std::string_view bytes) {
  if (!is_open()) throw RunError(kDeviceIoError, name_);
  // The whole file is kept when a writer takes it or it is to be compared.
  if (background_ || leave_unchanged_) pending_bytes_.append(bytes);
  if (background_) return;
  if (int err = files_.Write(fd_, bytes); err != 0) Fail(err);
}

void TargetFolder::WriteMade(std::unique_ptr<const FileMaker> maker) {
  if (!is_open()) throw RunError(kDeviceIoError, name_);
  if (background_) {
    pending_maker_ = std::move(maker);
    return;
  }
  std::string bytes;
  try {
    bytes = maker->Make();
  } catch (const std::bad_alloc&) {
    Abandon();
    throw RunError(kOutOfMemory, name_, ENOMEM);
  }
  Write(bytes);
}

bool TargetFolder::Complete() {
  if (!is_open()) throw RunError(kDeviceIoError, name_);
  open_ = false;
  bool unchanged = false;
  if (background_) {
    RaiseIfFailed();
    constexpr size_t kMostWaiting = 64;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      makers_to_free_.swap(spent_makers_);
      WaitForWriters(lock, [this] { return jobs_.size() < kMostWaiting || failure_; });
      if (failure_) throw *failure_;
      jobs_.push_back({name_, temp_, std::move(pending_bytes_), std::move(pending_maker_),
                       completed_total_, leave_unchanged_});
      if (idle_writers_ > 0 && jobs_.size() >= kWakeBatch) job_ready_.notify_one();
    }
    // Freed here, after the lock: the memory goes back where it came from.
    makers_to_free_.clear();
    pending_bytes_.clear();
  } else {
    const int fd = fd_;
    fd_ = -1;
    if (int err = files_.Close(fd); err != 0) {
      files_.Remove(temp_name_);
      RaiseSystemError(err, name_);
    }
    if (leave_unchanged_) {
      unchanged = files_.HoldsBytes(name_, pending_bytes_);
      if (unchanged) files_.Remove(temp_name_);
      pending_bytes_.clear();
    }
    ++written_total_;
  }
  ++completed_total_;
  const bool before = completed_.Add(name_);
  // Whether its rename may replace a file (one of this folder's, or one it
  // had): held then, so that a writer frees the replaced file.
  if (background_) replaces_.push_back(before || MayExist(name_));
  if (unchanged) completed_.set_unchanged(completed_.size() - 1);
  return before;
}

void TargetFolder::CommitCompleted() {
  std::optional<RunError> failure;
  if (background_) {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitForWriters(lock, [this] { return jobs_.empty() && busy_ == 0; });
    if (failure_) {
      // The files before the failing one are whole; the failing one left
      // nothing, and those after it written meanwhile go.
      failure = std::move(failure_);
      failure_.reset();
      any_failure_.store(false, std::memory_order_release);
      const size_t first = FirstOfBatch();
      for (size_t number : written_ahead_) {
        if (number > failed_number_ && number < completed_total_) {
          files_.Remove(TemporaryName(completed_.NameAt(number - first), number));
        }
      }
      written_ahead_.clear();
      completed_.Truncate(failed_number_ - first);
      if (replaces_.size() > failed_number_ - first) replaces_.resize(failed_number_ - first);
      completed_total_ = failed_number_;
      written_total_ = failed_number_;
    }
    const size_t first = FirstOfBatch();
    for (size_t number : unchanged_numbers_) {
      if (number >= first && number < completed_total_) {
        completed_.set_unchanged(number - first);
      }
    }
    unchanged_numbers_.clear();
  }
  if (completed_.size() > 0) CommitWritten();
  if (failure) throw *failure;
}

void TargetFolder::MarkSuperseded(std::vector<bool>* superseded) const {
  superseded->assign(completed_.size(), false);
  if (!leave_unchanged_) return;
  std::unordered_map<std::uint32_t, size_t> last;
  for (size_t i = 0; i < completed_.size(); ++i) {
    auto [at, added] = last.try_emplace(completed_.CodeAt(i), i);
    if (!added) {
      (*superseded)[at->second] = true;
      at->second = i;
    }
  }
}

void TargetFolder::CloseInBackground(int held) {
  std::lock_guard<std::mutex> lock(mutex_);
  holds_to_close_.push_back(held);
  if (idle_writers_ > 0 && holds_to_close_.size() >= kWakeBatch) job_ready_.notify_one();
}

void TargetFolder::CommitWritten() {
  // Without LeaveUnchangedFilesAlone nothing is superseded or unchanged.
  std::vector<bool> superseded;
  MarkSuperseded(&superseded);
  // A file that a rename or removal here frees is held first and let go by
  // a writer, which then frees it beside the commit instead of in it.
  // Only so many at once: the descriptors are the process's.
  auto held = [&](const std::string& name) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (holds_to_close_.size() >= kMostHeld) return -1;
    }
    int fd = -1;
    return files_.Hold(name, &fd) == 0 ? fd : -1;
  };
  std::optional<size_t> first_renamed;
  for (size_t i = 0; i < completed_.size() && !first_renamed; ++i) {
    if (!superseded[i] && !completed_.unchanged(i)) first_renamed = i;
  }
  if (first_renamed) {
    if (int err = files_.SyncAll(); err != 0) {
      const std::string name = completed_.NameAt(*first_renamed);
      RemoveCompleted(0);
      RaiseSystemError(err, name);
    }
  }
  const size_t first = FirstOfBatch();
  std::string last;
  for (size_t i = 0; i < completed_.size(); ++i) {
    const std::string name = completed_.NameAt(i);
    if (completed_.unchanged(i)) {
      if (superseded[i]) continue;
      ++files_left_alone_;
      if (report_) report_(name, false);
      continue;
    }
    const std::string temp_name = TemporaryName(name, first + i);
    if (superseded[i]) {
      const int hold = background_ ? held(temp_name) : -1;
      files_.Remove(temp_name);
      if (hold >= 0) CloseInBackground(hold);
      continue;
    }
    const int hold = i < replaces_.size() && replaces_[i] ? held(name) : -1;
    const int err = files_.Rename(temp_name, name);
    if (hold >= 0) CloseInBackground(hold);
    if (err != 0) {
      RemoveCompleted(i);
      RaiseSystemError(err, name);
    }
    ++files_replaced_;
    if (report_) report_(name, true);
    last = name;
  }
  completed_.EndBatch();
  replaces_.clear();
  if (background_) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!holds_to_close_.empty()) job_ready_.notify_one();
  }
  if (first_renamed) {
    if (int err = files_.SyncFolder(); err != 0) RaiseSystemError(err, last);
  }
}

void TargetFolder::RemoveCompleted(size_t from) {
  const size_t first = FirstOfBatch();
  for (size_t i = from; i < completed_.size(); ++i) {
    if (completed_.unchanged(i)) continue;
    files_.Remove(TemporaryName(completed_.NameAt(i), first + i));
  }
  completed_.EndBatch();
  replaces_.clear();
}

void TargetFolder::Abandon() {
  if (!is_open()) return;
  open_ = false;
  pending_bytes_.clear();
  pending_maker_.reset();
  if (background_) return;
  files_.Close(fd_);
  fd_ = -1;
  files_.Remove(temp_name_);
}

void TargetFolder::Fail(int err) {
  Abandon();
  RaiseSystemError(err, name_);
}

}  // namespace torvik2pat
