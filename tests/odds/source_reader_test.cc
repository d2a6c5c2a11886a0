#include "odds/source_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/file_system.h"
#include "support/memory_file_system.h"
#include "support/piece_input.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// The reader takes its source in pieces of this many bytes.
constexpr size_t kPiece = size_t{64} << 10;

enum class Input { kBytes, kByteByByte, kPipe, kPipeByteByByte };

SourceReader MakeReader(Input input, std::string bytes) {
  switch (input) {
    case Input::kBytes:
      return SourceReader::FromBytes(std::move(bytes), "nif1224.jra");
    case Input::kByteByByte:
      return SourceReader(
          std::make_unique<PieceInput>(std::move(bytes), std::vector<size_t>{1}, true),
          "nif1224.jra");
    case Input::kPipe:
      return SourceReader(
          std::make_unique<PieceInput>(std::move(bytes), std::vector<size_t>{kPiece}, false),
          "nif1224.jra");
    case Input::kPipeByteByByte:
      return SourceReader(
          std::make_unique<PieceInput>(std::move(bytes), std::vector<size_t>{1}, false),
          "nif1224.jra");
  }
  return SourceReader::FromBytes("");
}

std::vector<std::string> LinesOf(SourceReader reader) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

const char* InputName(Input input) {
  switch (input) {
    case Input::kBytes:
      return "Bytes";
    case Input::kByteByByte:
      return "ByteByByte";
    case Input::kPipe:
      return "Pipe";
    case Input::kPipeByteByByte:
      return "PipeByteByByte";
  }
  return "";
}

constexpr Input kInputs[] = {Input::kBytes, Input::kByteByByte, Input::kPipe,
                             Input::kPipeByteByByte};

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Input input, std::ostream* os) { *os << InputName(input); }

