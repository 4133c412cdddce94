#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pc/host.h"

// The browser host: the emulated screen on a canvas of its native size that
// the page scales to 4:3, the speaker through Web Audio, the page's keyboard
// and mouse, and waits that hand the browser its thread (Asyncify) until
// input, a display frame or the deadline. No game logic and no SDL here.
class WebHost : public Host {
 public:
  WebHost();
  ~WebHost() override;

  // Finds the page's canvases and listens to the keyboard and mouse.
  void Open();
  // Remembers a failure for the page's end notice (and the console).
  void ReportError(const std::string& message);
  // The program has ended: input is no longer taken and the page says so.
  void Close();
  // Ends the program's current run at its next step or wait, as if the page
  // were closed (a set in play is kept, cut short), so that the page can
  // show something else on the canvas.
  void Interrupt();
  // Whether the last run ended for that; clears it for the next run.
  bool TakeInterrupt();
  // The Pc attached is gone: no input or picture reaches it any more.
  void Detach();
  // Sleeps as the program's pauses do, the picture shown meanwhile, until
  // `ready` (asked whenever the page wakes the program: the handler of what
  // `ready` waits for calls ballista_wake) or `seconds` have passed.
  void WaitFor(double seconds, const std::function<bool()>& ready);

  void Attach(Pc& pc) override;
  double Now() override;
  std::tm LocalTime() override;
  double SecondsSinceMidnight() override;
  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
  void QueueTone(const Tone& tone) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::string errorMessage_;
};
