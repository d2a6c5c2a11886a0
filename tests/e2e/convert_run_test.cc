// `torvik2pat convert` run as a script runs it: no terminal, standard input
// from a pipe or /dev/null, output into pipes, an English UTF-8 locale.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/binary_run.h"
#include "support/golden_day.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

using race_source::Concat;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using testing::HasSubstr;
using testing::StartsWith;

// The raw bytes, with their CR LF line ends and their own encoding, as the program would find them
// on disk.
std::string SampleDay() { return ReadWholeFile(SampleDayPath()); }

// The folder holds exactly the golden files of the sample day, byte for
// byte.
void ExpectGoldenFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    written[entry.path().filename().string()] = ReadWholeFile(entry.path());
  }
  const std::map<std::string, std::string> golden = GoldenDayFiles();
  // 36 races with a "zo-" and a "uo-" file each. The fixed number keeps an empty golden folder
  // from matching an empty output folder.
  ASSERT_EQ(golden.size(), 72u);
  // Equal counts together with every golden name found below mean that there is no extra file
  // either.
  ASSERT_EQ(written.size(), golden.size());
  for (const auto& [name, bytes] : golden) {
    // An ASSERT here leaves only this helper, and the calling test goes on. It also comes before
    // written[name], which would add an empty entry for a name that is missing.
    ASSERT_TRUE(written.contains(name)) << name;
    // Compared inside EXPECT_TRUE so that a difference prints the file's name and not two whole
    // files of bytes.
    EXPECT_TRUE(written[name] == bytes) << name << " differs";
  }
}

// "中山" in the locale's encoding.
constexpr const char* kNakayamaUtf8 = "\xE4\xB8\xAD\xE5\xB1\xB1";

// The 28 bytes from offset 31 of a target file hold the race name, padded with blanks. A file
// shorter than 31 bytes makes substr throw std::out_of_range.
std::string RaceFieldOf(const std::string& file) { return file.substr(31, 28); }

