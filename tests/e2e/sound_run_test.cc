// The real program's sound: tones and beeps through ALSA's file device
// (TORVIK2PAT_SOUND=file:'PATH',raw, which needs no sound card: its slave is
// ALSA's null device), and a run without any sound device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/texts.h"
#include "e2e/pty_terminal.h"
#include "run/screen_texts.h"
#include "support/orphan_reaper.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/terminal_screen_texts.h"
#include "support/tone_analysis.h"

namespace torvik2pat {
namespace {

using testing::HasSubstr;

// The sound process asks for 48000 Hz; the file device takes any rate.
constexpr int kRate = 48000;
constexpr double kTick = kRate / 18.2;
// The standard beep and the rest after it.
constexpr double kBeepHz = 2000;
constexpr double kBeepSamples = 0.1 * kRate;
constexpr double kBeepRestSamples = 0.05 * kRate;

// Lists the descriptors it got from the program that replaced itself with it.
constexpr const char* kMkbStandIn =
    "#!/bin/sh\n"
    "ls -l /proc/$$/fd > mkb-descriptors.txt\n"
    "exit 0\n";

// A block of minimal content: marker line, two lines, the line that ends it.
std::string Block() {
  return "  " + std::string(kBlockMarker) + "\r\n\r\n\r\n" + std::string(kCurrentMarker) + "\r\n";
}

// Two races of one short block each: 第3回東京5日目 11R, 第1回東京6日目 9R.
std::string TwoRaceDay() {
  RaceHeaderFields first = TokyoRace11();
  first.race_name = "SOUND STAKES";
  first.race_class = "OPEN";
  RaceHeaderFields second = first;
  second.day = "6";
  second.race_number = " 9";
  return MakeRaceHeaderLine(first) + "\r\n" + Block() + MakeRaceHeaderLine(second) + "\r\n" +
         Block();
}

struct Expected {
  double frequency;  // 0: a rest
  double samples;
};

// Tones of the banner (twice) and of the closing sequence, with same
// frequencies in a row heard as one.
std::vector<Expected> TwoBannersAndClosing() {
  std::vector<Expected> tones;
  for (int i = 0; i < 4; ++i) {
    tones.push_back({2130, 0.08 * kTick});
    tones.push_back({3840, 0.2 * kTick});
  }
  for (int i = 0; i < 6; ++i) {
    tones.push_back({2130, 0.8 * kTick});
    tones.push_back({3840, 0.2 * kTick});
  }
  return tones;
}

std::vector<Expected> ElevenBeeps() {
  std::vector<Expected> tones;
  for (int i = 0; i < 11; ++i) {
    tones.push_back({kBeepHz, kBeepSamples});
    if (i < 10) tones.push_back({0, kBeepRestSamples});
  }
  return tones;
}

class SoundRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reaper_.ok()) << "cannot take in the sound process";
    folder_.WriteFile("mkb", kMkbStandIn);
    std::filesystem::permissions(folder_.path() / "mkb", std::filesystem::perms(0755));
  }

  std::string SoundFile() const { return (folder_.path() / "tones.raw").string(); }

  PtyTerminal& Start(const std::string& sound) {
    PtyOptions options;
    options.environment.push_back("TORVIK2PAT_SOUND=" + sound);
    terminal_ = std::make_unique<PtyTerminal>(folder_.path(), std::move(options));
    EXPECT_TRUE(terminal_->WaitForTextAt(10, 25, kPrompt)) << terminal_->ScreenText();
    return *terminal_;
  }

  // After the program: the sound process must end by itself, having played
  // its queue to the file.
  void ExpectSoundFileHolds(const std::vector<Expected>& expected) {
    ASSERT_TRUE(OrphanReaper::WaitForAll()) << "the sound process did not end";
    if (!std::filesystem::exists(SoundFile())) {
      if (ReadWholeFile("/usr/share/alsa/alsa.conf").find("pcm.file") == std::string::npos) {
        GTEST_SKIP() << "this machine's ALSA has no file device (pcm.file)";
      }
      FAIL() << "no sound reached ALSA's file device";
    }
    std::vector<HeardTone> heard =
        HearTones(SamplesFromBytes(ReadWholeFile(SoundFile())), kRate, {2130, 3840});
    // Between sequences the device may pause; rests count only inside the
    // beeps, whose rests are long.
    std::erase_if(heard, [](const HeardTone& tone) {
      return tone.frequency == 0 && tone.samples < kBeepRestSamples / 2;
    });
    while (!heard.empty() && heard.back().frequency == 0) heard.pop_back();
    while (!heard.empty() && heard.front().frequency == 0) heard.erase(heard.begin());
    ASSERT_EQ(heard.size(), expected.size()) << testing::PrintToString(heard);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(heard[i].measured_frequency, expected[i].frequency, expected[i].frequency * 0.02)
          << "tone " << i;
      EXPECT_NEAR(static_cast<double>(heard[i].samples), expected[i].samples, 12) << "tone " << i;
    }
  }

  ScratchFolder folder_;
  OrphanReaper reaper_;
  std::unique_ptr<PtyTerminal> terminal_;
};

