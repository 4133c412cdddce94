#pragma once

#include <deque>
#include <mutex>

#include "pc/host.h"

// The speaker's sound, synthesised for the audio device: queued tones become
// a box-filtered square wave (each sample is the wave's average over the
// sample's period, so high tones do not alias harshly), with its phase kept
// across tones and a short ramp from and to silence, so tones never click.
// Queue() is called by the program, Render() by the audio thread.
class ToneSynth {
 public:
  static constexpr double AMPLITUDE = 0.15;
  // Length of the fade in and out of silence.
  static constexpr double RAMP_SECONDS = 0.002;

  explicit ToneSynth(int sampleRate);

  void Queue(const Tone& tone);
  // Drops every queued tone (the device is closing).
  void Clear();
  // Fills `count` mono samples.
  void Render(float* samples, int count);
  // Whether nothing is queued, under way or fading out: Render gives only
  // silence until the next Queue. On the rendering side, like Render.
  bool Idle();

 private:
  bool StartNextTone();
  float NextSample();

  const int sampleRate_;
  const double rampStep_;
  std::mutex mutex_;
  std::deque<Tone> queue_;
  // Owned by the rendering thread.
  bool playing_ = false;  // a tone (audible or a pause) is under way
  bool audible_ = false;
  double cyclesPerSample_ = 0;
  long samplesLeft_ = 0;
  double sampleRemainder_ = 0;  // fraction of a sample carried to the next tone
  double phase_ = 0;            // in cycles, 0 to 1
  double gain_ = 0;
};
