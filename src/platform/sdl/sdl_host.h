#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

// The desktop host: one resizable window titled "Ballista" showing the
// emulated screen at 4:3, the speaker on the audio device, and the keyboard
// and mouse of the desktop. SDL itself stays inside this folder.
class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;

  // Opens the window and the audio device (no audio device means silence).
  void Open();
  // Shows an error in a message box (and on stderr).
  void ReportError(const std::string& message);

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
