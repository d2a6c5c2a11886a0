/*
 * Queues tones and beeps on a ToneSynth, renders them to 16-bit samples and checks the result by
 * its length, its sample values and the tones HearTones finds in it. Queued sounds come out in
 * order, and the wave's phase and the fraction of a sample carry over from one tone to the next,
 * even when rendering happens in between. Lengths are given in ticks and compared through
 * TickSamples.
 */
#include "console/tone_synth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/tones.h"
#include "support/tone_analysis.h"

namespace torvik2pat {
namespace {

constexpr int kRate = 48000;

// Leaves the result unrounded, so comparisons with a count of whole samples allow a difference of
// 1.
double TickSamples(double ticks, int rate = kRate) { return ticks * kTickSeconds * rate; }

// RenderAll adds to the end of the vector and empties the queue, so this returns just what was
// still waiting in the synth.
std::vector<std::int16_t> Render(ToneSynth& synth) {
  std::vector<std::int16_t> samples;
  synth.RenderAll(&samples);
  return samples;
}

struct ToneCase {
  double frequency;
  double ticks;
  int rate;
};

class ToneLengthTest : public testing::TestWithParam<ToneCase> {};

TEST_P(ToneLengthTest, IsASquareWaveOfItsFrequencyAndLength) {
  const ToneCase& tone = GetParam();
  ToneSynth synth(tone.rate);
  synth.QueueTone(tone.frequency, tone.ticks);
  const std::vector<std::int16_t> samples = Render(synth);

  EXPECT_NEAR(static_cast<double>(samples.size()), TickSamples(tone.ticks, tone.rate), 1.0);
  // Each sample must be at full amplitude, up or down: the wave has no zeros and no fading at its
  // ends.
  for (std::int16_t sample : samples) ASSERT_EQ(std::abs(sample), kToneAmplitude);
  const std::vector<HeardTone> heard = HearTones(samples, tone.rate, {tone.frequency});
  ASSERT_EQ(heard.size(), 1u);
  // Count crossings only where there are enough of them to measure.
  if (TickSamples(tone.ticks, tone.rate) * tone.frequency / tone.rate >= 4) {
    EXPECT_NEAR(heard[0].measured_frequency, tone.frequency, tone.frequency * 0.03);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, ToneLengthTest,
    testing::Values(ToneCase{2130, 0.04, 48000},  // the banner's chirp, about 2 ms
                    ToneCase{2130, 0.4, 48000}, ToneCase{3840, 0.2, 48000},
                    ToneCase{3840, 1, 44100}, ToneCase{2130, 0.04, 44100},
                    ToneCase{1000, 0.001, 48000},  // under 3 samples: still there
                    ToneCase{440, 18.2, 8000}));

TEST(ToneSynthTest, BannerTonesFollowEachOtherWithoutGaps) {
  ToneSynth synth(kRate);
  double ticks = 0;
  for (int round = 0; round < 2; ++round) {
    // Only the first element names std::pair; the type of the list is deduced from it, and the
    // other braces convert to it.
    for (auto [frequency, length] : {std::pair{2130.0, 0.04}, {2130.0, 0.04}, {3840.0, 0.2}}) {
      synth.QueueTone(frequency, length);
      ticks += length;
    }
  }
  const std::vector<std::int16_t> samples = Render(synth);

  EXPECT_NEAR(static_cast<double>(samples.size()), TickSamples(ticks), 1.0);
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 0) << "a gap between tones";
  // Two chirps of 2130 Hz merge into one; a half-wave may go either way at a
  // change of frequency.
  const std::vector<HeardTone> heard = HearTones(samples, kRate, {2130, 3840});
  // Six tones are queued but four are heard, a low and a high one in each round.
  ASSERT_EQ(heard.size(), 4u);
  for (int round = 0; round < 2; ++round) {
    const HeardTone& low = heard[round * 2];
    const HeardTone& high = heard[round * 2 + 1];
    EXPECT_EQ(low.frequency, 2130);
    // The slack of 12 samples covers one half-wave at 2130 Hz, 48000 / 2130 / 2 or about 11.3
    // samples, which may be counted with either neighbour.
    EXPECT_NEAR(static_cast<double>(low.samples), TickSamples(0.08), 12);
    EXPECT_NEAR(low.measured_frequency, 2130, 2130 * 0.03);
    EXPECT_EQ(high.frequency, 3840);
    EXPECT_NEAR(static_cast<double>(high.samples), TickSamples(0.2), 12);
    EXPECT_NEAR(high.measured_frequency, 3840, 3840 * 0.03);
  }
}

TEST(ToneSynthTest, ShortTonesKeepTheFractionOfASample) {
  // 0.04 tick is 105.49 samples: rounding each tone would lose 49 samples.
  ToneSynth synth(kRate);
  // All the tones are queued before any rendering here; the next test renders between them.
  for (int i = 0; i < 100; ++i) synth.QueueTone(2130, 0.04);
  EXPECT_NEAR(static_cast<double>(Render(synth).size()), TickSamples(4.0), 1.0);
}

TEST(ToneSynthTest, WaveRunsOnAcrossToneQueuedAfterRendering) {
  // The player renders each tone as it arrives: the second must go on with
  // the first one's phase and fractional sample.
  ToneSynth in_pieces(kRate);
  std::vector<std::int16_t> pieces;
  for (int i = 0; i < 7; ++i) {
    in_pieces.QueueTone(2130, 0.04);
    in_pieces.RenderAll(&pieces);
  }
  ToneSynth whole(kRate);
  whole.QueueTone(2130, 0.28);
  const std::vector<std::int16_t> expected = Render(whole);

  ASSERT_NEAR(static_cast<double>(pieces.size()), static_cast<double>(expected.size()), 1.0);
  // Adding 0.04 seven times may differ from 0.28 in the last digits and so by one sample at the
  // end. The samples both have must be exactly equal, which a phase restarted at each tone would
  // break.
  const std::size_t common = std::min(pieces.size(), expected.size());
  EXPECT_TRUE(std::equal(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(common),
                         expected.begin()));
}

TEST(ToneSynthTest, BeepIsATenthOfASecondAtTwoKilohertzThenARest) {
  ToneSynth synth(kRate);
  synth.QueueBeep();
  const std::vector<std::int16_t> samples = Render(synth);

  const std::vector<HeardTone> heard = HearTones(samples, kRate, {kBeepFrequency});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0].measured_frequency, 2000, 2000 * 0.03);
  EXPECT_NEAR(static_cast<double>(heard[0].samples), 0.1 * kRate, 12);
  // A frequency of 0 stands for silence in what HearTones returns. The rest belongs to the beep
  // itself and lasts at least 0.03 second, 1440 samples at this rate.
  EXPECT_EQ(heard[1].frequency, 0);
  EXPECT_GE(heard[1].samples, static_cast<std::size_t>(0.03 * kRate));
}

