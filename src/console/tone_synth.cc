#include "console/tone_synth.h"

#include <algorithm>
#include <cmath>

#include "console/tones.h"

namespace torvik2pat {

ToneSynth::ToneSynth(int sample_rate) : sample_rate_(sample_rate > 0 ? sample_rate : 1) {}

void ToneSynth::QueueTone(double frequency, double ticks) {
  if (!(ticks > 0)) return;  // also NaN
  QueueSeconds(frequency, std::min(ticks, kMaxToneTicks) * kTickSeconds);
}

void ToneSynth::QueueBeep() {
  QueueSeconds(kBeepFrequency, kBeepSeconds);
  QueueRest(kBeepRestSeconds);
}

void ToneSynth::QueueRest(double seconds) {
  if (!(seconds > 0)) return;
  QueueSeconds(0, std::min(seconds, kMaxToneTicks * kTickSeconds));
}

void ToneSynth::QueueSeconds(double frequency, double seconds) {
  // Keep the exact end in fractional samples and round only the boundary, so
  // that lengths never drift however short the tones are.
  end_time_ += seconds * sample_rate_;
  const auto end_samples = static_cast<std::int64_t>(std::llround(end_time_));
  const std::int64_t samples = end_samples - end_samples_;
  end_samples_ = end_samples;
  if (samples <= 0) return;
  if (!(frequency > 0) || frequency * 2 >= sample_rate_) frequency = 0;
  // A rest or tone right after one of the same frequency continues it.
  if (!queue_.empty() && queue_.back().frequency == frequency) {
    queue_.back().samples += samples;
  } else {
    queue_.push_back(Piece{frequency, samples});
  }
}

std::size_t ToneSynth::Render(std::span<std::int16_t> out) {
  std::size_t written = 0;
  while (written < out.size() && !queue_.empty()) {
    Piece& piece = queue_.front();
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(piece.samples, static_cast<std::int64_t>(out.size() - written)));
    if (piece.frequency == 0) {
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(written), count, 0);
      phase_ = 0;  // a tone after a rest starts with a whole half-wave
    } else {
      const double step = piece.frequency / sample_rate_;
      for (std::size_t i = 0; i < count; ++i) {
        out[written + i] =
            phase_ < 0.5 ? kToneAmplitude : static_cast<std::int16_t>(-kToneAmplitude);
        phase_ += step;
        if (phase_ >= 1) phase_ -= 1;
      }
    }
    written += count;
    piece.samples -= static_cast<std::int64_t>(count);
    if (piece.samples == 0) queue_.pop_front();
  }
  return written;
}

void ToneSynth::RenderAll(std::vector<std::int16_t>* out) {
  std::int16_t chunk[4096];
  while (std::size_t count = Render(chunk)) out->insert(out->end(), chunk, chunk + count);
}

}  // namespace torvik2pat
