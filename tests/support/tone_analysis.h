// Reading square-wave tones back out of samples: the stream is cut at its
// zero crossings into half-waves, each half-wave is given the nearest of the
// expected frequencies, and half-waves of one frequency in a row make one
// tone; runs of zero samples are rests. Where the frequency changes, one
// half-wave may go to either tone.
#ifndef TORVIK2PAT_TESTS_SUPPORT_TONE_ANALYSIS_H_
#define TORVIK2PAT_TESTS_SUPPORT_TONE_ANALYSIS_H_

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace torvik2pat {

struct HeardTone {
  double frequency = 0;  // one of the expected frequencies; 0 for a rest
  std::size_t samples = 0;
  // The frequency measured between the first and the last zero crossing
  // inside the tone; 0 when it has fewer than two inner crossings.
  double measured_frequency = 0;
};

inline std::ostream& operator<<(std::ostream& out, const HeardTone& tone) {
  return out << "{" << tone.frequency << " Hz, " << tone.samples << " samples, measured "
             << tone.measured_frequency << " Hz}";
}

inline std::vector<HeardTone> HearTones(std::span<const std::int16_t> samples, int sample_rate,
                                        const std::vector<double>& frequencies) {
  struct HalfWave {
    double frequency;
    std::size_t length;
  };
  std::vector<HalfWave> half_waves;
  std::size_t start = 0;
  auto sign = [](std::int16_t value) { return (value > 0) - (value < 0); };
  for (std::size_t i = 1; i <= samples.size(); ++i) {
    if (i < samples.size() && sign(samples[i]) == sign(samples[start])) continue;
    const std::size_t length = i - start;
    double frequency = 0;
    if (sign(samples[start]) != 0) {
      double best = std::numeric_limits<double>::max();
      double shortest = best;
      for (double candidate : frequencies) {
        const double half_period = sample_rate / (2 * candidate);
        const double distance = std::abs(half_period - static_cast<double>(length));
        if (distance < best) best = distance, frequency = candidate;
        if (half_period < shortest) shortest = half_period;
      }
      // A scrap of a half-wave where a tone stops belongs to that tone.
      if (static_cast<double>(length) < shortest * 0.6 && !half_waves.empty() &&
          half_waves.back().frequency != 0) {
        frequency = half_waves.back().frequency;
      }
    }
    half_waves.push_back(HalfWave{frequency, length});
    start = i;
  }

  std::vector<HeardTone> tones;
  for (std::size_t i = 0; i < half_waves.size();) {
    std::size_t end = i;
    HeardTone tone{half_waves[i].frequency, 0, 0};
    while (end < half_waves.size() && half_waves[end].frequency == tone.frequency) {
      tone.samples += half_waves[end].length;
      ++end;
    }
    if (tone.frequency != 0 && end - i >= 3) {
      // Leave out the first and last half-wave: either may be cut short.
      std::size_t inner = 0;
      for (std::size_t k = i + 1; k + 1 < end; ++k) inner += half_waves[k].length;
      tone.measured_frequency =
          static_cast<double>(end - i - 2) / 2 / (static_cast<double>(inner) / sample_rate);
    }
    tones.push_back(tone);
    i = end;
  }
  return tones;
}

// Signed 16-bit samples of the machine's byte order from raw bytes.
inline std::vector<std::int16_t> SamplesFromBytes(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_TONE_ANALYSIS_H_
