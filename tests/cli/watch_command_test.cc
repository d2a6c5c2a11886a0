// `watch --today` under a clock of the test's own that passes midnight:
// the day's file, then the next day's, each with its day's date.
#include "cli/watch_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "base/clock.h"
#include "base/local_time.h"
#include "files/layout.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

// A clock that runs from a set moment at the pace of the machine's.
class RunningClock : public Clock {
 public:
  explicit RunningClock(ClockTime start)
      : start_(start), steady_start_(std::chrono::steady_clock::now()) {}
  ClockTime Now() override {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - steady_start_);
    return {start_.ms_since_epoch + elapsed.count(), start_.utc_offset_minutes};
  }
  std::string TodayText() override {
    const ClockTime now = Now();
    return LocalDate(now.ms_since_epoch, now.utc_offset_minutes);
  }

 private:
  const ClockTime start_;
  const std::chrono::steady_clock::time_point steady_start_;
};

// Waits (at most 20 s) until the file holds `lines` lines; its text.
std::string WaitForLines(const ScratchFolder& scratch, const std::string& name, size_t lines) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string text;
  for (;;) {
    text = scratch.ReadFile(name);
    size_t count = 0;
    for (const char c : text) count += c == '\n' ? 1 : 0;
    if (count >= lines || std::chrono::steady_clock::now() >= deadline) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(WatchTodayTest, TheNextDaysFileFromMidnightOn) {
  ScratchFolder scratch;
  const fs::path odds = scratch.path() / "odds";
  fs::create_directories(odds);
  const std::string day =
      race_source::CrLf(race_source::RaceLines(race_source::NakayamaRace("11")));
  scratch.WriteFile("odds/nif1224.jra", day);
  WatchOptions options;
  options.today = odds.string();
  options.output_folder = odds.string();
  // 2024-12-24 23:59:58 in Japan.
  RunningClock clock({1735052398000, 540});
  std::FILE* out_file = std::fopen((scratch.path() / "lines.txt").c_str(), "w");
  std::FILE* err_file = std::tmpfile();
  ASSERT_NE(out_file, nullptr);
  std::setvbuf(out_file, nullptr, _IOLBF, 0);
  auto watching = std::async(std::launch::async,
                             [&] { return FollowSource(options, clock, out_file, err_file); });

  std::string text = WaitForLines(scratch, "lines.txt", 1);
  EXPECT_NE(text.find("/odds/nif1224.jra: 1 race, 2 written"), std::string::npos) << text;
  EXPECT_EQ(scratch.ReadFile("odds/zo-06811.jra").substr(header_layout::kYear.offset, 6), "241224");
  // The next day's file is there before midnight, and taken after it.
  scratch.WriteFile("odds/.next", day);
  fs::rename(odds / ".next", odds / "nif1225.jra");
  text = WaitForLines(scratch, "lines.txt", 2);
  EXPECT_NE(text.find("/odds/nif1225.jra: 1 race, 2 written"), std::string::npos) << text;
  EXPECT_EQ(scratch.ReadFile("odds/zo-06811.jra").substr(header_layout::kYear.offset, 6), "241225");

  // The end of the folder ends the watching.
  fs::remove_all(odds);
  const bool ended = watching.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) {
    // Left running rather than waited for without end; the test has failed.
    new auto(std::move(watching));
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(watching.get(), 1);
  std::fclose(out_file);
  std::fclose(err_file);
}

}  // namespace
}  // namespace torvik2pat
