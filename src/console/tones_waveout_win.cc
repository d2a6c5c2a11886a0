/*
 * Plays tones and beeps on a waveOut device from a background thread, so callers only append
 * records to a queue under a mutex. The thread moves the records into a ToneSynth, renders them
 * into a ring of eight buffers and sleeps on an event while the next buffer is still with the
 * device. A failed write ends the thread and makes later calls report false. The mutex guards the
 * queue and the two state flags; the buffers belong to the thread until the destructor has joined
 * it.
 */
#include <windows.h>

#include "console/tones_waveout.h"
// After windows.h, which it needs.
#include <mmsystem.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/stop_signals.h"
#include "console/tone_synth.h"

namespace torvik2pat {
namespace {

constexpr int kSampleRate = 44100;
// 20 ms a buffer, eight of them: the device is at most 160 ms ahead.
constexpr std::size_t kBufferSamples = kSampleRate / 50;
constexpr std::size_t kBufferCount = 8;
// Applied twice: Put caps records_ with it, and TakeRecords stops feeding the synthesizer once
// that many are queued there.
constexpr std::size_t kMaxQueued = 1024;
// Longest sleep before WHDR_DONE is looked at again, so one signal standing for several finished
// buffers does no harm.
constexpr DWORD kWaitMs = 20;
constexpr auto kFinishTime = std::chrono::seconds(1);

struct Record {
  bool beep = false;
  double frequency = 0;
  double ticks = 0;
};

// The device keeps pointers to the header and the samples while it plays them, so neither may move
// or be freed until the header is unprepared.
struct Buffer {
  WAVEHDR header{};
  std::vector<std::int16_t> samples = std::vector<std::int16_t>(kBufferSamples);
  bool written = false;
};

class WaveOutTonePlayer : public TonePlayer {
 public:
  WaveOutTonePlayer(HWAVEOUT device, HANDLE done) : device_(device), done_(done) {}

  // The order matters: the join lets the thread finish playing, the reset makes the device give
  // back buffers it still holds, and only then can headers be unprepared and the device closed.
  // The event goes last because the device signals it.
  ~WaveOutTonePlayer() override {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    ::waveOutReset(device_);
    for (Buffer& buffer : buffers_) {
      if (buffer.written) ::waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
    }
    ::waveOutClose(device_);
    ::CloseHandle(done_);
  }
  WaveOutTonePlayer(const WaveOutTonePlayer&) = delete;
  WaveOutTonePlayer& operator=(const WaveOutTonePlayer&) = delete;

  // Raises std::system_error when the thread cannot be started.
  void Begin() {
    thread_ = StartThreadBeside([this] { Play(); });
  }

  void PlayTone(double frequency, double ticks) override { Put({false, frequency, ticks}); }
  bool Beep() override { return Put({true, 0, 0}); }

 private:
  bool Put(const Record& record) {
    {
      std::lock_guard lock(mutex_);
      if (failed_) return false;
      // A full queue drops the record but still returns true; false is kept for a failed device.
      if (records_.size() < kMaxQueued) records_.push_back(record);
    }
    wake_.notify_one();
    return true;
  }

  // Moves the waiting records into the synthesizer, first waiting for one
  // while it has nothing to play; says whether the player is going.
  bool TakeRecords(ToneSynth& synth) {
    std::unique_lock lock(mutex_);
    // Sleeps only when there is nothing to render; closing_ is in the condition so that the
    // destructor can wake an idle thread.
    if (synth.Idle()) wake_.wait(lock, [this] { return closing_ || !records_.empty(); });
    while (!records_.empty() && synth.queued() < kMaxQueued) {
      const Record& record = records_.front();
      if (record.beep) {
        synth.QueueBeep();
      } else {
        synth.QueueTone(record.frequency, record.ticks);
      }
      records_.pop_front();
    }
    return closing_;
  }

  bool InFlight(const Buffer& buffer) const {
    return buffer.written && (buffer.header.dwFlags & WHDR_DONE) == 0;
  }

  // Renders the next buffer's worth and writes it to the device; false when
  // the device refused it.
  bool WriteNext(ToneSynth& synth, Buffer& buffer) {
    if (buffer.written) {
      ::waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
      buffer.written = false;
    }
    const std::size_t count = synth.Render(buffer.samples);
    buffer.header = WAVEHDR{};
    buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
    // In bytes, not samples: a full buffer of 882 samples gives 1764.
    buffer.header.dwBufferLength = static_cast<DWORD>(count * sizeof(std::int16_t));
    if (::waveOutPrepareHeader(device_, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
      return false;
    }
    // Set before the write, because a prepared header needs unpreparing even if waveOutWrite then
    // fails.
    buffer.written = true;
    return ::waveOutWrite(device_, &buffer.header, sizeof buffer.header) == MMSYSERR_NOERROR;
  }

  void Play() {
    ToneSynth synth(kSampleRate);
    std::size_t next = 0;
    bool closing = false;
    std::chrono::steady_clock::time_point finish{};
    for (;;) {
      if (!closing) {
        closing = TakeRecords(synth);
        // Set once, as TakeRecords is not called again after closing; rendering and the final
        // play-out share this one deadline.
        if (closing) finish = std::chrono::steady_clock::now() + kFinishTime;
      }
      if (closing && (synth.Idle() || std::chrono::steady_clock::now() >= finish)) break;
      if (synth.Idle()) continue;
      Buffer& buffer = buffers_[next];
      if (InFlight(buffer)) {
        // The oldest buffer is still playing: wait for the device, and take
        // in what came meanwhile.
        ::WaitForSingleObject(done_, kWaitMs);
        continue;
      }
      if (!WriteNext(synth, buffer)) {
        std::lock_guard lock(mutex_);
        failed_ = true;
        records_.clear();
        return;
      }
      // Buffers are reused in the order written (after 7 comes 0), so the next one is also the
      // oldest.
      next = (next + 1) % kBufferCount;
    }
    // Let what was written play out, as long as the finish allows.
    for (const Buffer& buffer : buffers_) {
      while (InFlight(buffer) && std::chrono::steady_clock::now() < finish) {
        ::WaitForSingleObject(done_, kWaitMs);
      }
    }
  }

  HWAVEOUT device_;
  HANDLE done_;  // signalled by the device at each buffer played
  std::array<Buffer, kBufferCount> buffers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Record> records_;
  bool closing_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<TonePlayer> StartWaveOutTonePlayer() {
  // Auto-reset and initially unsignalled: each successful wait consumes the signal.
  HANDLE done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (done == nullptr) return nullptr;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSampleRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = sizeof(std::int16_t);
  format.nAvgBytesPerSec = kSampleRate * sizeof(std::int16_t);
  HWAVEOUT device = nullptr;
  if (::waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    ::CloseHandle(done);
    return nullptr;
  }
  auto player = std::make_unique<WaveOutTonePlayer>(device, done);
  try {
    player->Begin();
  } catch (const std::system_error&) {
    // The player already owns the device and the event, so its destructor closes both; no thread
    // exists to join.
    return nullptr;
  }
  return player;
}

std::unique_ptr<TonePlayer> StartDeviceTonePlayer(const std::string&) {
  return StartWaveOutTonePlayer();
}

}  // namespace torvik2pat