// Sources with a CR: the DOS line rules.
const LineCase kCrCases[] = {
    {"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"CrOnly", "ab\rcd\r", {"ab", "cd"}},
    {"LastLineWithoutEnd", "ab\r\ncd", {"ab", "cd"}},
    {"EmptyLinesOfCrLf", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"CrFirst", "\ra", {"", "a"}},
    {"BareLfStaysInLine", "a\nb\r\n", {"a\nb"}},
    {"CrRightAfterLfOfTheLineStays", "a\n\rb\r\n", {"a\n\rb"}},
    {"LoneLfLine", "\n\r", {"\n\r"}},
    {"OnlyOneLfBelongsToTheEnd", "a\r\n\nb\r", {"a", "\nb"}},
    // The LF before this CR ended the line before: the CR ends a line.
    {"CrAfterTheEndingLfEndsALine", "a\r\n\rb\r", {"a", "", "b"}},
    {"CrCrLf", "a\r\r\n", {"a", ""}},
    {"LfCrLfInALine", "a\n\r\nb\r", {"a\n\r\nb"}},
    {"NulDropped", std::string("a\0b\r\n", 5), {"ab"}},
    {"NulDroppedBeforeLookingAround", std::string("a\n\0\rb\r", 6), {"a\n\rb"}},
    {"NulBetweenCrAndLf", std::string("a\r\0\nb\r", 6), {"a", "b"}},
    {"NulsOnlyLine", std::string("\0\0\r\nb\r", 6), {"", "b"}},
    {"CtrlZEndsTheFile",
     "a\r\nb\x1A"
     "c\r\n",
     {"a", "b"}},
    {"CtrlZRightAfterCr", "a\r\x1A\n", {"a"}},
    {"EmptyFile", "", {}},
    {"CtrlZFirst",
     "\x1A"
     "a\r\n",
     {}},
    {"ShiftJisBytesKept", "\x82\x71\x0D\x0A", {"\x82\x71"}},
};

// Sources without a CR before their end: lines end at LF.
const LineCase kLfCases[] = {
    {"LfLines", "ab\ncd\n", {"ab", "cd"}},
    {"LastLineWithoutEnd", "ab\ncd", {"ab", "cd"}},
    {"EmptyLines", "\n\nx\n", {"", "", "x"}},
    {"NoLineEndAtAll", "abc", {"abc"}},
    {"NulDropped", std::string("a\0b\n\0\nc", 7), {"ab", "", "c"}},
    {"NulsAroundLf", std::string("a\0\n\0b", 5), {"a", "b"}},
    // A CR after the end of the source does not count.
    {"CrAfterCtrlZ", "a\nb\x1A\r\n", {"a", "b"}},
    {"CtrlZFirst", "\x1A\r\n", {}},
    {"OnlyNuls", std::string("\0\0\0", 3), {}},
    {"ShiftJisBytesKept", "\x82\x71\n\x93\x8C", {"\x82\x71", "\x93\x8C"}},
};

class LineRulesTest : public testing::TestWithParam<std::tuple<LineCase, Input>> {};

TEST_P(LineRulesTest, SplitsLines) {
  const auto& [c, input] = GetParam();
  EXPECT_EQ(LinesOf(MakeReader(input, c.bytes)), c.lines);
}

std::string CaseName(const testing::TestParamInfo<std::tuple<LineCase, Input>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + InputName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cr, LineRulesTest,
                         testing::Combine(testing::ValuesIn(kCrCases), testing::ValuesIn(kInputs)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(LfOnly, LineRulesTest,
                         testing::Combine(testing::ValuesIn(kLfCases), testing::ValuesIn(kInputs)),
                         CaseName);

// Line ends where one piece of the source ends and the next begins.
const LineCase kPieceCases[] = {
    // CR the last byte of the first piece, its LF the first of the next.
    {"CrLfSplit", std::string(kPiece - 1, 'a') + "\r\nb\r\n", {std::string(kPiece - 1, 'a'), "b"}},
    // LF the last byte of a piece and the CR after it the first of the
    // next: the CR follows a LF of its line and stays.
    {"LfCrSplit",
     std::string(kPiece - 1, 'a') + "\n\rb\r",
     {std::string(kPiece - 1, 'a') + "\n\rb"}},
    // NULs between CR and LF fill the rest of the piece and the whole next
    // one.
    {"NulsBetweenCrAndLfOverTwoPieces",
     std::string(kPiece - 2, 'a') + "\r" + std::string(kPiece + 1, '\0') + "\nb\r",
     {std::string(kPiece - 2, 'a'), "b"}},
    {"CrThenCtrlZInTheNextPiece",
     std::string(kPiece - 1, 'a') + "\r\x1A"
                                    "c\r\n",
     {std::string(kPiece - 1, 'a')}},
    {"LineOverThreePieces",
     "x\r\n" + std::string(3 * kPiece, 'm') + "\r\ny",
     {"x", std::string(3 * kPiece, 'm'), "y"}},
    // The only CR stands in the third piece: LFs before it stay in the line.
    {"FirstCrInALaterPiece",
     "a\n" + std::string(2 * kPiece, 'b') + "\r" + "c\n",
     {"a\n" + std::string(2 * kPiece, 'b'), "c\n"}},
    // A CR in a later piece, but after the Ctrl-Z: lines end at LF.
    {"CrAfterCtrlZInALaterPiece", "a\nb\n\x1A" + std::string(2 * kPiece, 'z') + "\r\n", {"a", "b"}},
    {"LfSplit", std::string(kPiece - 1, 'a') + "\nb", {std::string(kPiece - 1, 'a'), "b"}},
    // Many short lines: what earlier lines took is dropped as the reader goes.
    {"ManyLines",
     [] {
       std::string bytes;
       for (int i = 0; i < 40000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
       return bytes;
     }(),
     [] {
       std::vector<std::string> lines;
       for (int i = 0; i < 40000; ++i) lines.push_back("line " + std::to_string(i));
       return lines;
     }()},
};

class PieceBoundaryTest : public testing::TestWithParam<std::tuple<LineCase, Input>> {};

TEST_P(PieceBoundaryTest, SplitsLines) {
  const auto& [c, input] = GetParam();
  std::vector<std::string> lines = LinesOf(MakeReader(input, c.bytes));
  ASSERT_EQ(lines.size(), c.lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // Not the whole long lines on failure: their size and where they differ.
    EXPECT_EQ(lines[i].size(), c.lines[i].size()) << "line " << i + 1;
    EXPECT_TRUE(lines[i] == c.lines[i]) << "line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceBoundaryTest,
                         testing::Combine(testing::ValuesIn(kPieceCases),
                                          testing::Values(Input::kBytes, Input::kPipe)),
                         CaseName);

TEST(SourceReaderTest, LineNumberCountsTheLinesRead) {
  SourceReader reader = SourceReader::FromBytes("a\r\nb\r\n\r\nd", "nif1224.jra");
  EXPECT_EQ(reader.line_number(), 0);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.line_number(), 0);
  EXPECT_EQ(reader.ReadLine(), "a");
  EXPECT_EQ(reader.line_number(), 1);
  EXPECT_EQ(reader.ReadLine(), "b");
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_EQ(reader.line_number(), 3);
  EXPECT_EQ(reader.ReadLine(), "d");
  EXPECT_EQ(reader.line_number(), 4);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.line_number(), 4);
  EXPECT_EQ(reader.name(), "nif1224.jra");
}

// Only a last line without its line end and without a Ctrl-Z after it may
// have been cut; the lines before it never.
TEST(SourceReaderTest, LastLineCut) {
  using namespace std::string_literals;
  struct {
    std::string bytes;
    bool cut;
  } cases[] = {
      {"a\r\nb\r\n", false}, {"a\r\nb\r", false},        {"a\r\nb", true},  {"a\r\nb\n", true},
      {"a\r\nb\x1A", false}, {"a\r\nb\x1A more", false}, {"a\nb\n", false}, {"a\nb", true},
      {"a\nb\0"s, true},     {"a\nb\0\x1A"s, false},
  };
  for (const auto& c : cases) {
    for (Input input : {Input::kBytes, Input::kPipeByteByByte}) {
      SourceReader reader = MakeReader(input, c.bytes);
      EXPECT_EQ(reader.ReadLine(), "a");
      EXPECT_FALSE(reader.last_line_cut()) << c.bytes;
      reader.ReadLine();
      EXPECT_EQ(reader.last_line_cut(), c.cut) << c.bytes;
      EXPECT_TRUE(reader.AtEnd());
    }
  }
}

TEST(SourceReaderTest, ReadingPastTheEndIsErrorSixtyTwo) {
  for (const char* bytes : {"only\r\n", "only\n",
                            "only\r\n\x1A"
                            "more\r\n"}) {
    SourceReader reader = SourceReader::FromBytes(bytes, "nif1224.jra");
    EXPECT_EQ(reader.ReadLine(), "only");
    ASSERT_TRUE(reader.AtEnd());
    try {
      reader.ReadLine();
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.error_number(), kInputPastEnd);
      EXPECT_EQ(e.file(), "nif1224.jra");
    }
    EXPECT_EQ(reader.line_number(), 1);
  }
  SourceReader empty = SourceReader::FromBytes("");
  try {
    empty.ReadLine();
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kInputPastEnd);
  }
}

// `count` times the byte `fill`, then `end`, and again for every part:
// sources of any size without holding their bytes.
class GeneratedInput : public ByteInput {
 public:
  struct Part {
    size_t count;
    char fill;
    std::string end;
  };
  explicit GeneratedInput(std::vector<Part> parts) : parts_(std::move(parts)) {}

  int Read(char* buffer, size_t size, size_t* got) override {
    *got = 0;
    while (*got < size && part_ < parts_.size()) {
      const Part& part = parts_[part_];
      size_t take = 0;
      if (at_ < part.count) {
        take = std::min(size - *got, part.count - at_);
        std::memset(buffer + *got, part.fill, take);
      } else {
        const size_t in_end = at_ - part.count;
        take = std::min(size - *got, part.end.size() - in_end);
        std::memcpy(buffer + *got, part.end.data() + in_end, take);
      }
      *got += take;
      at_ += take;
      if (at_ == part.count + part.end.size()) {
        ++part_;
        at_ = 0;
      }
    }
    return 0;
  }
  int Rewind() override {
    part_ = 0;
    at_ = 0;
    return 0;
  }

 private:
  std::vector<Part> parts_;
  size_t part_ = 0;
  size_t at_ = 0;
};

TEST(SourceReaderTest, LineLongerThanTheLimitIsErrorSeven) {
  SourceReader reader(std::make_unique<GeneratedInput>(std::vector<GeneratedInput::Part>{
                          {kMaxLineBytes, 'x', "\r\n"}, {kMaxLineBytes + 1, 'y', "\r\n"}}),
                      "nif1224.jra");
  EXPECT_EQ(reader.ReadLine().size(), kMaxLineBytes);
  try {
    reader.ReadLine();
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kOutOfMemory);
    EXPECT_EQ(e.file(), "nif1224.jra");
    EXPECT_EQ(e.line(), 2);
  }
}