// Every test starts in an empty folder, so a test can list the exact names it expects afterwards:
// its own sources and what the program wrote.
class ConvertRunTest : public testing::Test {
 protected:
  // The names of the folder; those of a subfolder when given.
  std::vector<std::string> Names(const std::string& subfolder = "") const {
    std::vector<std::string> names;
    // Appending an empty subfolder leaves the path at the folder itself, so the default argument
    // needs no case of its own.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / subfolder)) {
      names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is unspecified, and ElementsAre compares in order.
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder folder_;
};

TEST_F(ConvertRunTest, SampleDayIntoAFolder) {
  folder_.WriteFile("nif1224.jra", SampleDay());
  // The program does not make the output folder; one that is missing is error 76.
  std::filesystem::create_directory(folder_.path() / "out");
  const BinaryRun run = RunBinary({"convert", "-o", "out", "--date", "2024-12-24", "nif1224.jra"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectGoldenFiles(folder_.path() / "out");

  const std::vector<std::string> lines = Lines(run.out);
  // One line for each of the 36 races, then one for the source. ASSERT, as the indexes up to 36
  // below need them all.
  ASSERT_EQ(lines.size(), 37u) << run.out;
  // The race's label, its name, its meeting and day, and its files.
  EXPECT_EQ(lines[0], std::string(kNakayamaUtf8) +
                          "1R ２歳未勝利 (meeting 5, day 8): zo-06801.jra uo-06801.jra");
  // The last race. Its file name is course code 07, day 6 and race 12. The literal is broken after
  // the course because "12" would otherwise be read as part of the hex escape.
  EXPECT_EQ(lines[35],
            "\xE4\xB8\xAD\xE4\xBA\xAC"  // 中京
            "12R ３歳以上２勝クラス (meeting 4, day 6): zo-07612.jra uo-07612.jra");
  // The summary of a day with many races gives no odds time, while that of a source with a single
  // race does.
  EXPECT_EQ(lines[36], "nif1224.jra: 36 races, 72 files, 0 warnings");
}

// With a stack limit of a terabyte no writer thread can be made (its stack
// would take as much): the files are written all the same, without them.
TEST_F(ConvertRunTest, NoWriterThreadStillConverts) {
  folder_.WriteFile("nif1224.jra", SampleDay());
  std::filesystem::create_directory(folder_.path() / "out");
  // The shell takes the argument after the script as $0, which is how the program's path gets in
  // without quoting. exec puts the program in the shell's place, so the status seen is the
  // program's own. ulimit -s counts in units of 1024 bytes.
  const BinaryRun run =
      RunBinary({"-c",
                 "ulimit -s 1000000000 || exit 77; exec \"$0\" convert -q -o out --date "
                 "2024-12-24 nif1224.jra",
                 TORVIK2PAT_BINARY},
                std::nullopt, kEnglishUtf8, "/bin/sh");
  // 77 comes only from the script's own exit, when the shell may not raise the limit, and so is
  // told apart from the program's 0, 1 and 2.
  if (run.status == 77) GTEST_SKIP() << "the stack limit cannot be raised here";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectGoldenFiles(folder_.path() / "out");
}

TEST_F(ConvertRunTest, QuietPrintsNothing) {
  folder_.WriteFile("nif1224.jra", SampleDay());
  const BinaryRun run = RunBinary({"convert", "-q", "--date", "2024-12-24", "nif1224.jra"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Without -o the 72 target files land next to the source, which makes 73 names.
  EXPECT_EQ(Names().size(), 73u);
}

TEST_F(ConvertRunTest, DashReadsStandardInput) {
  std::string lf_only = SampleDay();
  // Dropping each CR turns the day into one with bare LF line ends, which has to give the same
  // target files.
  std::erase(lf_only, '\r');
  for (const std::string& day : {SampleDay(), lf_only}) {
    SCOPED_TRACE(day.find('\r') == std::string::npos ? "LF only" : "CR LF");
    // Starts the second pass from an empty folder; otherwise the files of the first pass could
    // stand in for files that were not written.
    std::filesystem::remove_all(folder_.path() / "out");
    std::filesystem::create_directory(folder_.path() / "out");
    // The second argument of RunBinary is what the program reads on standard input, here the whole
    // day.
    const BinaryRun run = RunBinary({"convert", "-o", "out", "--date", "2024-12-24", "-"}, day);
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectGoldenFiles(folder_.path() / "out");
    EXPECT_THAT(Lines(run.out), testing::Contains("-: 36 races, 72 files, 0 warnings"));
  }
}

// The missing source stands between two good ones, so both going on after a failure and keeping
// what was written before it are seen. Status 1 tells a script that not all went well.
TEST_F(ConvertRunTest, FailingSourceInTheMiddleLeavesTheOthersConverted) {
  folder_.WriteFile("a.jra", CrLf(RaceLines(NakayamaRace("10"))));
  folder_.WriteFile("c.jra", CrLf(RaceLines(NakayamaRace("11"))));
  const BinaryRun run = RunBinary({"convert", "a.jra", "missing.jra", "c.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "torvik2pat: missing.jra: error 53: file not found (" +
                         std::string(std::strerror(ENOENT)) + ")\n");
  EXPECT_THAT(Names(), testing::ElementsAre("a.jra", "c.jra", "uo-06810.jra", "uo-06811.jra",
                                            "zo-06810.jra", "zo-06811.jra"));
  const std::vector<std::string> lines = Lines(run.out);
  EXPECT_THAT(lines, testing::Contains("a.jra: 1 race, 2 files, 14:25 final odds, 0 warnings"));
  EXPECT_THAT(lines, testing::Contains("c.jra: 1 race, 2 files, 14:25 final odds, 0 warnings"));
}

TEST_F(ConvertRunTest, LaterFileOfANameReplacesTheEarlierWithAWarning) {
  RaceHeaderFields first = NakayamaRace("11");
  first.race_name = "FIRST";
  // A copy, so course, day and race agree and both sources lead to the same two file names. Only
  // the race name tells which one was written last.
  RaceHeaderFields second = first;
  second.race_name = "SECOND";
  folder_.WriteFile("a.jra", CrLf(RaceLines(first)));
  folder_.WriteFile("b.jra", CrLf(RaceLines(second)));
  const BinaryRun run = RunBinary({"convert", "a.jra", "b.jra"});
  // Warnings alone leave the status at 0.
  EXPECT_EQ(run.status, 0) << run.err;
  // The "zo-" file is complete at the "１番" line 13, the "uo-" file at the
  // "===" line 38.
  EXPECT_EQ(run.err,
            "torvik2pat: b.jra:13: warning: zo-06811.jra was already written in this run; the "
            "later file replaces it\n"
            "torvik2pat: b.jra:38: warning: uo-06811.jra was already written in this run; the "
            "later file replaces it\n");
  // "SECOND" is 6 bytes and 22 blanks fill the field up to 28.
  EXPECT_EQ(RaceFieldOf(folder_.ReadFile("zo-06811.jra")), "SECOND" + std::string(22, ' '));
  EXPECT_EQ(RaceFieldOf(folder_.ReadFile("uo-06811.jra")), "SECOND" + std::string(22, ' '));
  EXPECT_THAT(Lines(run.out),
              testing::Contains("b.jra: 1 race, 2 files, 14:25 final odds, 2 warnings"));
}

TEST_F(ConvertRunTest, FolderWithSpacesAndNonAsciiCharacters) {
  const std::string out = "\xE5\x87\xBA\xE5\x8A\x9B folder";  // 出力 folder
  std::filesystem::create_directory(folder_.path() / out);
  folder_.WriteFile("good.jra", CrLf(RaceLines(NakayamaRace("10"))));
  // Race 11's quinella block ends with the source after 6 rows: 8 runners
  // need 7.
  const std::vector<std::string> cut =
      RaceLines(NakayamaRace("11"), {.quinella_rows = 6, .end_line = false});
  folder_.WriteFile("cut.jra", CrLf(cut));
  const BinaryRun run = RunBinary({"convert", "-o", out, "good.jra", "cut.jra"});
  EXPECT_EQ(run.status, 1);
  // The error is laid on the last line the source has, counted here from the lines written. The
  // unwritten file is named with the output folder as it was given.
  EXPECT_EQ(run.err, "torvik2pat: cut.jra:" + std::to_string(cut.size()) +
                         ": error 62: the file ends inside a block (" + out +
                         "/uo-06811.jra not written)\n");
  // The "zo-" file of race 11 was complete before the source broke off, so it stays; only the
  // "uo-" file is absent.
  EXPECT_THAT(Names(out), testing::ElementsAre("uo-06810.jra", "zo-06810.jra", "zo-06811.jra"));
  // Nothing was written beside the sources. The output folder sorts last, as its first byte is
  // above the ASCII letters.
  EXPECT_THAT(Names(), testing::ElementsAre("cut.jra", "good.jra", out));
}

TEST_F(ConvertRunTest, UnusableOutputFolderIsError76) {
  folder_.WriteFile("a.jra", CrLf(RaceLines(NakayamaRace("10"))));
  folder_.WriteFile("plain file", "not a folder");
  // The folder given and the errno whose text ends the message: both cases are error 76 and differ
  // only in that text.
  struct Case {
    const char* folder;
    int err;
  } cases[] = {{"no such folder", ENOENT}, {"plain file", ENOTDIR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const BinaryRun run = RunBinary({"convert", "-o", c.folder, "a.jra"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("torvik2pat: ") + c.folder + ": error 76: path not found (" +
                           std::strerror(c.err) + ")\n");
    EXPECT_EQ(run.out, "");
    // The source itself would convert, so the unchanged folder shows that no target file was
    // written elsewhere instead.
    EXPECT_THAT(Names(), testing::ElementsAre("a.jra", "plain file"));
  }
}

TEST_F(ConvertRunTest, SourceWithoutABlockHoldsNoRace) {
  folder_.WriteFile("notes.jra", "TORVIK odds  2024/12/24\r\nno odds today\r\n");
  const BinaryRun run = RunBinary({"convert", "notes.jra"});
  EXPECT_EQ(run.status, 1);
  // Plain ASCII text gets the bare message, without the hint that a day saved as UTF-8 gets.
  EXPECT_EQ(run.err, "torvik2pat: notes.jra: no race in this file\n");
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(Names(), testing::ElementsAre("notes.jra"));
}

TEST_F(ConvertRunTest, ErrorLineNamesTheSourceLineAndTheUnwrittenFile) {
  std::vector<std::string> lines = RaceLines(NakayamaRace("11"));
  PutField(lines[16], 34, " 1E+39");  // a quinella field of line 17
  folder_.WriteFile("bad.jra", CrLf(lines));
  const BinaryRun run = RunBinary({"convert", "bad.jra"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "torvik2pat: bad.jra:17: error 6: a number too large for the target files "
            "(uo-06811.jra not written)\n");
  EXPECT_THAT(Names(), testing::ElementsAre("bad.jra", "zo-06811.jra"));
}

TEST_F(ConvertRunTest, UsageErrorsConvertNothing) {
  folder_.WriteFile("nif1224.jra", CrLf(RaceLines(NakayamaRace("11"))));
  // One faulty command line and the words its first error line has to contain.
  struct Case {
    std::vector<std::string> arguments;
    const char* named;  // in the first line
  };
  // The two dates fail for different reasons: 2024-02-30 has the right form but is no day of the
  // calendar, and 24-12-24 lacks the century. The history cases use names that clash with a source
  // and with a possible target file.
  const Case cases[] = {
      {{"convert", "--frobnicate", "nif1224.jra"}, "--frobnicate"},
      {{"convert"}, "SOURCE"},
      {{"convert", "--date", "2024-02-30", "nif1224.jra"}, "2024-02-30"},
      {{"convert", "--date", "24-12-24", "nif1224.jra"}, "24-12-24"},
      // A history where the run reads or writes its odds files.
      {{"convert", "--history", "nif1224.jra", "nif1224.jra"},
       "--history: nif1224.jra is an odds file that this run reads"},
      {{"convert", "--prune", "--history", "zo-06811.jra", "nif1224.jra"},
       "--history: zo-06811.jra is a target file's name in the output folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const BinaryRun run = RunBinary(c.arguments);
    // Status 2 is for a command line that cannot be used, as against 1 for a source that failed.
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], StartsWith("torvik2pat: "));
    EXPECT_THAT(lines[0], HasSubstr(c.named));
    // Then one line: the usage of the command and where its help is, so
    // that the error stays in sight.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "Usage: torvik2pat convert [OPTIONS] SOURCE... (see torvik2pat convert --help)");
    EXPECT_EQ(run.out, "");
    // nif1224.jra is a good source, so its being alone shows that the run stopped before
    // converting anything.
    EXPECT_THAT(Names(), testing::ElementsAre("nif1224.jra"));
  }
}

TEST_F(ConvertRunTest, LeapDayIsADate) {
  folder_.WriteFile("nif0229.jra", CrLf(RaceLines(NakayamaRace("11"))));
  const BinaryRun run = RunBinary({"convert", "-q", "--date", "2024-02-29", "nif0229.jra"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A target file begins with the date as YYMMDD, so 2024-02-29 becomes 240229. This is the
  // counterpart of 2024-02-30, which is refused.
  EXPECT_EQ(folder_.ReadFile("zo-06811.jra").substr(0, 6), "240229");
}

TEST_F(ConvertRunTest, HelpMentionsConvert) {
  const BinaryRun run = RunBinary({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("torvik2pat convert [-o DIR] [--date YYYY-MM-DD] [-q] SOURCE"));
  const BinaryRun convert_help = RunBinary({"convert", "--help"});
  EXPECT_EQ(convert_help.status, 0);
  EXPECT_THAT(convert_help.out, HasSubstr("--date"));
  // Asking for help writes nothing into the folder.
  EXPECT_TRUE(Names().empty());
}

// Under a Japanese locale the messages are Japanese, in the locale's
// encoding. The locale is made for the test, as a machine may have none.
TEST(ConvertLocaleTest, JapaneseLocaleGivesJapaneseMessages) {
  ScratchFolder folder;
  const std::string locales = (folder.path() / "locales").string();
  std::filesystem::create_directory(locales);
  // The locale goes into the scratch folder under an explicit path, so no rights on the system's
  // locale folders are needed. Its output is thrown away; only the status counts.
  const std::string make_locale =
      "localedef -i ja_JP -f UTF-8 '" + locales + "/ja_JP.UTF-8' >/dev/null 2>&1";
  if (std::system(make_locale.c_str()) != 0) GTEST_SKIP() << "no ja_JP locale can be made here";

  // LOCPATH makes the C library look for locales in the folder just filled. One source converts
  // and one is missing, so both kinds of message, on stdout and on stderr, are seen.
  const BinaryRun run =
      RunBinary({"convert", "--date", "2024-12-24", SampleDayPath().string(), "nosuch.jra"},
                std::nullopt, {"LOCPATH=" + locales, "LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, HasSubstr("中山1R ２歳未勝利 (第5回8日目): zo-06801.jra uo-06801.jra\n"));
  EXPECT_THAT(run.out, HasSubstr("nif1224.jra: 36レース 72ファイル 警告0件\n"));
  // Stops at the bracket, as the system's own text for the error follows there.
  EXPECT_THAT(run.err, StartsWith("torvik2pat: nosuch.jra: エラー 53: ファイルが見つかりません ("));
}

// Without a locale (C, POSIX, or one not installed) the output is UTF-8.
TEST_F(ConvertRunTest, CLocaleGivesUtf8) {
  // The last entry asks for a Japanese locale but points LOCPATH at a folder that does not exist,
  // so the locale cannot be loaded.
  const std::vector<std::vector<std::string>> environments = {
      {"LANG=C"}, {"LC_ALL=C"}, {"LC_ALL=POSIX"}, {"LANG=ja_JP.UTF-8", "LOCPATH=/nonexistent"}};
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(environment[0]);
    const BinaryRun run = RunBinary({"convert", "--date", "2024-12-24", "-o",
                                     folder_.path().string(), SampleDayPath().string()},
                                    std::nullopt, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    // The course and race names come out in UTF-8 while the words around them are English.
    EXPECT_THAT(run.out,
                HasSubstr(std::string(kNakayamaUtf8) + "1R ２歳未勝利 (meeting 5, day 8): "));
  }
}

}  // namespace
}  // namespace torvik2pat

namespace torvik2pat {
namespace {

// The text in EUC-JP.
std::string ToEucJp(const std::string& utf8) {
  // Expected texts are written in UTF-8 in this source and brought into the encoding the program
  // prints under ja_JP.eucJP. If there is no converter, or a character cannot be converted, the
  // result is empty.
  const iconv_t cd = ::iconv_open("EUC-JP", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in = utf8;
  // The common kanji and kana take three bytes in UTF-8 and two in EUC-JP, so twice the input is
  // more than enough.
  std::string out(in.size() * 2, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t from_left = in.size();
  size_t to_left = out.size();
  // The result is kept and looked at only after iconv_close, so the descriptor is released on both
  // ways out.
  const size_t converted = ::iconv(cd, &from, &from_left, &to, &to_left);
  ::iconv_close(cd);
  if (converted == static_cast<size_t>(-1)) return "";
  // Cuts off the part of the buffer that iconv left unused.
  out.resize(out.size() - to_left);
  return out;
}

// Japanese locales made for the tests (a machine may have none), once.
class JapaneseMessagesTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite, so localedef is not run again for each test.
  // What it makes is shared through the static members.
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder();
    for (const char* charmap : {"UTF-8", "EUC-JP"}) {
      // The charmap and the locale's name spell the encoding differently: EUC-JP goes with
      // ja_JP.eucJP.
      const std::string name = std::string("ja_JP.") + (charmap[0] == 'U' ? "UTF-8" : "eucJP");
      const std::string make_locale = "localedef -i ja_JP -f " + std::string(charmap) + " '" +
                                      (folder_->path() / name).string() + "' >/dev/null 2>&1";
      // The command stands on the left of && so that it runs for both locales. One failure leaves
      // made_ false for good, even if the second locale can be made.
      made_ = std::system(make_locale.c_str()) == 0 && made_;
    }
  }
  // The folder is held by a plain pointer, so it has to be deleted here; it is needed until the
  // last test has run.
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running, so the tests may take both locales as
    // given.
    if (!made_) GTEST_SKIP() << "no ja_JP locale can be made here";
  }

  // The environment for a run in the named locale. LANG stands at index 1, which the traces below
  // print to tell the runs apart.
  static std::vector<std::string> Locale(const std::string& name) {
    return {"LOCPATH=" + folder_->path().string(), "LANG=" + name, "LC_ALL=" + name};
  }

  static ScratchFolder* folder_;
  static bool made_;
};

ScratchFolder* JapaneseMessagesTest::folder_ = nullptr;
// Starts true, since SetUpTestSuite only ever turns it false.
bool JapaneseMessagesTest::made_ = true;

TEST_F(JapaneseMessagesTest, HelpAndUsageErrorsFollowTheLocale) {
  const std::vector<std::string> japanese = Locale("ja_JP.UTF-8");
  // One run and what it has to print. Help goes to stdout with status 0, and a usage error goes to
  // stderr with status 2 and leaves stdout empty.
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string out;                // what stdout holds
    std::string err;                // how stderr begins
    std::vector<std::string> also;  // what else stdout or stderr holds
  } cases[] = {
      {{"--help"},
       japanese,
       0,
       "使い方: torvik2pat [OPTIONS] [MMDD] [SUBCOMMAND]",
       "",
       {"\nオプション:\n", "このヘルプを表示して終了します", "\nサブコマンド:\n",
        "torvik2pat convert [-o DIR] [--date YYYY-MM-DD] [-q] SOURCE...", "端末なしで使うには"}},
      {{"convert", "--help"},
       japanese,
       0,
       "使い方: torvik2pat convert [OPTIONS] SOURCE...",
       "",
       {"\n引数:\n", "  SOURCE TEXT ... 必須        変換するオッズファイル\n",
        "  --date YYYY-MM-DD           変換先ファイルのヘッダの日付(既定: 今日)\n"}},
      {{"history", "--help"},
       japanese,
       0,
       "使い方: torvik2pat history [OPTIONS] FILE",
       "",
       {"  --bom 必要: --csv ", "  --days 併用不可: --race --day --csv --html\n"}},
      {{"convert", "--frobnicate", "a.jra"},
       japanese,
       2,
       "",
       "torvik2pat: 不明なオプションです: --frobnicate\n",
       {"\n使い方: torvik2pat convert [OPTIONS] SOURCE... (詳細: torvik2pat convert --help)\n"}},
      {{"convert", "--date", "2024-02-30", "a.jra"},
       japanese,
       2,
       "",
       "torvik2pat: --date: YYYY-MM-DD 形式の実在する日付ではありません: 2024-02-30\n",
       {}},
      {{"convert", "a.jra", "-o"},
       Locale("ja_JP.eucJP"),
       2,
       "",
       ToEucJp("torvik2pat: --output には値が必要です\n"),
       {ToEucJp("使い方: ")}},
      {{"convert"},
       kEnglishUtf8,
       2,
       "",
       "torvik2pat: SOURCE is required\n",
       {"\nUsage: torvik2pat convert [OPTIONS] SOURCE... (see torvik2pat convert --help)\n"}},
      {{"--help"},
       kEnglishUtf8,
       0,
       "Usage: torvik2pat [OPTIONS] [MMDD] [SUBCOMMAND]",
       "",
       {"\nSubcommands:\n", "Print this help message and exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + c.environment[1]);
    const BinaryRun run = RunBinary(c.arguments, std::nullopt, c.environment);
    EXPECT_EQ(run.status, c.status);
    // An empty text has to be checked for equality, because HasSubstr("") would accept any output.
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_THAT(run.out, HasSubstr(c.out));
    }
    EXPECT_THAT(run.err, StartsWith(c.err));
    // Searched in both streams joined together, so a case need not say which of them holds the
    // text.
    for (const std::string& text : c.also) EXPECT_THAT(run.out + run.err, HasSubstr(text));
  }
}

// The columns a line of UTF-8 takes on a terminal: two for a wide
// character.
size_t Columns(const std::string& line) {
  // Copied into a string, as the next setlocale call may overwrite the text the pointer leads to.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  // mbstowcs and wcswidth follow the locale of the test process, not the one given to the program,
  // so a UTF-8 one is set for the time of the count.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // No character takes less than one byte, so one wide character for each byte, and one for the
  // closing zero, is always enough.
  std::vector<wchar_t> wide(line.size() + 1);
  const size_t length = std::mbstowcs(wide.data(), line.c_str(), wide.size());
  // For "中山1R" that is 8 bytes, 4 wide characters and 6 columns. Both calls report failure as -1:
  // bytes that are not UTF-8, or a character that cannot be printed.
  const int columns = length == static_cast<size_t>(-1) ? -1 : ::wcswidth(wide.data(), length);
  // Put back before returning, so that the rest of the test process does not run in another
  // locale.
  std::setlocale(LC_CTYPE, previous.c_str());
  // A line that could not be measured counts by its bytes, so it still gets a length to compare.
  return columns < 0 ? line.size() : static_cast<size_t>(columns);
}

// Six help pages in two languages. Japanese needs the count in columns: a kanji is three bytes but
// takes two columns, so neither bytes nor characters would give the right width.
TEST_F(JapaneseMessagesTest, HelpFitsEightyColumns) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"convert", "--help"},
                                             {"show", "--help"},
                                             {"history", "--help"},
                                             {"watch", "--help"},
                                             {"board", "--help"}}) {
    for (const std::vector<std::string>& environment : {Locale("ja_JP.UTF-8"), kEnglishUtf8}) {
      SCOPED_TRACE(testing::PrintToString(arguments) + " " + environment[1]);
      const BinaryRun run = RunBinary(arguments, std::nullopt, environment);
      EXPECT_EQ(run.status, 0);
      for (const std::string& line : Lines(run.out)) {
        EXPECT_LE(Columns(line), 80u) << line;
        // Japanese line breaking: no opening bracket ends a line, no closing
        // one, comma, full stop or small kana begins one.
        const size_t first = line.find_first_not_of(' ');
        // An empty line or one of blanks has no text to check, and substr(npos) would throw.
        if (first == std::string::npos) continue;
        // Without the indent, so that starts_with looks at the first character seen on the line.
        const std::string_view text = std::string_view(line).substr(first);
        // Comparing bytes is enough, as a UTF-8 character never matches in the middle of another.
        // The English pages go through the same checks with their ASCII brackets.
        for (const char* opening : {"(", "（", "「"}) {
          EXPECT_FALSE(text.ends_with(opening)) << line;
        }
        for (const char* closing : {")", "）", "」", "、", "。", "ッ", "ー"}) {
          EXPECT_FALSE(text.starts_with(closing)) << line;
        }
      }
    }
  }
  // A Japanese description flows on between words: where a run of hiragana
  // ends, not inside a word of kanji or katakana.
  const BinaryRun run = RunBinary({"--help"}, std::nullopt, Locale("ja_JP.UTF-8"));
  // The break comes after the hiragana の and before the kanji word that follows, and the second
  // line is indented to where the description starts.
  EXPECT_THAT(run.out,
              HasSubstr("  convert                     オッズファイル(nifMMDD.jra)を mkb の\n"
                        "                              変換先ファイルに変換します。"));
  const BinaryRun watch = RunBinary({"watch", "--help"}, std::nullopt, Locale("ja_JP.UTF-8"));
  // Here the opening bracket has moved to the next line instead of ending the one before.
  EXPECT_THAT(watch.out, HasSubstr("を表示する\n                              (既定: 30"));
}

TEST_F(JapaneseMessagesTest, ConvertInEucJp) {
  ScratchFolder folder;
  RaceHeaderFields first = NakayamaRace("11");
  folder.WriteFile("a.jra", CrLf(RaceLines(first)));
  // The same race a second time, so b.jra replaces both files of a.jra and ends with two warnings.
  folder.WriteFile("b.jra", CrLf(RaceLines(first)));
  const BinaryRun run =
      RunBinary({"convert", "a.jra", "b.jra", "nosuch.jra"}, std::nullopt, Locale("ja_JP.eucJP"));
  EXPECT_EQ(run.status, 1);
  // Compared whole: no byte of UTF-8 may be left in what goes to stdout, whether it comes from the
  // sources or from the messages.
  EXPECT_EQ(run.out, ToEucJp("中山11R TEST STAKES (第5回8日目): zo-06811.jra uo-06811.jra\n"
                             "a.jra: 1レース 2ファイル 14:25 最終オッズ 警告0件\n"
                             "中山11R TEST STAKES (第5回8日目): zo-06811.jra uo-06811.jra\n"
                             "b.jra: 1レース 2ファイル 14:25 最終オッズ 警告2件\n"));
  EXPECT_THAT(run.err, StartsWith(ToEucJp(
                           "torvik2pat: b.jra:13: 警告: zo-06811.jraはこの実行で既に書かれており、"
                           "後のファイルで置き換えました\n")));
  // The expected text ends at the bracket, since the system's own wording of the error comes next.
  EXPECT_THAT(run.err,
              HasSubstr(ToEucJp("torvik2pat: nosuch.jra: エラー 53: ファイルが見つかりません (")));
}

// show under a Japanese locale: its labels and problems in Japanese.
TEST_F(JapaneseMessagesTest, ShowInJapanese) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  // A golden file with two bytes too many: 1062 and 2 make the 1064 in the message expected below.
  folder.WriteFile("uo-06801.jra", ReadWholeFile(GoldenDayFolder() / "uo-06801.jra") + "\r\n");
  const BinaryRun run =
      RunBinary({"show", "nif1224.jra", "uo-06801.jra"}, std::nullopt, Locale("ja_JP.UTF-8"));
  EXPECT_EQ(run.status, 1);
  // The first file is a source and not a target file, so it is refused with a hint at convert; the
  // second is shown all the same.
  EXPECT_EQ(run.err,
            "torvik2pat: nif1224.jra: オッズファイルです。変換先ファイルではありません: "
            "torvik2pat convert で変換先ファイルにします\n");
  EXPECT_THAT(run.out, HasSubstr("\n  馬連\n"));
  EXPECT_THAT(run.out, HasSubstr("  size: 最後の欄のあとにバイトがあります: 1062 バイトのはずが "
                                 "1064 バイトです\n"));
}

// A copy of the program in an unpacked tree (bin/, share/locale/) finds the
// catalogue of that tree.
TEST_F(JapaneseMessagesTest, RelocatedTreeFindsItsCatalogue) {
  ScratchFolder tree;
  const std::filesystem::path built = TORVIK2PAT_BINARY;
  // The catalogue lies at share/locale beside bin, so the copied program has to find it from its
  // own place.
  const std::filesystem::path messages = tree.path() / "share" / "locale" / "ja" / "LC_MESSAGES";
  std::filesystem::create_directories(tree.path() / "bin");
  std::filesystem::create_directories(messages);
  std::filesystem::copy_file(built, tree.path() / "bin" / "torvik2pat");
  // In the build folder the catalogue lies under locale next to the program, a different layout
  // from the tree made here.
  std::filesystem::copy_file(
      built.parent_path() / "locale" / "ja" / "LC_MESSAGES" / "torvik2pat.mo",
      messages / "torvik2pat.mo");
  // Starts the copy instead of the built program. convert without a source needs no files and
  // gives a message that has to be looked up in the catalogue.
  const BinaryRun run = RunBinary({"convert"}, std::nullopt, Locale("ja_JP.UTF-8"),
                                  (tree.path() / "bin" / "torvik2pat").string());
  EXPECT_EQ(run.status, 2);
  // Without the catalogue this line would be the English "SOURCE is required".
  EXPECT_THAT(run.err, StartsWith("torvik2pat: SOURCE を指定してください\n"));
}

}  // namespace
}  // namespace torvik2pat
