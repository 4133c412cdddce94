#pragma once

#include <memory>
#include <string>

#include "pc/host.h"

// The desktop host: one resizable window titled "Ballista" showing the
// emulated screen at 4:3, the speaker on the audio device, and the keyboard,
// mouse and gamepads of the desktop. SDL itself stays inside this folder.
class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;

  // Opens the window, fullscreen if asked, and the audio device (no audio
  // device means silence). Gamepads are taken on after the first frame.
  void Open(bool fullscreen = false);
  // Shows an error on stderr and in a message box, over the window when it
  // is open, else on its own (when there is a display).
  void ReportError(const std::string& message);
  // The window's title (after Open), until a notice replaces it for a while.
  void SetTitle(const std::string& title);
  // The text on the desktop's clipboard (after Open); "" when there is none.
  std::string ClipboardText();

  void Attach(Pc& pc) override;
  double Now() override;
  std::tm LocalTime() override;
  double SecondsSinceMidnight() override;
  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
  void QueueTone(const Tone& tone) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
