#include "run/source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/file_system.h"
#include "run/run_error.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

std::vector<std::string> LinesOf(const std::string& bytes) {
  SourceReader reader;
  reader.OpenBytes(bytes);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineRulesTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineRulesTest, SplitsLines) { EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRulesTest,
    testing::Values(LineCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
                    LineCase{"CrOnly", "ab\rcd\r", {"ab", "cd"}},
                    LineCase{"LastLineWithoutEnd", "ab\r\ncd", {"ab", "cd"}},
                    LineCase{"EmptyLinesOfCrLf", "\r\n\r\nx\r\n", {"", "", "x"}},
                    LineCase{"BareLfStaysInLine", "a\nb\r\n", {"a\nb"}},
                    LineCase{"CrRightAfterLfOfTheLineStays", "a\n\rb\r\n", {"a\n\rb"}},
                    LineCase{"LoneLfLine", "\n\r", {"\n\r"}},
                    LineCase{"OnlyOneLfBelongsToTheEnd", "a\r\n\nb\r", {"a", "\nb"}},
                    LineCase{"CrCrLf", "a\r\r\n", {"a", ""}},
                    LineCase{"NulDropped", std::string("a\0b\r\n", 5), {"ab"}},
                    LineCase{
                        "NulDroppedBeforeLookingAround", std::string("a\n\0\rb\r", 6), {"a\n\rb"}},
                    LineCase{"NulBetweenCrAndLf", std::string("a\r\0\nb\r", 6), {"a", "b"}},
                    LineCase{"CtrlZEndsTheFile",
                             "a\r\nb\x1A"
                             "c\r\n",
                             {"a", "b"}},
                    LineCase{"EmptyFile", "", {}},
                    LineCase{"CtrlZFirst",
                             "\x1A"
                             "a\r\n",
                             {}},
                    LineCase{"ShiftJisBytesKept", "\x82\x71\x0D\x0A", {"\x82\x71"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceReaderTest, ReadingPastTheEndIsErrorSixtyTwo) {
  SourceReader reader;
  reader.OpenBytes("only\r\n");
  EXPECT_EQ(reader.ReadLine(), "only");
  ASSERT_TRUE(reader.AtEnd());
  try {
    reader.ReadLine();
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kInputPastEnd);
  }
}

int OpenError(const std::string& name) {
  PosixFileSystem files;
  SourceReader reader;
  try {
    reader.Open(files, name);
  } catch (const RunError& e) {
    return e.error_number();
  }
  return 0;
}

TEST(SourceReaderTest, OpensTheNameOrItsCaseVariant) {
  ScratchFolder folder;
  folder.WriteFile("NIF1224.JRA", "upper\r\n");
  PosixFileSystem files;
  SourceReader reader;
  reader.Open(files, "nif1224.jra");
  EXPECT_EQ(reader.ReadLine(), "upper");

  folder.WriteFile("nif1224.jra", "exact\r\n");
  reader.Open(files, "nif1224.jra");
  EXPECT_EQ(reader.ReadLine(), "exact");
}

TEST(SourceReaderTest, OpenErrors) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "nif0101.jra");
  EXPECT_EQ(OpenError("nif9999.jra"), kFileNotFound);
  EXPECT_EQ(OpenError("nif0101.jra"), kPathFileAccessError);
  for (const char* name : {"nif../x.jra", "nif\\x.jra", "nif\x01.jra", "nif\x7F.jra"}) {
    EXPECT_EQ(OpenError(name), kBadFileName) << name;
  }
}

}  // namespace
}  // namespace torvik2pat
