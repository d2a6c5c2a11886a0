/*
 * Picks the console's tone player from the environment, with two soundless players for sound
 * switched off or a device that does not open.
 */
#include "console/tones.h"

#include <cstdlib>
#include <string>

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
  const std::string device = setting != nullptr && *setting != '\0' ? setting : "default";
  // Tested before any device is started; the match is exact, so "OFF" would be tried as a device
  // name.
  if (device == "off") return MakeMutedTonePlayer();
  std::unique_ptr<TonePlayer> player = StartDeviceTonePlayer(device);
  // Callers get a player even now, so they need no null check.
  if (player == nullptr) return MakeSilentTonePlayer();
  return player;
}

}  // namespace torvik2pat
