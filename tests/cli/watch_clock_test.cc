// `watch` under a clock of the test's own: the version line shows the
// clock's moment in its offset, the history records the same moment, and the
// headers take the clock's date.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "cli/watch_command.h"
#include "files/layout.h"
#include "history/odds_history.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

TEST(WatchClockTest, TheVersionLineAndTheHistoryTakeTheClocksMoment) {
  ScratchFolder scratch;
  const fs::path in = scratch.path() / "in";
  const fs::path out = scratch.path() / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  WatchOptions options;
  options.output_folder = out.string();
  options.history = (scratch.path() / "day.sqlite").string();
  options.source = (in / "nif1224.jra").string();
  // 10:31:02 in Japan, 01:31:02 UTC: the line must not take the machine's
  // zone.
  FixedClock clock("2024-12-25", {1735003862125, 540});
  const fs::path lines = scratch.path() / "lines.txt";
  std::FILE* out_file = std::fopen(lines.string().c_str(), "wb");
  std::FILE* err_file = std::tmpfile();
  ASSERT_NE(out_file, nullptr);
  auto watching = std::async(std::launch::async,
                             [&] { return FollowSource(options, clock, out_file, err_file); });

  const fs::path temporary = in / ".download.tmp";
  scratch.WriteFile("in/.download.tmp",
                    race_source::CrLf(race_source::RaceLines(race_source::NakayamaRace("11"))));
  fs::rename(temporary, in / "nif1224.jra");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string text;
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    text = scratch.ReadFile("lines.txt");
  }
  // The end of the source's folder ends the watching.
  fs::remove_all(in);
  const bool ended = watching.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) {
    // Left running rather than waited for without end; the test has failed.
    new auto(std::move(watching));
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(watching.get(), 1);
  std::fclose(out_file);
  std::fclose(err_file);

  ASSERT_NE(text.find('\n'), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, 9), "10:31:02 ") << text;
  std::unique_ptr<OddsHistory> history = OddsHistory::OpenToRead(*options.history);
  const std::vector<RecordedVersion> versions = history->Versions();
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].committed_at_ms, 1735003862125);
  EXPECT_EQ(versions[0].utc_offset_minutes, 540);
  EXPECT_EQ(scratch.ReadFile("out/zo-06811.jra").substr(header_layout::kYear.offset, 6), "241225");
}

}  // namespace
}  // namespace torvik2pat
