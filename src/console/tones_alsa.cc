#include "console/tones_alsa.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/stop_signals.h"
#include "console/tone_synth.h"

namespace torvik2pat {
namespace {

constexpr int kAnswerTimeoutMs = 500;
// How long a sequence that has not filled a period yet waits for more of its
// tones before it is started as it is.
constexpr int kSettleMs = 5;
constexpr unsigned kWantedRate = 48000;
constexpr unsigned kBufferMicroseconds = 100000;
constexpr unsigned kPeriodMicroseconds = 10000;
// The sound process takes in at most this many tones ahead; beyond it the
// records wait in the socket, and when that is full the program drops them.
constexpr std::size_t kMaxQueued = 1024;

enum class RecordKind : std::uint32_t { kTone = 1, kBeep = 2 };

struct Record {
  RecordKind kind;
  std::uint32_t unused;
  double frequency;
  double ticks;
};

constexpr char kDeviceReady = 'R';
constexpr char kDeviceFailed = 'F';

void Silent(const char*, int, const char*, int, const char*, ...) {}

// --- the sound process ---

class Output {
 public:
  ~Output() {
    if (pcm_ != nullptr) snd_pcm_close(pcm_);
  }

  bool Open(const std::string& device) {
    if (snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      pcm_ = nullptr;
      return false;
    }
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    unsigned buffer_time = kBufferMicroseconds;
    unsigned period_time = kPeriodMicroseconds;
    if (snd_pcm_hw_params_any(pcm_, hw) < 0 ||
        snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16) < 0 ||
        snd_pcm_hw_params_set_channels_near(pcm_, hw, &channels_) < 0 ||
        snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate_, nullptr) < 0 ||
        snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer_time, nullptr) < 0 ||
        snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period_time, nullptr) < 0 ||
        snd_pcm_hw_params(pcm_, hw) < 0 ||
        snd_pcm_hw_params_get_period_size(hw, &period_, nullptr) < 0 ||
        snd_pcm_hw_params_get_buffer_size(hw, &buffer_) < 0 || channels_ == 0 || rate_ == 0) {
      return false;
    }
    // Start with the first period instead of a nearly full buffer, so that
    // a chirp of a few milliseconds is heard at once.
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    return snd_pcm_sw_params_current(pcm_, sw) >= 0 &&
           snd_pcm_sw_params_set_start_threshold(pcm_, sw, period_) >= 0 &&
           snd_pcm_sw_params(pcm_, sw) >= 0;
  }

  // Writes mono samples to every channel; waits while the buffer is full.
  bool Write(const std::int16_t* samples, std::size_t count) {
    frames_.resize(count * channels_);
    for (std::size_t i = 0; i < count; ++i) {
      for (unsigned c = 0; c < channels_; ++c) frames_[i * channels_ + c] = samples[i];
    }
    std::size_t done = 0;
    while (done < count) {
      snd_pcm_sframes_t written =
          snd_pcm_writei(pcm_, frames_.data() + done * channels_, count - done);
      if (written >= 0) {
        done += static_cast<std::size_t>(written);
        continue;
      }
      if (written == -EAGAIN) continue;
      // An underrun after a pause between sequences is normal.
      if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return false;
    }
    return true;
  }

  // Samples written but not started yet: a sequence shorter than a period.
  bool WaitsToStart() {
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) return false;
    snd_pcm_sframes_t avail = snd_pcm_avail(pcm_);
    return avail >= 0 && static_cast<snd_pcm_uframes_t>(avail) < buffer_;
  }
  bool Start() { return snd_pcm_start(pcm_) >= 0; }

  void Finish() {
    if (WaitsToStart()) Start();
    snd_pcm_drain(pcm_);
  }

  unsigned rate() const { return rate_; }
  std::size_t period() const { return period_ > 0 ? period_ : 256; }

 private:
  snd_pcm_t* pcm_ = nullptr;
  unsigned channels_ = 1;
  unsigned rate_ = kWantedRate;
  snd_pcm_uframes_t period_ = 0;
  snd_pcm_uframes_t buffer_ = 0;
  std::vector<std::int16_t> frames_;
};

// Takes the records waiting on the socket into the synthesizer, waiting up
// to timeout_ms (-1: for ever) for the first. Returns true at the end of the
// records (the program has closed its end).
bool TakeRecords(int socket, ToneSynth& synth, int timeout_ms) {
  if (synth.queued() >= kMaxQueued) return false;
  pollfd wait{socket, POLLIN, 0};
  if (::poll(&wait, 1, timeout_ms) <= 0) return false;
  while (synth.queued() < kMaxQueued) {
    Record record;
    ssize_t got = ::recv(socket, &record, sizeof record, MSG_DONTWAIT);
    if (got == 0) return true;
    if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    if (got != sizeof record) continue;
    if (record.kind == RecordKind::kTone) synth.QueueTone(record.frequency, record.ticks);
    if (record.kind == RecordKind::kBeep) synth.QueueBeep();
  }
  return false;
}

