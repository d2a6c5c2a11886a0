// The tone player on Windows' wave output (winmm's waveOut).
//
// How it is built: the tones are played by a thread of the player's own, so
// that the program never waits for them. PlayTone and Beep put a small
// record on a queue and return at once (beyond 1024 records waiting they are
// dropped). The thread renders the records in order through ToneSynth
// (square waves, 16-bit mono PCM at 44100 Hz) into a ring of short buffers
// written to the device, a sequence started as soon as its first buffer is
// full or its last tone is rendered. When the player goes, what is queued
// plays on for up to a second before the device is closed.
#ifndef TORVIK2PAT_CONSOLE_TONES_WAVEOUT_H_
#define TORVIK2PAT_CONSOLE_TONES_WAVEOUT_H_

#include <memory>

#include "console/tones.h"

namespace torvik2pat {

// Opens the default wave output device (the wave mapper) and gives its
// player; gives nothing when no device opens (no sound card, no audio
// service). Nothing is printed either way. The player's Beep returns false
// once a write to the device has failed, so that the console rings its bell
// instead; tones are then dropped.
std::unique_ptr<TonePlayer> StartWaveOutTonePlayer();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TONES_WAVEOUT_H_
