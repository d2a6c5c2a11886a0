#include "console/tones.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/tone_synth.h"
#include "support/orphan_reaper.h"
#include "support/scratch_folder.h"
#include "support/tone_analysis.h"

namespace torvik2pat {
namespace {

// The sample rate the sound process asks for; ALSA's file device takes it.
constexpr int kRate = 48000;

class TonesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reaper_.ok()) << "cannot take in the sound process";
    if (const char* old = std::getenv(kSoundSetting)) saved_ = old;
  }
  void TearDown() override {
    if (saved_) {
      ::setenv(kSoundSetting, saved_->c_str(), 1);
    } else {
      ::unsetenv(kSoundSetting);
    }
  }

  std::unique_ptr<TonePlayer> MakePlayer(const char* setting) {
    ::setenv(kSoundSetting, setting, 1);
    return MakeTonePlayer();
  }

  std::string RawFileSetting() const {
    return "file:'" + (folder_.path() / "tones.raw").string() + "',raw";
  }

  ScratchFolder folder_;
  OrphanReaper reaper_;
  std::optional<std::string> saved_;
};

// What `work` writes to stderr.
std::string StderrOf(const std::function<void()>& work) {
  char name[] = "/tmp/torvik2pat-stderr-XXXXXX";
  int capture = ::mkstemp(name);
  int saved = ::dup(STDERR_FILENO);
  ::dup2(capture, STDERR_FILENO);
  work();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(capture);
  std::string text = ReadWholeFile(name);
  ::unlink(name);
  return text;
}

struct SettingCase {
  const char* setting;
  bool beep_sounds;  // false: the console rings the terminal bell
};

class SoundSettingTest : public TonesTest, public testing::WithParamInterface<SettingCase> {};

TEST_P(SoundSettingTest, ChoosesThePlayerQuietly) {
  std::unique_ptr<TonePlayer> player;
  bool beep = false;
  std::string printed = StderrOf([&] {
    player = MakePlayer(GetParam().setting);
    player->PlayTone(2130, 0.04);
    beep = player->Beep();
  });
  EXPECT_EQ(beep, GetParam().beep_sounds);
  EXPECT_EQ(printed, "");
  player.reset();
  EXPECT_TRUE(OrphanReaper::WaitForAll()) << "the sound process did not end";
}

INSTANTIATE_TEST_SUITE_P(Settings, SoundSettingTest,
                         testing::Values(SettingCase{"off", true},
                                         SettingCase{"no_such_device", false},
                                         SettingCase{"hw:9", false}, SettingCase{"file:", false}));

TEST_F(TonesTest, FileDeviceGetsTheTonesAndBeepsInOrder) {
  std::unique_ptr<TonePlayer> player = MakePlayer(RawFileSetting().c_str());
  for (int round = 0; round < 2; ++round) {
    player->PlayTone(2130, 0.04);
    player->PlayTone(2130, 0.04);
    player->PlayTone(3840, 0.2);
  }
  EXPECT_TRUE(player->Beep());
  EXPECT_TRUE(player->Beep());
  player.reset();  // the sound process plays to the end of the queue
  ASSERT_TRUE(OrphanReaper::WaitForAll()) << "the sound process did not end";

  const std::vector<std::int16_t> samples =
      SamplesFromBytes(ReadWholeFile(folder_.path() / "tones.raw"));
  // The beep's 2 kHz is too near 2130 Hz to tell apart by single half-waves:
  // it is heard as a tone of the lower class and told by its measure.
  std::vector<HeardTone> heard = HearTones(samples, kRate, {2130, 3840});
  // The device may add silence at the ends; the tones between are exact.
  while (!heard.empty() && heard.back().frequency == 0) heard.pop_back();
  if (!heard.empty() && heard.front().frequency == 0) heard.erase(heard.begin());
  const double tick = kRate * kTickSeconds;
  struct Expected {
    double frequency;  // 0: a rest
    double samples;
  };
  const std::vector<Expected> expected = {{2130, 0.08 * tick},
                                          {3840, 0.2 * tick},
                                          {2130, 0.08 * tick},
                                          {3840, 0.2 * tick},
                                          {kBeepFrequency, kBeepSeconds * kRate},
                                          {0, kBeepRestSeconds * kRate},
                                          {kBeepFrequency, kBeepSeconds * kRate}};
  ASSERT_EQ(heard.size(), expected.size()) << testing::PrintToString(heard);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(heard[i].measured_frequency, expected[i].frequency, expected[i].frequency * 0.02)
        << "tone " << i;
    EXPECT_NEAR(static_cast<double>(heard[i].samples), expected[i].samples, 12) << "tone " << i;
  }
}

TEST_F(TonesTest, SoundProcessKeepsNoDescriptorOfTheProgram) {
  // A descriptor the program holds, such as the terminal: once the program
  // lets go of it, nobody may hold it.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::unique_ptr<TonePlayer> player = MakePlayer(RawFileSetting().c_str());
  ::close(ends[1]);
  pollfd read_end{ends[0], POLLIN, 0};
  ASSERT_EQ(::poll(&read_end, 1, 0), 1);
  EXPECT_TRUE(read_end.revents & POLLHUP) << "the sound process holds the pipe open";
  ::close(ends[0]);
  player.reset();
  EXPECT_TRUE(OrphanReaper::WaitForAll());
}

TEST_F(TonesTest, BeepAsksForTheBellOnceTheSoundProcessIsGone) {
  std::unique_ptr<TonePlayer> player = MakePlayer(RawFileSetting().c_str());
  ASSERT_TRUE(player->Beep());
  const std::vector<pid_t> children = OrphanReaper::Children();
  ASSERT_EQ(children.size(), 1u) << "one sound process, a child of no one but the reaper";
  ::kill(children[0], SIGKILL);
  ASSERT_TRUE(OrphanReaper::WaitForAll());

  // Sending to it now must neither kill the program (SIGPIPE) nor block.
  player->PlayTone(2130, 0.04);
  EXPECT_FALSE(player->Beep());
  EXPECT_FALSE(player->Beep());
}

}  // namespace
}  // namespace torvik2pat
