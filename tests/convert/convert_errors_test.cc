// Errors of the conversion: a block cut off by the end of the source, a
// field beyond the number range, a target file that cannot be written. Each
// error says what failed, and the folder keeps what was complete before it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "odds/quinella_block.h"
#include "support/race_source.h"

namespace torvik2pat {
namespace {

using race_source::BlockLines;
using race_source::Concat;
using race_source::ConversionTest;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using race_source::RaceOptions;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

const std::string kOlder = "an older file of this name";

class ConvertErrorTest : public ConversionTest {
 protected:
  // Race 10 complete, then race 11 as `options` has it, at the end of the
  // source; older files of race 11's names in the folder.
  std::string DayEndingIn(const RaceOptions& options) {
    files_.files["zo-06811.jra"] = kOlder;
    files_.files["uo-06811.jra"] = kOlder;
    const std::vector<std::string> lines =
        Concat({RaceLines(NakayamaRace("10")), RaceLines(NakayamaRace("11"), options)});
    last_line_ = static_cast<int>(lines.size());
    return CrLf(lines);
  }

  // The files of race 10 are complete.
  void ExpectRace10Kept() {
    EXPECT_EQ(files_.files["zo-06810.jra"].size(), 711u);
    EXPECT_EQ(files_.files["uo-06810.jra"].size(), 1062u);
  }

