#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "console/tones.h"
#include "console/tones_waveout.h"

namespace torvik2pat {
namespace {

class TonesWinTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv(kSoundSetting)) saved_ = old;
  }
  void TearDown() override { ::_putenv_s(kSoundSetting, saved_.value_or("").c_str()); }

  std::unique_ptr<TonePlayer> MakePlayer(const char* setting) {
    ::_putenv_s(kSoundSetting, setting);
    return MakeTonePlayer();
  }

  std::optional<std::string> saved_;
};

TEST_F(TonesWinTest, OffMutesTonesAndBell) {
  std::unique_ptr<TonePlayer> player = MakePlayer("off");
  player->PlayTone(440, 10);
  EXPECT_TRUE(player->Beep());
}

// With a device the beep is queued on it; without one (a machine without
// sound, or wine without audio) the program runs on and the bell rings.
TEST_F(TonesWinTest, BeepIsPlayedOrFallsBackToTheBell) {
  const bool has_device = StartWaveOutTonePlayer() != nullptr;
  for (const char* setting : {"", "default"}) {
    SCOPED_TRACE(setting);
    std::unique_ptr<TonePlayer> player = MakePlayer(setting);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Beep(), has_device);
  }
}

// Far more tones than the queue holds, some of them an hour long: every
// call returns at once, and the player still closes (within its second of
// playing on).
TEST_F(TonesWinTest, QueueingNeverWaitsForTheSound) {
  std::unique_ptr<TonePlayer> player = StartWaveOutTonePlayer();
  if (player == nullptr) GTEST_SKIP() << "no wave output device";
  for (int i = 0; i < 5000; ++i) player->PlayTone(i % 2 == 0 ? 440 : 0, i % 7 == 0 ? 65535 : 1);
  EXPECT_TRUE(player->Beep());
  player.reset();
}

}  // namespace
}  // namespace torvik2pat