void PlayRecords(int socket, Output& output) {
  ToneSynth synth(static_cast<int>(output.rate()));
  std::vector<std::int16_t> chunk(output.period());
  bool end = false;
  for (;;) {
    if (!end) end = TakeRecords(socket, synth, 0);
    if (!synth.Idle()) {
      std::size_t count = synth.Render(chunk);
      if (!output.Write(chunk.data(), count)) return;
      continue;
    }
    if (end) break;
    if (output.WaitsToStart()) {
      // Give the rest of the sequence a moment to arrive, then start what
      // there is.
      end = TakeRecords(socket, synth, kSettleMs);
      if (synth.Idle() && !end && !output.Start()) return;
      continue;
    }
    end = TakeRecords(socket, synth, -1);
  }
  output.Finish();
}

// `answered` is closed once the answer is sent, which tells the middle
// process that the device did not block.
[[noreturn]] void RunSoundProcess(int socket, int answered, const std::string& device) {
  ::setsid();
  // The socket goes to descriptor 3, `answered` to 4, and everything else
  // inherited is closed, so that the process keeps neither the terminal nor
  // any file open.
  int moved_socket = ::fcntl(socket, F_DUPFD, 5);
  int moved_answered = ::fcntl(answered, F_DUPFD, 5);
  if (moved_socket < 0 || moved_answered < 0) ::_exit(1);
  int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) {
    if (null >= 0) ::dup2(null, fd);
  }
  ::dup2(moved_socket, 3);
  ::dup2(moved_answered, 4);
  if (::close_range(5, ~0U, 0) != 0) {
    // A kernel before close_range: one by one.
    const long open_max = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 5; fd < open_max; ++fd) ::close(fd);
  }
  socket = 3;
  answered = 4;
  ::fcntl(socket, F_SETFD, FD_CLOEXEC);
  ::fcntl(answered, F_SETFD, FD_CLOEXEC);

  // A socket whose other end is gone ends nothing.
  ::signal(SIGPIPE, SIG_IGN);

  snd_lib_error_set_handler(Silent);
  {
    Output output;
    const bool ready = output.Open(device);
    const char answer = ready ? kDeviceReady : kDeviceFailed;
    ::send(socket, &answer, 1, MSG_NOSIGNAL);
    ::close(answered);
    if (ready) PlayRecords(socket, output);
  }
  ::_exit(0);
}

// --- the program's side ---

class AlsaTonePlayer : public TonePlayer {
 public:
  explicit AlsaTonePlayer(int socket) : socket_(socket) {}
  ~AlsaTonePlayer() override { ::close(socket_); }
  AlsaTonePlayer(const AlsaTonePlayer&) = delete;
  AlsaTonePlayer& operator=(const AlsaTonePlayer&) = delete;

  void PlayTone(double frequency, double ticks) override {
    Send(Record{RecordKind::kTone, 0, frequency, ticks});
  }
  bool Beep() override { return Send(Record{RecordKind::kBeep, 0, 0, 0}); }

 private:
  // False once the sound process is gone. A full socket drops the record
  // rather than make the program wait.
  bool Send(const Record& record) {
    while (alive_) {
      ssize_t sent = ::send(socket_, &record, sizeof record, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return true;
      if (errno != EINTR) alive_ = false;
    }
    return false;
  }

  int socket_;
  bool alive_ = true;
};

long long NowMs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Whether `answered` shows within the start-up wait that the sound process
// has sent its answer (or ended): it is closed then.
bool AnsweredInTime(int answered) {
  const long long deadline = NowMs() + kAnswerTimeoutMs;
  for (;;) {
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd wait{answered, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// The middle process: starts the sound process and waits for it to answer.
// A sound process that does not answer in time (a device that blocks on
// open) is killed here, while it is still this process's child, so that its
// number cannot belong to another process yet. Exits 0 when it answered.
[[noreturn]] void RunMiddleProcess(int socket, const std::string& device) {
  // A signal ends this process and the sound process alone, never by the
  // program's way out.
  ResetSignalsInChild();
  int answered[2];
  if (::pipe(answered) != 0) ::_exit(1);
  const pid_t sound = ::fork();
  if (sound == 0) {
    ::close(answered[0]);
    RunSoundProcess(socket, answered[1], device);
  }
  ::close(answered[1]);
  ::close(socket);
  if (sound < 0) ::_exit(1);
  if (AnsweredInTime(answered[0])) ::_exit(0);
  ::kill(sound, SIGKILL);
  // Not waited for: the process gone blocked in the kernel ends when it can,
  // and the system reaps it.
  ::_exit(1);
}

// The sound process's answer, already on the socket: whether it opened the
// device.
bool DeviceReady(int socket) {
  char answer = 0;
  return ::recv(socket, &answer, 1, MSG_DONTWAIT) == 1 && answer == kDeviceReady;
}

}  // namespace

std::unique_ptr<TonePlayer> StartAlsaTonePlayer(const std::string& device) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::close(ends[0]);
    RunMiddleProcess(ends[1], device);
  }
  ::close(ends[1]);
  if (middle < 0) {
    ::close(ends[0]);
    return nullptr;
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  const bool answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!answered || !DeviceReady(ends[0])) {
    ::close(ends[0]);
    return nullptr;
  }
  return std::make_unique<AlsaTonePlayer>(ends[0]);
}

std::unique_ptr<TonePlayer> StartDeviceTonePlayer(const std::string& device) {
  return StartAlsaTonePlayer(device);
}

}  // namespace torvik2pat
