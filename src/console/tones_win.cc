// The tone players on Windows: TORVIK2PAT_SOUND chooses "off" (muted) or
// the wave output; without a device the program runs on without sound.
#include <cstdlib>
#include <string>

#include "console/tones.h"
#include "console/tones_waveout.h"

namespace torvik2pat {
namespace {

class SilentTonePlayer : public TonePlayer {
 public:
  void PlayTone(double, double) override {}
  bool Beep() override { return false; }
};

class MutedTonePlayer : public TonePlayer {
 public:
  void PlayTone(double, double) override {}
  bool Beep() override { return true; }
};

}  // namespace

std::unique_ptr<TonePlayer> MakeSilentTonePlayer() { return std::make_unique<SilentTonePlayer>(); }

std::unique_ptr<TonePlayer> MakeMutedTonePlayer() { return std::make_unique<MutedTonePlayer>(); }

std::unique_ptr<TonePlayer> MakeTonePlayer() {
  const char* setting = std::getenv(kSoundSetting);
  if (setting != nullptr && std::string(setting) == "off") return MakeMutedTonePlayer();
  std::unique_ptr<TonePlayer> player = StartWaveOutTonePlayer();
  if (player == nullptr) return MakeSilentTonePlayer();
  return player;
}

}  // namespace torvik2pat