  int last_line_ = 0;
};

// The source ends after this many lines of race 11's bracket block (0: the
// marker line is the last line).
class BracketCutOffTest : public ConvertErrorTest, public testing::WithParamInterface<int> {};

TEST_P(BracketCutOffTest, IsInputPastEndAndLeavesTheOlderFile) {
  const std::optional<RunError> error = ConvertError(DayEndingIn({.bracket_lines = GetParam()}));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->error_number(), kInputPastEnd);
  EXPECT_EQ(error->file(), "nif1224.jra");
  EXPECT_EQ(error->line(), last_line_);
  EXPECT_EQ(error->unwritten_target(), "zo-06811.jra");
  EXPECT_EQ(files_.files["zo-06811.jra"], kOlder);
  EXPECT_EQ(files_.files["uo-06811.jra"], kOlder);
  ExpectRace10Kept();
  EXPECT_THAT(HiddenFiles(), IsEmpty());
  EXPECT_THAT(events_.steps, Not(Contains("opening [zo] zo-06811.jra")));
}

INSTANTIATE_TEST_SUITE_P(Lines, BracketCutOffTest, testing::Values(0, 1, 9));

TEST_F(ConvertErrorTest, BracketBlockWhoseTenthLineIsTheLastIsWhole) {
  const ConversionSummary summary =
      Convert(DayEndingIn({.quinella = false, .bracket_lines = 10, .end_line = false}));
  EXPECT_EQ(summary.files, 3);
  EXPECT_EQ(files_.files["zo-06811.jra"].size(), 711u);
}

TEST(LastRowNeededTest, RowOfTheLastPairOfTheRunners) {
  EXPECT_EQ(LastRowNeeded(8), 7);
  EXPECT_EQ(LastRowNeeded(16), 19);
  EXPECT_EQ(LastRowNeeded(17), 20);
  EXPECT_EQ(LastRowNeeded(18), 24);
}

struct QuinellaEnd {
  int runners;
  int rows;  // before the source ends, without a "===" line
  bool cut_off;
};

class QuinellaCutOffTest : public ConvertErrorTest,
                           public testing::WithParamInterface<QuinellaEnd> {};

TEST_P(QuinellaCutOffTest, CutOffBeforeTheLastRowTheRunnersNeed) {
  const QuinellaEnd& c = GetParam();
  const std::optional<RunError> error =
      ConvertError(DayEndingIn({.runners = c.runners, .quinella_rows = c.rows, .end_line = false}));

  // The race's "zo-" file is written either way.
  EXPECT_EQ(files_.files["zo-06811.jra"].size(), 711u);
  ExpectRace10Kept();
  EXPECT_THAT(HiddenFiles(), IsEmpty());
  if (!c.cut_off) {
    EXPECT_FALSE(error.has_value()) << error->what();
    EXPECT_EQ(files_.files["uo-06811.jra"].size(), 1062u);
    return;
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->error_number(), kInputPastEnd);
  EXPECT_EQ(error->file(), "nif1224.jra");
  EXPECT_EQ(error->line(), last_line_);
  EXPECT_EQ(error->unwritten_target(), "uo-06811.jra");
  EXPECT_EQ(files_.files["uo-06811.jra"], kOlder);
  EXPECT_THAT(events_.steps, Not(Contains("opened [uo] uo-06811.jra")));
}

INSTANTIATE_TEST_SUITE_P(Rows, QuinellaCutOffTest,
                         testing::Values(QuinellaEnd{8, 0, true},  // "１番" is the last line
                                         QuinellaEnd{8, 6, true}, QuinellaEnd{8, 7, false},
                                         QuinellaEnd{16, 18, true}, QuinellaEnd{16, 19, false},
                                         QuinellaEnd{18, 23, true}, QuinellaEnd{18, 24, false}));

// A source cut inside its last line: a line a block needs counts as
// missing, unless a Ctrl-Z ends the source after it; a line past what the
// blocks need converts as before.
TEST_F(ConvertErrorTest, SourceCutInsideItsLastLine) {
  struct {
    const char* label;
    RaceOptions race;
    size_t cut;  // bytes taken off the end
    const char* after;
    bool lf_only;
    const char* unwritten;  // nothing when the day converts
  } cases[] = {
      // clang-format off
      {"grid row 10, in a field", {.quinella = false, .end_line = false}, 6, "", false,
       "zo-06811.jra"},
      {"grid row 10, its line end", {.quinella = false, .end_line = false}, 2, "", false,
       "zo-06811.jra"},
      {"grid row 10, LF only", {.quinella = false, .end_line = false}, 4, "", true,
       "zo-06811.jra"},
      {"grid row 10, then Ctrl-Z", {.quinella = false, .end_line = false}, 2, "\x1A", false,
       nullptr},
      {"the line after the block", {.quinella = false}, 4, "", false, nullptr},
      {"quinella row 7 of 8 runners", {.quinella_rows = 7, .end_line = false}, 5, "", false,
       "uo-06811.jra"},
      {"quinella row 8 of 8 runners", {.quinella_rows = 8, .end_line = false}, 5, "", false,
       nullptr},
      {"quinella row 24 of 18 runners", {.runners = 18, .quinella_rows = 24, .end_line = false}, 5,
       "", false, "uo-06811.jra"},
      {"the === line", {}, 3, "", false, nullptr},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    files_.files.clear();
    std::string bytes = DayEndingIn(c.race);
    bytes.resize(bytes.size() - c.cut);
    bytes += c.after;
    if (c.lf_only) std::erase(bytes, '\r');
    TargetFolder targets(files_);
    SourceReader source = SourceReader::FromBytes(bytes, "nif1224.jra");
    std::optional<RunError> error;
    try {
      ConvertSource(source, targets, clock_, events_);
    } catch (const RunError& e) {
      error = e;
    }
    ExpectRace10Kept();
    EXPECT_THAT(HiddenFiles(), IsEmpty());
    if (c.unwritten == nullptr) {
      EXPECT_FALSE(error.has_value()) << error->what();
      EXPECT_NE(files_.files["zo-06811.jra"], kOlder);
      continue;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error_number(), kInputPastEnd);
    EXPECT_EQ(error->file(), "nif1224.jra");
    EXPECT_EQ(error->line(), last_line_);
    EXPECT_EQ(error->unwritten_target(), c.unwritten);
    EXPECT_EQ(files_.files[c.unwritten], kOlder);
  }
}

// No block in the whole source: the core says so, once, for every front
// end; race header lines alone do not count.
TEST_F(ConvertErrorTest, NoBlockInTheSourceIsNoRace) {
  for (const std::string& bytes :
       {std::string(), CrLf({MakeRaceHeaderLine(NakayamaRace("10")), "  09:10"})}) {
    const std::optional<RunError> error = ConvertError(bytes);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error_number(), kNoRace);
    EXPECT_EQ(error->file(), "nif1224.jra");
    EXPECT_THAT(Names(), IsEmpty());
  }
  EXPECT_FALSE(ConvertError(CrLf(BlockLines())).has_value());
}

// Memory that runs out while the source is read is error 7 of that source
// and line, saying that it was memory (ENOMEM), not a line too long.
TEST_F(ConvertErrorTest, MemoryRunningOutIsErrorSevenWithoutALineTooLong) {
  class ExhaustedInput : public ByteInput {
   public:
    int Read(char* buffer, size_t size, size_t* got) override {
      if (given_) throw std::bad_alloc();
      given_ = true;
      const std::string line = "first\r\n";
      *got = std::min(size, line.size());
      std::memcpy(buffer, line.data(), *got);
      return 0;
    }
    int Rewind() override { return ESPIPE; }

   private:
    bool given_ = false;
  };
  SourceReader source(std::make_unique<ExhaustedInput>(), "nif1224.jra");
  std::optional<RunError> error;
  try {
    ConvertSource(source, targets_, clock_, events_);
  } catch (const RunError& e) {
    error = e;
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->error_number(), kOutOfMemory);
  EXPECT_EQ(error->system_error(), ENOMEM);
  EXPECT_EQ(error->file(), "nif1224.jra");
  EXPECT_EQ(error->line(), 1);
}

