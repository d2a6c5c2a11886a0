#include "console/tones.h"

namespace torvik2pat {
namespace {

class SilentTonePlayer : public TonePlayer {
 public:
  void PlayTone(double, double) override {}
  bool Beep() override { return false; }
};

}  // namespace

std::unique_ptr<TonePlayer> MakeSilentTonePlayer() {
  return std::make_unique<SilentTonePlayer>();
}

std::unique_ptr<TonePlayer> MakeTonePlayer() { return MakeSilentTonePlayer(); }

}  // namespace torvik2pat
