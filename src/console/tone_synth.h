// The buzzer's sound as samples: a queue of tones, beeps and rests turned
// into a square wave, signed 16-bit mono, at a chosen sample rate. No sound
// device here; the tone player feeds what this renders to one.
#ifndef TORVIK2PAT_CONSOLE_TONE_SYNTH_H_
#define TORVIK2PAT_CONSOLE_TONE_SYNTH_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace torvik2pat {

// Peak of the square wave: a quarter of full scale, loud enough for a
// buzzer and far from clipping.
inline constexpr std::int16_t kToneAmplitude = 8192;
// The buzzer's standard beep and the rest after it, so that beeps in a row
// are heard one by one.
inline constexpr double kBeepFrequency = 2000.0;
inline constexpr double kBeepSeconds = 0.1;
inline constexpr double kBeepRestSeconds = 0.05;
// Longer tones are cut to this many ticks (about an hour).
inline constexpr double kMaxToneTicks = 65535.0;

class ToneSynth {
 public:
  // `sample_rate` in samples a second, above 0.
  explicit ToneSynth(int sample_rate);

  // Queues a square wave of `frequency` Hz for `ticks` clock ticks
  // (kTickSeconds each) after what is queued. A frequency of 0 or below, or
  // at or above half the sample rate, gives a rest of that length; a length
  // of 0 or below (or not a number) gives nothing. Lengths are kept to the
  // fraction of a sample: each tone starts where the one before ended, so a
  // row of short tones lasts as long as their sum, and the wave's phase runs
  // on from tone to tone (no gap, no click between them).
  void QueueTone(double frequency, double ticks);
  // Queues the standard beep (kBeepFrequency for kBeepSeconds) and the rest
  // after it (kBeepRestSeconds).
  void QueueBeep();
  // Queues silence of that many seconds.
  void QueueRest(double seconds);

  // Number of tones, beeps and rests queued and not yet fully rendered.
  std::size_t queued() const { return queue_.size(); }
  bool Idle() const { return queue_.empty(); }

  // Renders the next samples of the queue into `out`, as many as fit and are
  // queued; returns how many it wrote (0 when the queue is empty).
  std::size_t Render(std::span<std::int16_t> out);
  // Renders all that is queued, appended to *out.
  void RenderAll(std::vector<std::int16_t>* out);

  int sample_rate() const { return sample_rate_; }

 private:
  struct Piece {
    double frequency = 0;  // 0: silence
    std::int64_t samples = 0;
  };
  void QueueSeconds(double frequency, double seconds);

  int sample_rate_;
  // Where the queued sound ends, in samples from the start (fractional), and
  // how many whole samples that is: the next piece starts at end_samples_.
  double end_time_ = 0;
  std::int64_t end_samples_ = 0;
  // The wave's position within its cycle, 0 to 1: the first half is high.
  // Back to 0 at each rest.
  double phase_ = 0;
  std::deque<Piece> queue_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TONE_SYNTH_H_
