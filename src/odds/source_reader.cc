#include "odds/source_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "base/file_system.h"
#include "base/spool_file.h"

namespace torvik2pat {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 16;

}  // namespace

FileInput::~FileInput() {
  if (close_fd_) files_.Close(fd_);
}

int FileInput::Read(char* buffer, size_t size, size_t* got) {
  return files_.Read(fd_, buffer, size, got);
}

int FileInput::Rewind() { return files_.Rewind(fd_); }

int BytesInput::Read(char* buffer, size_t size, size_t* got) {
  *got = std::min(size, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, *got);
  at_ += *got;
  return 0;
}

SourceReader::SourceReader(std::unique_ptr<ByteInput> input, std::string name, size_t max_spooled)
    : input_(std::move(input)), name_(std::move(name)), max_spooled_(max_spooled) {}

SourceReader SourceReader::FromBytes(std::string bytes, std::string name) {
  return SourceReader(std::make_unique<BytesInput>(std::move(bytes)), std::move(name));
}

char* SourceReader::Piece() {
  if (piece_ == nullptr) piece_ = std::make_unique<char[]>(kPieceBytes);
  return piece_.get();
}

bool SourceReader::Fill() {
  if (ended_) return false;
  char* piece = Piece();
  size_t got = 0;
  if (int err = input_->Read(piece, kPieceBytes, &got); err != 0) RaiseSystemError(err, name_);
  if (got == 0) {
    ended_ = true;
    return false;
  }
  const char* end = static_cast<const char*>(std::memchr(piece, '\x1A', got));
  if (end != nullptr) {
    got = static_cast<size_t>(end - piece);
    ended_ = true;
    ctrl_z_ = true;
  }
  const size_t before = buffer_.size();
  buffer_.append(piece, got);
  if (std::memchr(piece, '\0', got) != nullptr) {
    const auto kept =
        std::remove(buffer_.begin() + static_cast<std::ptrdiff_t>(before), buffer_.end(), '\0');
    dropped_ += static_cast<size_t>(buffer_.end() - kept);
    buffer_.erase(kept, buffer_.end());
    if (dropped_ > max_spooled_) TooLong();
  }
  return true;
}

namespace {

// The bytes a spool file holds, then the rest of the input they came from
// (none when the spool holds all up to the end).
class SpooledInput : public ByteInput {
 public:
  SpooledInput(std::unique_ptr<SpoolFile> spool, std::unique_ptr<ByteInput> rest)
      : spool_(std::move(spool)), rest_(std::move(rest)) {}

  int Read(char* buffer, size_t size, size_t* got) override {
    if (spool_ != nullptr) {
      if (int err = spool_->Read(buffer, size, got); err != 0 || *got > 0) return err;
      spool_.reset();
    }
    if (rest_ == nullptr) {
      *got = 0;
      return 0;
    }
    return rest_->Read(buffer, size, got);
  }
  int Rewind() override { return ESPIPE; }

 private:
  std::unique_ptr<SpoolFile> spool_;
  std::unique_ptr<ByteInput> rest_;
};

}  // namespace

void SourceReader::SpoolUntilDecided() {
  auto spool = std::make_unique<SpoolFile>();
  // A failure of the spool names its folder.
  const auto raise_in_spool = [&spool](int err) { RaiseSystemError(err, spool->FailedPath()); };
  if (int err = spool->Create(); err != 0) raise_in_spool(err);
  bool has_cr = false;
  size_t spooled = 0;
  for (;;) {
    has_cr = buffer_.find('\r') != std::string::npos;
    spooled += buffer_.size();
    if (!has_cr && spooled > max_spooled_) TooLong();
    if (int err = spool->Write(buffer_); err != 0) raise_in_spool(err);
    buffer_.clear();
    if (has_cr || !Fill()) break;
  }
  if (int err = spool->Rewind(); err != 0) raise_in_spool(err);
  // What the spool holds was read already: NULs dropped, nothing after a
  // Ctrl-Z. Reading it again changes nothing.
  input_ = std::make_unique<SpooledInput>(std::move(spool), ended_ ? nullptr : std::move(input_));
  ended_ = false;
  lf_lines_ = !has_cr;
}

void SourceReader::DecideLineEnds() {
  if (decided_) return;
  decided_ = true;
  if (input_->Rewind() == 0) {
    // Look through the whole source once for a CR before its end, then read
    // it again from the start.
    char* piece = Piece();
    bool has_cr = false;
    size_t dropped = 0;
    for (;;) {
      size_t got = 0;
      if (int err = input_->Read(piece, kPieceBytes, &got); err != 0) {
        RaiseSystemError(err, name_);
      }
      if (got == 0) break;
      const char* stop = static_cast<const char*>(std::memchr(piece, '\x1A', got));
      const size_t length = stop != nullptr ? static_cast<size_t>(stop - piece) : got;
      if (std::memchr(piece, '\r', length) != nullptr) {
        has_cr = true;
        break;
      }
      if (std::memchr(piece, '\0', length) != nullptr) {
        dropped += static_cast<size_t>(std::count(piece, piece + length, '\0'));
        if (dropped > max_spooled_) TooLong();
      }
      if (stop != nullptr) break;
    }
    if (int err = input_->Rewind(); err != 0) RaiseSystemError(err, name_);
    lf_lines_ = !has_cr;
    return;
  }
  // An input that cannot go back is held until its first CR or its end.
  size_t searched = 0;
  for (;;) {
    if (buffer_.find('\r', searched) != std::string::npos) return;
    searched = buffer_.size();
    if (buffer_.size() >= kHeldInMemory) {
      SpoolUntilDecided();
      return;
    }
    if (!Fill()) break;
  }
  lf_lines_ = true;
}

bool SourceReader::AtEnd() {
  DecideLineEnds();
  while (pos_ >= buffer_.size()) {
    if (!Fill()) return true;
  }
  return false;
}

void SourceReader::TooLong() const {
  RunError error(kOutOfMemory, name_);
  error.set_line(line_number_ + 1);
  throw error;
}

const std::string& SourceReader::TakeLine(size_t end, size_t next) {
  line_.assign(buffer_, pos_, end - pos_);
  last_line_cut_ = false;
  pos_ = next;
  ++line_number_;
  return line_;
}

const std::string& SourceReader::ReadLine() {
  if (AtEnd()) throw RunError(kInputPastEnd, name_);
  // What earlier lines took is dropped once it outweighs what is left.
  if (pos_ > kPieceBytes && pos_ * 2 > buffer_.size()) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const char end_byte = lf_lines_ ? '\n' : '\r';
  size_t from = pos_;
  for (;;) {
    const size_t at = buffer_.find(end_byte, from);
    if (at == std::string::npos) {
      from = buffer_.size();
      if (from - pos_ > kMaxLineBytes) TooLong();
      if (!Fill()) {
        const std::string& line = TakeLine(buffer_.size(), buffer_.size());
        last_line_cut_ = !ctrl_z_;
        return line;
      }
      continue;
    }
    if (at - pos_ > kMaxLineBytes) TooLong();
    if (lf_lines_) return TakeLine(at, at + 1);
    // A CR right after a LF of this line is an ordinary byte.
    if (at > pos_ && buffer_[at - 1] == '\n') {
      from = at + 1;
      continue;
    }
    // A LF right after the ending CR belongs to the line end.
    while (at + 1 >= buffer_.size() && Fill()) {
    }
    const size_t next = (at + 1 < buffer_.size() && buffer_[at + 1] == '\n') ? at + 2 : at + 1;
    return TakeLine(at, next);
  }
}

}  // namespace torvik2pat
