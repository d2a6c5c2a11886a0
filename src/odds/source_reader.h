// The odds source file, read as lines, piece by piece.
#ifndef TORVIK2PAT_ODDS_SOURCE_READER_H_
#define TORVIK2PAT_ODDS_SOURCE_READER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace torvik2pat {

class FileSystem;

// Where the bytes of a source come from.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Reads up to `size` bytes; *got is 0 at the end. Returns 0 or an errno.
  virtual int Read(char* buffer, size_t size, size_t* got) = 0;
  // Back to the first byte; an errno (ESPIPE) when the input cannot go back.
  virtual int Rewind() = 0;
};

// A file opened through a file system; the descriptor is closed with it.
class FileInput : public ByteInput {
 public:
  FileInput(FileSystem& files, int fd, bool close_fd = true)
      : files_(files), fd_(fd), close_fd_(close_fd) {}
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  int Read(char* buffer, size_t size, size_t* got) override;
  int Rewind() override;

 private:
  FileSystem& files_;
  int fd_;
  bool close_fd_;
};

// Bytes already in memory (tests, benchmarks, fuzzing).
class BytesInput : public ByteInput {
 public:
  explicit BytesInput(std::string bytes) : bytes_(std::move(bytes)) {}
  int Read(char* buffer, size_t size, size_t* got) override;
  int Rewind() override {
    at_ = 0;
    return 0;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// The longest line the reader takes; a longer one is error 7.
inline constexpr size_t kMaxLineBytes = size_t{64} << 20;
// How much of an input that cannot go back is held in memory while its line
// ends are not yet known.
inline constexpr size_t kHeldInMemory = size_t{1} << 20;
// How much of such an input a spool file takes at most. An input without a
// CR by then either has a first line far longer than kMaxLineBytes, or is
// endless (`yes |`): it is error 7, as such a line is, and the disk of the
// spool is never filled.
inline constexpr size_t kMaxSpooledBytes = size_t{1} << 30;

// Line rules: a line ends at a CR, unless that CR comes right after a LF of
// the same line; a LF right after the ending CR belongs to the line end; any
// other LF stays in the line. NUL bytes are dropped before these rules look
// at the bytes, but count: more than kMaxSpooledBytes of them (an endless
// /dev/zero) is error 7, as a line too long is. The source ends at its
// physical end or its first Ctrl-Z. A
// source without any CR before its end cannot be a DOS text file: its lines
// end at each LF instead.
//
// The source is read in pieces: memory stays in proportion to the longest
// line, not to the source. To tell whether the source has a CR at all, an
// input that can go back is looked through once first; one that cannot (a
// pipe) is held until its first CR or its end, in memory up to
// kHeldInMemory and beyond that in a spool file (see SpoolFile), which is
// then read before the rest of the input. Both decide alike.
class SourceReader {
 public:
  // `name` names the source in messages.
  // `max_spooled`: what a spool file may take, and how many NUL bytes may
  // be dropped (tests give less).
  SourceReader(std::unique_ptr<ByteInput> input, std::string name,
               size_t max_spooled = kMaxSpooledBytes);
  // The bytes of a source already in memory.
  static SourceReader FromBytes(std::string bytes, std::string name = "");
  SourceReader(SourceReader&&) = default;
  SourceReader& operator=(SourceReader&&) = default;

  // True when no line is left. Raises RunError for a failing read (the
  // number of its errno, naming the source).
  bool AtEnd();
  // The next line without its line end. Raises RunError naming the source:
  // 62 at the end, 7 for a line longer than kMaxLineBytes (with its line
  // number), an input that cannot go back with no CR in max_spooled
  // bytes, or more than max_spooled NUL bytes (with the line being read),
  // or the number of a failing read.
  // The line stays valid until the next call.
  const std::string& ReadLine();

  // The number (from 1) of the line read last; 0 before the first.
  int line_number() const { return line_number_; }
  // True when the line read last is the source's last line, has no line end
  // and no Ctrl-Z follows it: the source may have been cut inside it.
  bool last_line_cut() const { return last_line_cut_; }
  const std::string& name() const { return name_; }

 private:
  // Decides whether lines end at CRs or at LFs, before the first line.
  void DecideLineEnds();
  // DecideLineEnds for an input that cannot go back, held beyond
  // kHeldInMemory: the bytes go to a spool file until a CR or the end.
  void SpoolUntilDecided();
  // Reads the next piece into buffer_ (NULs dropped, nothing after a
  // Ctrl-Z); false when the input had nothing left.
  bool Fill();
  // The buffer that pieces are read into.
  char* Piece();
  const std::string& TakeLine(size_t end, size_t next);
  // Error 7 for the line being read.
  [[noreturn]] void TooLong() const;

  std::unique_ptr<ByteInput> input_;
  std::string name_;
  size_t max_spooled_;
  std::unique_ptr<char[]> piece_;
  std::string buffer_;
  std::string line_;
  size_t pos_ = 0;
  bool ended_ = false;
  bool ctrl_z_ = false;
  // NUL bytes dropped so far.
  size_t dropped_ = 0;
  bool last_line_cut_ = false;
  bool decided_ = false;
  bool lf_lines_ = false;
  int line_number_ = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_SOURCE_READER_H_
