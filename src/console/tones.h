// The tone queue behind the console's buzzer: tones and beeps are queued and
// sound while the program goes on.
#ifndef TORVIK2PAT_CONSOLE_TONES_H_
#define TORVIK2PAT_CONSOLE_TONES_H_

#include <memory>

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

// The player the program uses, as the environment variable
// TORVIK2PAT_SOUND chooses it.
std::unique_ptr<TonePlayer> MakeTonePlayer();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TONES_H_
