/*
 * Feeds queued tones to an SDL audio device opened on demand. Queue hands tones to the
 * synthesiser, which SDL's audio thread reads through FillBuffer. CloseWhenIdle closes the device
 * by the estimated end time, and a later tone reopens it.
 */
#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "pc/clock.h"

namespace {

void FillBuffer(void* userdata, Uint8* stream, int length) {
  // SDL gives the length in bytes: 2048 bytes are 512 mono samples.
  auto* synth = static_cast<ToneSynth*>(userdata);
  synth->Render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
  Close();
  if (subsystemReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Queue(const Tone& tone, double now) {
  if (!Open()) return;
  // A tone follows those still playing, or starts now: with queueEnd_ at 5, half a second queued
  // at 4 ends at 5.5, at 7 ends at 7.5.
  queueEnd_ = std::max(queueEnd_, now) + tone.units / (UNITS_PER_TICK * TICKS_PER_SECOND);
  synth_.Queue(tone);
}

void SdlAudio::CloseWhenIdle(double now) {
  if (device_ != 0 && now > queueEnd_ + CLOSE_AFTER_SILENT_SECONDS) Close();
}

bool SdlAudio::Open() {
  if (device_ != 0) return true;
  // One failure is final, so later tones neither retry nor repeat the message.
  if (unavailable_) return false;
  if (!subsystemReady_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "Ballista: no sound (%s)\n", SDL_GetError());
      unavailable_ = true;
      return false;
    }
    subsystemReady_ = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = SAMPLE_RATE;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = BUFFER_SAMPLES;
  wanted.callback = FillBuffer;
  wanted.userdata = &synth_;
  // SDL converts to whatever the device wants, so the synthesiser sees one format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "Ballista: no sound (%s)\n", SDL_GetError());
    unavailable_ = true;
    return false;
  }
  // SDL opens devices paused.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  // Cleared only after closing, when the callback can no longer run.
  synth_.Clear();
}
