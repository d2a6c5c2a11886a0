// The tone player on an ALSA sound device.
//
// How it is built: the tones are played by a sound process of their own, so
// that the program never waits for them and they go on sounding after the
// program has replaced itself with the next one. Starting the player forks
// twice; the grandchild (a session of its own, stdin/stdout/stderr on
// /dev/null, every other inherited descriptor closed, ALSA's messages
// silenced before its first ALSA call) opens the device and reports through
// a Unix seqpacket socket whether it could; the middle process exits at once
// and is reaped, so no zombie is left and the sound process belongs to no
// one. The program then sends each tone and beep as one small fixed record,
// without ever blocking: when the socket is full the record is dropped. The
// sound process renders the records in order through ToneSynth (square
// waves, 48000 Hz mono unless the device wants otherwise) and writes them to
// the device; a sequence starts as soon as it is complete, even when it is
// shorter than the device's buffer, and an underrun between sequences is
// recovered. The program's end of the socket is close-on-exec: when the
// program ends or replaces itself, the sound process sees the end of the
// records, plays what it has, drains the device and exits.
#ifndef TORVIK2PAT_CONSOLE_TONES_ALSA_H_
#define TORVIK2PAT_CONSOLE_TONES_ALSA_H_

#include <memory>
#include <string>

#include "console/tones.h"

namespace torvik2pat {

// Starts the sound process on the ALSA PCM device of that name ("default",
// "hw:0", "file:'/tmp/tones.raw',raw", ...) and gives its player; gives
// nothing when the device cannot be opened or set up, or does not answer
// within half a second. Nothing is printed either way. Call it before the
// program starts any thread (it forks). The player's Beep returns false once
// the sound process has gone (a sound error after the start), so that the
// console rings the terminal bell instead; tones are then dropped.
std::unique_ptr<TonePlayer> StartAlsaTonePlayer(const std::string& device);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TONES_ALSA_H_
