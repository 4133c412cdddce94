#include "host_common/tone_synth.h"

#include <algorithm>
#include <cmath>

#include "pc/clock.h"

namespace {

// Integral of the square wave (+1 for the first half cycle, -1 for the
// second) from phase 0 to `phase`, over one cycle: a triangle.
double SquareIntegral(double phase) {
  const double fraction = phase - std::floor(phase);
  return fraction < 0.5 ? fraction : 1.0 - fraction;
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : sampleRate_(sampleRate), rampStep_(1.0 / (RAMP_SECONDS * sampleRate)) {}

void ToneSynth::Queue(const Tone& tone) {
  std::lock_guard lock(mutex_);
  queue_.push_back(tone);
}

void ToneSynth::Clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void ToneSynth::Render(float* samples, int count) {
  for (int i = 0; i < count; ++i) samples[i] = NextSample();
}

bool ToneSynth::Idle() {
  if (samplesLeft_ > 0 || gain_ > 0) return false;
  std::lock_guard lock(mutex_);
  return queue_.empty();
}

bool ToneSynth::StartNextTone() {
  Tone tone;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    tone = queue_.front();
    queue_.pop_front();
  }
  const double seconds = tone.units / (UNITS_PER_TICK * TICKS_PER_SECOND);
  const double exact = seconds * sampleRate_ + sampleRemainder_;
  samplesLeft_ = static_cast<long>(std::floor(exact));
  sampleRemainder_ = exact - samplesLeft_;
  audible_ = tone.frequency < SILENT_FREQUENCY && tone.frequency > 0;
  if (audible_) cyclesPerSample_ = static_cast<double>(tone.frequency) / sampleRate_;
  return true;
}

float ToneSynth::NextSample() {
  while (samplesLeft_ <= 0) {
    playing_ = StartNextTone();
    if (!playing_) {
      audible_ = false;
      sampleRemainder_ = 0;
      break;
    }
  }
  if (playing_) --samplesLeft_;

  // Fade towards the tone or towards silence.
  const double target = audible_ ? 1.0 : 0.0;
  if (gain_ < target) gain_ = std::min(target, gain_ + rampStep_);
  if (gain_ > target) gain_ = std::max(target, gain_ - rampStep_);
  if (gain_ == 0) {
    phase_ = 0;  // every tone out of silence starts at the same phase
    return 0.0f;
  }

  const double start = phase_;
  const double end = phase_ + cyclesPerSample_;
  // Whole cycles integrate to zero, so the periodic integral serves.
  const double average = (SquareIntegral(end) - SquareIntegral(start)) / cyclesPerSample_;
  phase_ = end - std::floor(end);
  return static_cast<float>(AMPLITUDE * gain_ * average);
}
