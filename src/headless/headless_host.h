#pragma once

#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/host_input.h"

// Thrown when the program waits for input that the script does not hold, so
// that a test ends with a clear failure instead of hanging.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The test host: a virtual clock (every wait and tone completes at once in
// real time), scripted keys and mouse input, and a record of tones.
class HeadlessHost : public Host {
 public:
  // A tone as it was queued, with its virtual start time in seconds.
  struct PlayedTone {
    int frequency;
    int units;
    double start;
  };

  // The virtual clock starts at `startTime` local time (default 2026-12-16 12:00:00).
  HeadlessHost();
  explicit HeadlessHost(std::tm startTime);

  // Script. Each input is delivered when the program idles waiting for input,
  // after it has idled `afterSeconds` of virtual time for it.
  void Key(int character, double afterSeconds = 0);         // a typed character (code page 437)
  void Keys(const std::string& characters);                 // several typed characters
  void ExtendedKey(int scanCode, double afterSeconds = 0);  // F1 = 59 ... Delete = 83
  // Moves the pointer to pixel (x, y) and clicks: the press is seen by the next reading.
  void Click(int x, int y, int buttons = 1, double afterSeconds = 0);
  void MouseDown(int x, int y, int buttons, double afterSeconds = 0);
  void MouseUp(int buttons, double afterSeconds = 0);
  void SetMouseInstalled(bool installed);
  bool ScriptEmpty() const { return script_.empty(); }
  // The scripted steps still to come (a MouseDown is one step).
  std::size_t ScriptLeft() const;

  const std::vector<PlayedTone>& Tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  // Virtual time when the last queued tone ends.
  double TonesEnd() const { return tonesEnd_; }
  // Number of Idle calls so far (poll steps that found nothing to do).
  long IdleCount() const { return idleCount_; }

  void Attach(Pc& pc) override;
  double Now() override { return now_; }
  std::tm LocalTime() override;
  double SecondsSinceMidnight() override;
  void Poll() override {}
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
  void QueueTone(const Tone& tone) override;

 private:
  // An input for the PC's door, after `after` seconds idled for it.
  struct Scripted {
    HostInput input;
    double after;
  };
  // Whether the input comes in the same Idle as the one before it: a
  // MouseDown's press comes with its move, and a release that waits for
  // nothing with what it follows.
  static bool WithPrevious(const Scripted& next);

  Pc* pc_ = nullptr;
  bool mouseInstalled_ = false;
  std::tm start_{};
  double now_ = 0;
  double idledForNext_ = 0;
  long idleCount_ = 0;
  std::deque<Scripted> script_;
  std::vector<PlayedTone> tones_;
  double tonesEnd_ = 0;
};
