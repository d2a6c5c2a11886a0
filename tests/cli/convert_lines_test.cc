// The lines `convert` prints over a long run (no catalogue is bound in the
// unit tests: English, in C.UTF-8): the texts it keeps from race to race
// never stand in for another race's, and the race lines of hundreds of
// races come out whole and in order beside the warnings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/clock.h"
#include "cli/command_texts.h"
#include "cli/convert_command.h"
#include "support/memory_file_system.h"
#include "support/race_source.h"
#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;

// "高知" in Shift-JIS and in UTF-8.
constexpr const char* kKochiSjis = "\x8D\x82\x92\x6D";
constexpr const char* kKochiUtf8 = "\xE9\xAB\x98\xE7\x9F\xA5";

// The race of a race line: its course, meeting, day and number.
RaceHeader Race(const std::string& course, const std::string& meeting, const std::string& day,
                float number) {
  return RaceHeader{.meeting = meeting,
                    .course = course,
                    .day = day,
                    .race_number = number,
                    .race_name = {},
                    .race_class = {},
                    .odds_time = {}};
}

class LineTextsTest : public Utf8LocaleTest {};

TEST_F(LineTextsTest, EachRaceGetsItsOwnTextOneAfterAnother) {
  const std::string kochi = kKochiUtf8;
  struct Case {
    RaceHeader race;
    std::string text;
  } cases[] = {
      {Race(kKochiSjis, "5", "1", 1), kochi + " meeting 5 day 1 race 1"},
      {Race(kKochiSjis, "5", "1", 1), kochi + " meeting 5 day 1 race 1"},
      {Race(kKochiSjis, "5", "1", 2), kochi + " meeting 5 day 1 race 2"},
      {Race(kKochiSjis, "5", "2", 2), kochi + " meeting 5 day 2 race 2"},
      {Race(kKochiSjis, "4", "2", 2), kochi + " meeting 4 day 2 race 2"},
      {Race("\x92\x86\x8E\x52", "4", "2", 2), "\xE4\xB8\xAD\xE5\xB1\xB1 meeting 4 day 2 race 2"},
      {Race(std::string(kKochiSjis) + "  ", "4", "2", 2), kochi + " meeting 4 day 2 race 2"},
      {Race(kKochiSjis, "4", "2", 0), kochi + " meeting 4 day 2 race 0"},
      {Race(kKochiSjis, "4", "2", -0.0f), kochi + " meeting 4 day 2 race -0"},
      {Race(kKochiSjis, "4", "2", 0), kochi + " meeting 4 day 2 race 0"},
      {RaceHeader{}, "(no race header)"},
      {Race("\x01\x8D", "4", "\xB1", 2), "\\x01\\x8D meeting 4 day \xEF\xBD\xB1 race 2"},
      {Race("\x01\x8D", "4", "\xB1", 2), "\\x01\\x8D meeting 4 day \xEF\xBD\xB1 race 2"},
  };
  LineTexts texts;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      std::string text = "> ";
      texts.AppendRace(c.race, &text);
      EXPECT_EQ(text, "> " + c.text);
    }
  }
  // More courses than are kept converted, twice over.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 100; i < 400; ++i) {
      std::string text;
      texts.AppendRace(Race(kKochiSjis + std::to_string(i), "5", "1", 1), &text);
      ASSERT_EQ(text, kochi + std::to_string(i) + " meeting 5 day 1 race 1");
    }
  }
}

TEST_F(LineTextsTest, WarningsOfOneRaceAndTheNext) {
  Warning twice;
  twice.kind = WarningKind::kNameWrittenTwice;
  twice.race = Race(kKochiSjis, "5", "1", 1);
  twice.target = "zo-101.jra";
  Warning no_code = twice;
  no_code.kind = WarningKind::kNoCourseCode;
  no_code.race.course = std::string(kKochiSjis) + " ";
  Warning next = no_code;
  next.race.race_number = 2;
  const std::string kochi = kKochiUtf8;
  const std::string expected[] = {
      "warning: zo-101.jra was already written in this run; the later file replaces it",
      "warning: the course \"" + kochi + " \" of " + kochi +
          " meeting 5 day 1 race 1 has no course code; its files are named without one",
      "warning: the course \"" + kochi + " \" of " + kochi +
          " meeting 5 day 1 race 2 has no course code; its files are named without one",
  };
  LineTexts texts;
  const Warning* warnings[] = {&twice, &no_code, &next};
  for (size_t i = 0; i < 3; ++i) {
    std::string text;
    texts.AppendWarning(*warnings[i], &text);
    EXPECT_EQ(text, expected[i]);
  }
}

// A FILE* that gathers what is written to it.
class Capture {
 public:
  Capture() : stream_(::open_memstream(&buffer_, &size_)) {}
  ~Capture() {
    std::fclose(stream_);
    std::free(buffer_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::FILE* stream() { return stream_; }
  std::vector<std::string> Lines() {
    std::fflush(stream_);
    std::vector<std::string> lines;
    const std::string text(buffer_, size_);
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

class ConvertLinesTest : public Utf8LocaleTest {
 protected:
  // The day byte of race `i` of a day of 12 races a day.
  static std::string Day(int i) { return std::string(1, static_cast<char>('A' + i / 12)); }
  // "01" to "12".
  static std::string Number(int i) { return (i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1); }

  // A day of `races` races at 中山 on days "A", "B", ..., 12 races a day,
  // then the first `again` of them once more.
  static std::string Source(int races, int again) {
    std::vector<std::string> lines;
    for (int i = 0; i < races + again; ++i) {
      RaceHeaderFields header = NakayamaRace(Number(i % races));
      header.day = Day(i % races);
      for (std::string& line : RaceLines(header)) lines.push_back(std::move(line));
    }
    return CrLf(lines);
  }
};

TEST_F(ConvertLinesTest, HundredsOfRaceLinesInOrderBesideTheirWarnings) {
  constexpr int kRaces = 300;
  constexpr int kAgain = 20;
  constexpr int kLinesPerRace = 38;
  MemoryFileSystem sources;
  sources.files["s.jra"] = Source(kRaces, kAgain);
  MemoryFileSystem targets;
  ConvertOptions options;
  options.sources = {"s.jra"};
  FixedClock clock("2024-12-24");
  Capture out;
  Capture err;
  ASSERT_EQ(ConvertSources(options, sources, targets, nullptr, clock, out.stream(), err.stream()),
            0);

  std::vector<std::string> lines;
  std::vector<std::string> warnings;
  for (int i = 0; i < kRaces + kAgain; ++i) {
    const std::string name = "06" + Day(i % kRaces) + Number(i % kRaces) + ".jra";
    lines.push_back("\xE4\xB8\xAD\xE5\xB1\xB1" + std::to_string(i % 12 + 1) +
                    "R TEST STAKES (meeting 5, day " + Day(i % kRaces) + "): zo-" + name + " uo-" +
                    name);
    if (i < kRaces) continue;
    // The bracket file as its block ends, the quinella file at "===".
    for (const auto& [kind, line] : {std::pair("zo-", 13), std::pair("uo-", 38)}) {
      warnings.push_back("torvik2pat: s.jra:" + std::to_string(kLinesPerRace * i + line) +
                         ": warning: " + kind + name +
                         " was already written in this run; the later file replaces it");
    }
  }
  lines.push_back("s.jra: 320 races, 640 files, 14:25 final odds, 40 warnings");
  EXPECT_EQ(out.Lines(), lines);
  EXPECT_EQ(err.Lines(), warnings);
}

}  // namespace
}  // namespace torvik2pat