// Fails the `at`-th read (from 1) with `err`.
class FailingInput : public ByteInput {
 public:
  FailingInput(std::string bytes, int at, int err) : bytes_(std::move(bytes)), at_(at), err_(err) {}
  int Read(char* buffer, size_t size, size_t* got) override {
    if (++reads_ == at_) return err_;
    *got = std::min({size, size_t{4}, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, *got);
    pos_ += *got;
    return 0;
  }
  int Rewind() override { return ESPIPE; }

 private:
  std::string bytes_;
  int at_, err_, reads_ = 0;
  size_t pos_ = 0;
};

TEST(SourceReaderTest, FailingReadIsTheNumberOfItsErrno) {
  // The first read fails while AtEnd looks; a later one inside a line.
  for (int at : {1, 3}) {
    SourceReader reader(std::make_unique<FailingInput>("ab\r\ncdefgh\r\n", at, EIO), "nif1224.jra");
    try {
      while (!reader.AtEnd()) reader.ReadLine();
      ADD_FAILURE() << "no error " << at;
    } catch (const RunError& e) {
      EXPECT_EQ(e.error_number(), kDeviceIoError) << at;
      EXPECT_EQ(e.system_error(), EIO) << at;
      EXPECT_EQ(e.file(), "nif1224.jra") << at;
    }
  }
}

TEST(FileInputTest, ReadsThroughTheFileSystemAndClosesItsDescriptor) {
  MemoryFileSystem files;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "row " + std::to_string(i) + "\n";
  files.files["nif1224.jra"] = bytes;
  int fd = -1;
  ASSERT_EQ(files.OpenRead("nif1224.jra", &fd), 0);
  {
    SourceReader reader(std::make_unique<FileInput>(files, fd), "nif1224.jra");
    std::vector<std::string> lines = LinesOf(std::move(reader));
    ASSERT_EQ(lines.size(), 20000u);
    EXPECT_EQ(lines.front(), "row 0");
    EXPECT_EQ(lines.back(), "row 19999");
  }
  EXPECT_EQ(files.OpenDescriptors(), 0u);

  ASSERT_EQ(files.OpenRead("nif1224.jra", &fd), 0);
  { FileInput kept(files, fd, /*close_fd=*/false); }
  EXPECT_EQ(files.OpenDescriptors(), 1u);
  files.Close(fd);

  files.FailAt(MemoryFileSystem::Op::kRead, 1, EIO);
  ASSERT_EQ(files.OpenRead("nif1224.jra", &fd), 0);
  SourceReader failing(std::make_unique<FileInput>(files, fd), "nif1224.jra");
  try {
    failing.AtEnd();
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kDeviceIoError);
    EXPECT_EQ(e.file(), "nif1224.jra");
  }
}

