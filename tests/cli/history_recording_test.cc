// The content hash of a source as `convert --history` takes it while the
// conversion reads: the hash of all of its bytes, however they were read;
// and the moment a version is recorded with, its clock's.
#include "cli/history_recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/content_hash.h"
#include "cli/convert_command.h"
#include "files/layout.h"
#include "history/odds_history.h"
#include "odds/source_reader.h"
#include "support/memory_file_system.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

TEST(HashingInputTest, HashesAllOfTheBytesHoweverRead) {
  const std::string bytes = "line 1\r\n\x1A after the end of text";
  const struct {
    const char* what;
    size_t read_first;  // bytes read before Finish
    bool rewind;        // then back to the start, and as many read again
  } cases[] = {
      {"nothing read", 0, false},
      {"read up to the Ctrl-Z", 8, false},
      {"read whole", bytes.size(), false},
      {"read, back to the start, read again", 12, true},
  };
  for (const auto& c : cases) {
    HashingInput input(std::make_unique<BytesInput>(bytes));
    for (int pass = 0; pass < (c.rewind ? 2 : 1); ++pass) {
      if (pass == 1) {
        ASSERT_EQ(input.Rewind(), 0);
      }
      std::string buffer(c.read_first, '\0');
      size_t got = 0;
      if (c.read_first > 0) {
        ASSERT_EQ(input.Read(buffer.data(), buffer.size(), &got), 0);
      }
      ASSERT_EQ(got, c.read_first) << c.what;
    }
    EXPECT_EQ(input.Finish("nif1224.jra"), ContentHash(bytes)) << c.what;
  }
}

// convert with a history and a fixed clock: the headers take the clock's
// date and the history the clock's moment, in its offset.
TEST(RecordedMomentTest, ConvertRecordsTheMomentOfItsClock) {
  ScratchFolder folder;
  const std::string database = (folder.path() / "history.db").string();
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(database);
  MemoryFileSystem sources;
  sources.files["nif1224.jra"] =
      race_source::CrLf(race_source::RaceLines(race_source::NakayamaRace("11")));
  MemoryFileSystem targets;
  ConvertOptions options;
  options.sources = {"nif1224.jra"};
  options.history = database;
  options.quiet = true;
  FixedClock clock("2024-12-25", {1735003862125, 540});
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(ConvertSources(options, sources, targets, history.get(), clock, out, err), 0);
  std::fclose(out);
  std::fclose(err);

  const std::vector<RecordedVersion> versions = history->Versions();
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].committed_at_ms, 1735003862125);
  EXPECT_EQ(versions[0].utc_offset_minutes, 540);
  ASSERT_TRUE(targets.files.contains("zo-06811.jra"));
  EXPECT_EQ(targets.files["zo-06811.jra"].substr(header_layout::kYear.offset, 6), "241225");
}

}  // namespace
}  // namespace torvik2pat
