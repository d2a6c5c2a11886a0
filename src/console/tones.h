// The tone queue behind the console's buzzer: tones and beeps are queued and
// sound while the program goes on.
#ifndef TORVIK2PAT_CONSOLE_TONES_H_
#define TORVIK2PAT_CONSOLE_TONES_H_

#include <memory>
#include <string>

namespace torvik2pat {

// One clock tick of the original machine, in seconds.
inline constexpr double kTickSeconds = 1.0 / 18.2;

class TonePlayer {
 public:
  virtual ~TonePlayer() = default;
  // Queues a tone of `frequency` Hz for `ticks` ticks after the ones before
  // it; returns at once.
  virtual void PlayTone(double frequency, double ticks) = 0;
  // Queues the buzzer's short beep. Returns false when there is no sound
  // output to play it on, so that the console rings the terminal bell
  // instead.
  virtual bool Beep() = 0;
};

// A player without sound: tones are dropped, and every beep asks for the
// terminal bell.
std::unique_ptr<TonePlayer> MakeSilentTonePlayer();

// A player for a program asked to keep quiet: tones are dropped, and beeps
// too (Beep returns true, so no bell rings either).
std::unique_ptr<TonePlayer> MakeMutedTonePlayer();

// The environment variable that chooses the sound output.
inline constexpr const char* kSoundSetting = "TORVIK2PAT_SOUND";

// The player the program uses, as TORVIK2PAT_SOUND chooses it: unset, empty
// or "default" plays on ALSA's default device, "off" is the muted player,
// anything else names the ALSA device to play on. When that device cannot be
// opened the program runs on without sound (the silent player: the terminal
// bell for beeps), and nothing is printed. Starts a sound process (see
// tones_alsa.h): call it before any thread is started.
std::unique_ptr<TonePlayer> MakeTonePlayer();

// The player of the platform's sound device named `device` ("default" for
// the system's own; Windows has that one only); nothing when none opens.
std::unique_ptr<TonePlayer> StartDeviceTonePlayer(const std::string& device);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TONES_H_
