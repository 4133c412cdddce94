#pragma once

#include <memory>

#include "host_common/tone_synth.h"
#include "pc/host.h"

// The speaker on the desktop's audio device. The device is opened with the
// first tone and closed again after a few seconds of silence, so that an idle
// program does not wake for the audio thread. Without a device (or when it
// cannot be opened) tones are dropped: silence, never a failure.
class SdlAudio {
 public:
  static constexpr int SAMPLE_RATE = 48000;
  static constexpr int BUFFER_SAMPLES = 512;
  static constexpr double CLOSE_AFTER_SILENT_SECONDS = 3.0;

  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // `now` is the host's clock, used to know when the queue has played out.
  void Queue(const Tone& tone, double now);
  // Closes the device once everything queued has played and some silence followed.
  void CloseWhenIdle(double now);

 private:
  bool Open();
  void Close();

  ToneSynth synth_{SAMPLE_RATE};
  unsigned device_ = 0;
  bool subsystemReady_ = false;
  bool unavailable_ = false;
  double queueEnd_ = 0;  // host time when the queued tones end
};