TEST(ToneSynthTest, ElevenBeepsAfterAToneAreHeardAsElevenAfterIt) {
  ToneSynth synth(kRate);
  synth.QueueTone(3840, 1);
  for (int i = 0; i < 11; ++i) synth.QueueBeep();
  const std::vector<HeardTone> heard = HearTones(Render(synth), kRate, {3840, kBeepFrequency});

  // One tone, then a beep and a rest eleven times, makes 23 parts, with beeps at odd indexes and
  // rests at even ones from 2. Without the rests the beeps would run together into one, as the
  // banner's two equal chirps do.
  ASSERT_EQ(heard.size(), 1u + 2 * 11);
  EXPECT_EQ(heard[0].frequency, 3840);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(heard[1 + 2 * i].frequency, kBeepFrequency) << "beep " << i;
    EXPECT_EQ(heard[2 + 2 * i].frequency, 0) << "rest after beep " << i;
  }
}

TEST(ToneSynthTest, WaveIsBelowFullScale) {
  ToneSynth synth(kRate);
  synth.QueueTone(2130, 1);
  // The limit is 16383 after whole-number division. ASSERT ends the test at the first sample that
  // is too loud instead of reporting thousands.
  for (std::int16_t sample : Render(synth)) ASSERT_LE(std::abs(sample), 32767 / 2);
}

struct OddToneCase {
  double frequency;
  double ticks;
  double expected_ticks;  // of silence or nothing
};

// A frequency that cannot be played keeps its time as silence, so what follows is not moved
// forward; 30000 Hz is above half the rate, 24000. A length that is zero, negative or not a number
// adds nothing.
class OddToneTest : public testing::TestWithParam<OddToneCase> {};

TEST_P(OddToneTest, GivesARestOrNothing) {
  const OddToneCase& tone = GetParam();
  ToneSynth synth(kRate);
  synth.QueueTone(tone.frequency, tone.ticks);
  const std::vector<std::int16_t> samples = Render(synth);
  EXPECT_NEAR(static_cast<double>(samples.size()), TickSamples(tone.expected_ticks), 1.0);
  // All samples must be zero, which also holds when there are none.
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0),
            static_cast<std::ptrdiff_t>(samples.size()));
}

INSTANTIATE_TEST_SUITE_P(Tones, OddToneTest,
                         testing::Values(OddToneCase{0, 1, 1}, OddToneCase{-5, 1, 1},
                                         OddToneCase{30000, 1, 1},  // above what the rate holds
                                         OddToneCase{2130, 0, 0}, OddToneCase{2130, -1, 0},
                                         OddToneCase{2130, std::nan(""), 0}));

TEST(ToneSynthTest, RenderStopsAtTheSpaceGivenAndGoesOnNextTime) {
  ToneSynth synth(kRate);
  synth.QueueTone(2130, 1);
  std::int16_t small[100];
  // The tone has about 2637 samples, so a buffer of 100 is filled and the synth is not yet idle.
  // The remaining 2537 or so must follow without loss or repetition.
  EXPECT_EQ(synth.Render(small), 100u);
  EXPECT_FALSE(synth.Idle());
  std::vector<std::int16_t> rest = Render(synth);
  EXPECT_NEAR(static_cast<double>(rest.size() + 100), TickSamples(1), 1.0);
  EXPECT_TRUE(synth.Idle());
  // An idle synth writes nothing and returns 0; it does not fill the buffer with silence and count
  // that.
  EXPECT_EQ(synth.Render(small), 0u);
}

}  // namespace
}  // namespace torvik2pat
