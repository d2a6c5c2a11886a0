// Bytes handed out in pieces of the given sizes, in turn, as a pipe or a
// slow device gives them; one that cannot rewind answers ESPIPE as a pipe
// does.
#ifndef TORVIK2PAT_TESTS_SUPPORT_PIECE_INPUT_H_
#define TORVIK2PAT_TESTS_SUPPORT_PIECE_INPUT_H_

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "odds/source_reader.h"

namespace torvik2pat {

class PieceInput : public ByteInput {
 public:
  PieceInput(std::string bytes, std::vector<size_t> pieces, bool can_rewind)
      : bytes_(std::move(bytes)), pieces_(std::move(pieces)), can_rewind_(can_rewind) {}

  int Read(char* buffer, size_t size, size_t* got) override {
    const size_t piece = pieces_[next_++ % pieces_.size()];
    *got = std::min({size, piece, bytes_.size() - at_});
    if (*got > 0) std::memcpy(buffer, bytes_.data() + at_, *got);
    at_ += *got;
    return 0;
  }
  int Rewind() override {
    if (!can_rewind_) return ESPIPE;
    at_ = 0;
    return 0;
  }

 private:
  std::string bytes_;
  std::vector<size_t> pieces_;
  bool can_rewind_;
  size_t at_ = 0;
  size_t next_ = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_PIECE_INPUT_H_