TEST_F(SoundRunTest, DayPlaysBannerTonesForEachRaceThenTheClosingTones) {
  folder_.WriteFile("nif1224.jra", TwoRaceDay());
  PtyTerminal& t = Start("file:'" + SoundFile() + "',raw");
  t.Type("1224\r");
  EXPECT_EQ(t.WaitForExit(), 0) << t.ScreenText();
  // mkb got no descriptor of the sound: the sound process saw the end of its
  // queue when the program replaced itself.
  const std::string descriptors = folder_.ReadFile("mkb-descriptors.txt");
  ASSERT_NE(descriptors, "") << "mkb did not run";
  EXPECT_THAT(descriptors, testing::Not(HasSubstr("socket:")));
  ExpectSoundFileHolds(TwoBannersAndClosing());
}

TEST_F(SoundRunTest, ErrorPlaysElevenBeeps) {
  PtyTerminal& t = Start("file:'" + SoundFile() + "',raw");
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  // Beeps go to the sound device, not to the terminal's bell.
  EXPECT_THAT(t.Output(), testing::Not(HasSubstr("\a")));
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
  ExpectSoundFileHolds(ElevenBeeps());
}

TEST_F(SoundRunTest, RunWithoutSoundDeviceLooksLikeOneWithSoundOff) {
  // The error screen of a missing file: beeps, the message, the key prompt.
  std::string screens[2];
  std::string outputs[2];
  const char* settings[] = {"off", "no_such_device"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(settings[i]);
    PtyTerminal& t = Start(settings[i]);
    t.Type("0101\r");
    ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
    EXPECT_EQ(t.Text(10, 28, 25), kFileMissing);
    t.Type("0");
    EXPECT_EQ(t.WaitForExit(), 0);
    screens[i] = t.ScreenText();
    outputs[i] = t.Output();
  }
  EXPECT_EQ(screens[1], screens[0]);
  // The bell may ring in place of the beeps; nothing else is added.
  std::erase(outputs[1], '\a');
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_TRUE(OrphanReaper::WaitForAll());
}

// A device that blocks on open (ALSA's file device on a pipe nobody reads)
// is given up after the start-up wait: the run goes on without sound and no
// sound process is left blocked behind it.
TEST_F(SoundRunTest, DeviceThatBlocksOnOpenLeavesNoSoundProcess) {
  const std::filesystem::path pipe = folder_.path() / "blocking.raw";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  PtyTerminal& t = Start("file:'" + pipe.string() + "',raw");
  t.Type("0101\r");
  ASSERT_TRUE(t.WaitForTextAt(17, 20, kKeyPrompt)) << t.ScreenText();
  EXPECT_EQ(t.Text(10, 28, 25), kFileMissing);
  t.Type("0");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_TRUE(OrphanReaper::WaitForAll(std::chrono::seconds(5)))
      << "a sound process is still there";
}

}  // namespace
}  // namespace torvik2pat