// The real file system: a file is looked through and read again from its
// start; a pipe cannot go back and is held until its first CR.
TEST(FileInputTest, RealFileAndPipe) {
  ScratchFolder folder;
  const std::string lf_source = "a\n" + std::string(kPiece, 'b') + "\nc";
  folder.WriteFile("nif1224.jra", lf_source);
  PosixFileSystem files;
  int fd = -1;
  ASSERT_EQ(files.OpenRead("nif1224.jra", &fd), 0);
  EXPECT_EQ(LinesOf(SourceReader(std::make_unique<FileInput>(files, fd), "nif1224.jra")),
            (std::vector<std::string>{"a", std::string(kPiece, 'b'), "c"}));

  for (const std::string bytes : {"a\nb\r\nc\r", "a\nb\n"}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    std::vector<std::string> lines =
        LinesOf(SourceReader(std::make_unique<FileInput>(files, ends[0]), "-"));
    if (bytes.find('\r') != std::string::npos) {
      EXPECT_EQ(lines, (std::vector<std::string>{"a\nb", "c"}));
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    }
  }
}

// $TMPDIR for the life of a test.
class TemporaryFolderSetting {
 public:
  explicit TemporaryFolderSetting(const std::string& folder) {
    if (const char* value = std::getenv("TMPDIR")) previous_ = value;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderSetting() {
    if (previous_) {
      ::setenv("TMPDIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> previous_;
};

// A pipe held beyond what stays in memory decides its line ends as a file
// does: the bytes wait in a spool file in $TMPDIR, which leaves nothing
// there.
TEST(SourceReaderTest, PipeHeldBeyondMemoryDecidesAsAFile) {
  ScratchFolder spool_folder;
  TemporaryFolderSetting tmpdir(spool_folder.path().string());
  std::string lf_lines;
  while (lf_lines.size() < 2 * kHeldInMemory) lf_lines += "ab\n";
  const size_t lf_count = lf_lines.size() / 3;
  struct {
    const char* label;
    std::string bytes;
    size_t lines;
    std::string last;
  } cases[] = {
      {"LF only", lf_lines + "last", lf_count + 1, "last"},
      {"a CR late", lf_lines + "x\r\ny\r\n", 2, "y"},
      {"a CR after a Ctrl-Z", lf_lines + "\x1A\r\n", lf_count, "ab"},
      {"a CR right after the spool began", std::string(kHeldInMemory, 'a') + "\r\nz", 2, "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (Input input : {Input::kBytes, Input::kPipe}) {
      SCOPED_TRACE(InputName(input));
      const std::vector<std::string> lines = LinesOf(MakeReader(input, c.bytes));
      ASSERT_EQ(lines.size(), c.lines);
      EXPECT_EQ(lines.back(), c.last);
      EXPECT_EQ(lines.front().substr(0, 2), c.bytes.substr(0, 2));
    }
    EXPECT_EQ(spool_folder.Names(), std::vector<std::string>{});
  }
}

// A pipe without a CR in what a spool may take (an endless `yes |`) is
// error 7 on its first line, and its spool is gone; a CR within the limit
// decides as before.
TEST(SourceReaderTest, PipeWithoutACrBeyondTheSpoolLimit) {
  ScratchFolder spool_folder;
  TemporaryFolderSetting tmpdir(spool_folder.path().string());
  const size_t limit = 2 * kHeldInMemory;
  std::string lf_lines;
  while (lf_lines.size() < 2 * limit) lf_lines += "y\n";
  SourceReader endless(std::make_unique<PieceInput>(lf_lines, std::vector<size_t>{kPiece}, false),
                       "-", limit);
  try {
    endless.AtEnd();
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), 7);
    EXPECT_EQ(e.file(), "-");
    EXPECT_EQ(e.line(), 1);
  }
  EXPECT_EQ(spool_folder.Names(), std::vector<std::string>{});
  SourceReader late_cr(std::make_unique<PieceInput>(std::string(limit - 10, 'a') + "\r\nz",
                                                    std::vector<size_t>{kPiece}, false),
                       "-", limit);
  EXPECT_EQ(LinesOf(std::move(late_cr)).back(), "z");
}

// A $TMPDIR that cannot take the spool (missing, or a file) leaves it to
// /tmp: the pipe is read whole.
TEST(SourceReaderTest, PipeWithAnUnusableSpoolFolderSpoolsInTmp) {
  ScratchFolder folder;
  folder.WriteFile("a-file", "not a folder");
  std::string lf_lines;
  while (lf_lines.size() < 2 * kHeldInMemory) lf_lines += "ab\n";
  for (const char* tmpdir : {"missing", "a-file"}) {
    SCOPED_TRACE(tmpdir);
    TemporaryFolderSetting setting((folder.path() / tmpdir).string());
    EXPECT_EQ(LinesOf(MakeReader(Input::kPipe, "a\nb\n")), (std::vector<std::string>{"a", "b"}));
    const std::vector<std::string> lines = LinesOf(MakeReader(Input::kPipe, lf_lines + "end"));
    ASSERT_EQ(lines.size(), lf_lines.size() / 3 + 1);
    EXPECT_EQ(lines.back(), "end");
  }
}

// `prefix`, then NUL bytes without end, as /dev/zero gives them.
class EndlessNuls : public ByteInput {
 public:
  EndlessNuls(std::string prefix, bool can_rewind)
      : prefix_(std::move(prefix)), can_rewind_(can_rewind) {}
  int Read(char* buffer, size_t size, size_t* got) override {
    *got = size;
    std::memset(buffer, 0, size);
    const size_t from_prefix = std::min(size, prefix_.size() - std::min(at_, prefix_.size()));
    if (from_prefix > 0) std::memcpy(buffer, prefix_.data() + at_, from_prefix);
    at_ += size;
    return 0;
  }
  int Rewind() override {
    if (!can_rewind_) return ESPIPE;
    at_ = 0;
    return 0;
  }

 private:
  std::string prefix_;
  bool can_rewind_;
  size_t at_ = 0;
};

// NUL bytes are dropped but counted: a source that gives nothing else
// without end is error 7 on the line being read once more than the limit
// went, where it cannot go back and where it can (a device), before its
// line ends are known and after.
TEST(SourceReaderTest, EndlessNulBytesAreErrorSeven) {
  ScratchFolder spool_folder;
  TemporaryFolderSetting tmpdir(spool_folder.path().string());
  const size_t limit = 3 * kPiece;
  struct Case {
    const char* prefix;
    bool can_rewind;
    std::vector<std::string> lines;  // read before the error
  } cases[] = {
      {"", true, {}},
      {"", false, {}},
      {"a\r\n", true, {"a"}},
      {"a\r\nb", false, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.prefix << "\" " << c.can_rewind);
    SourceReader reader(std::make_unique<EndlessNuls>(c.prefix, c.can_rewind), "/dev/zero", limit);
    std::vector<std::string> lines;
    try {
      while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
      FAIL() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.error_number(), kOutOfMemory);
      EXPECT_EQ(e.file(), "/dev/zero");
      EXPECT_EQ(e.line(), static_cast<int>(c.lines.size()) + 1);
    }
    EXPECT_EQ(lines, c.lines);
  }
  // Below the limit they are only dropped.
  SourceReader some(std::make_unique<PieceInput>("a\r\n" + std::string(limit, '\0') + "b\r\n",
                                                 std::vector<size_t>{kPiece}, false),
                    "-", limit);
  EXPECT_EQ(LinesOf(std::move(some)), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace torvik2pat