struct Overflow {
  const char* what;
  int line;  // of the race's lines, from 1
  int position;
  const char* field;
  const char* unwritten;
};

class OverflowTest : public ConvertErrorTest, public testing::WithParamInterface<Overflow> {};

TEST_P(OverflowTest, ErrorNamesTheLineOfTheField) {
  const Overflow& c = GetParam();
  std::vector<std::string> lines = RaceLines(NakayamaRace("11"), {.runners = 18});
  PutField(lines[c.line - 1], c.position, c.field);
  const std::optional<RunError> error = ConvertError(CrLf(lines), "in/nif1224.jra");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->error_number(), kOverflow);
  EXPECT_EQ(error->file(), "in/nif1224.jra");
  EXPECT_EQ(error->line(), c.line);
  EXPECT_EQ(error->unwritten_target(), c.unwritten);
  EXPECT_FALSE(files_.files.contains(c.unwritten));
  EXPECT_THAT(HiddenFiles(), IsEmpty());
}

// Header line 1, marker line 2, block lines 3-12, "１番" line 13, quinella
// rows from line 14.
INSTANTIATE_TEST_SUITE_P(
    Fields, OverflowTest,
    testing::Values(Overflow{"bracket field", 5, 11, "1E+39", "zo-06811.jra"},
                    Overflow{"win odds", 9, 38, "1E+39", "zo-06811.jra"},
                    Overflow{"right-hand place odds", 4, 74, "1E+39", "zo-06811.jra"},
                    Overflow{"quinella field", 17, 34, " 1E+39", "uo-06811.jra"}),
    [](const testing::TestParamInfo<Overflow>& info) {
      std::string name = info.param.what;
      std::erase_if(name, [](char c) { return c == ' ' || c == '-'; });
      return name;
    });

struct FailingOp {
  MemoryFileSystem::Op op;
  int at;
  int err;
  int error_number;
  const char* target;  // the file whose operation fails
};

class FailingOpTest : public ConvertErrorTest, public testing::WithParamInterface<FailingOp> {};

TEST_P(FailingOpTest, NamesTheTargetKeepsTheErrnoAndLeavesNoPart) {
  const FailingOp& c = GetParam();
  files_.files["uo-06811.jra"] = kOlder;
  files_.FailAt(c.op, c.at, c.err);
  const std::optional<RunError> error = ConvertError(CrLf(RaceLines(NakayamaRace("11"))));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->error_number(), c.error_number);
  EXPECT_EQ(error->file(), c.target);
  EXPECT_EQ(error->system_error(), c.err);

  // No temporary file and no half file: the failing file is not there, or
  // the older file of its name is as it was.
  if (std::string(c.target) == "zo-06811.jra") {
    EXPECT_THAT(Names(), ElementsAre("uo-06811.jra"));
  } else {
    EXPECT_THAT(Names(), ElementsAre("uo-06811.jra", "zo-06811.jra"));
    EXPECT_EQ(files_.files["zo-06811.jra"].size(), 711u);
  }
  EXPECT_EQ(files_.files["uo-06811.jra"], kOlder);
  EXPECT_EQ(files_.OpenDescriptors(), 0u);
}

using Op = MemoryFileSystem::Op;
INSTANTIATE_TEST_SUITE_P(
    Ops, FailingOpTest,
    testing::Values(FailingOp{Op::kCreateNew, 1, EACCES, kPermissionDenied, "zo-06811.jra"},
                    FailingOp{Op::kWrite, 1, ENOSPC, kDiskFull, "zo-06811.jra"},
                    FailingOp{Op::kWrite, 2, ENOSPC, kDiskFull, "uo-06811.jra"},
                    FailingOp{Op::kWrite, 2, EDQUOT, kDiskFull, "uo-06811.jra"},
                    // One sync for all the files: named by the first.
                    FailingOp{Op::kSyncAll, 1, EIO, kDeviceIoError, "zo-06811.jra"},
                    FailingOp{Op::kClose, 2, EIO, kDeviceIoError, "uo-06811.jra"},
                    FailingOp{Op::kRename, 1, EIO, kDeviceIoError, "zo-06811.jra"},
                    FailingOp{Op::kRename, 2, EXDEV, kDeviceIoError, "uo-06811.jra"}));

}  // namespace
}  // namespace torvik2pat
