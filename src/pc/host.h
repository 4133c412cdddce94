#pragma once

#include <ctime>

class Pc;

// A tone for the speaker: a frequency and a duration in units of 1/32 clock
// tick (at least one). 20000 Hz or more is a silent pause.
struct Tone {
  int frequency = 0;
  int units = 1;
};

// Thrown by a host when the user closes its window: the program ends as on Esc.
struct HostClosed {};

constexpr int SILENT_FREQUENCY = 20000;
constexpr int UNITS_PER_TICK = 32;

// What connects the virtual PC to the world: a real window and audio device,
// or the tests' virtual clock and scripted input. The game calls these only
// through the virtual PC.
class Host {
 public:
  virtual ~Host() = default;

  // Called once by the Pc that this host serves.
  virtual void Attach(Pc& pc) = 0;

  // Monotonic time in seconds since the host started.
  virtual double Now() = 0;
  // Local date and time of day at Now().
  virtual std::tm LocalTime() = 0;
  // Seconds since local midnight at Now(), with fractions.
  virtual double SecondsSinceMidnight() = 0;

  // Handles waiting host events at once (keys, mouse, window) and presents
  // the screen when it changed and a display refresh is due. Cheap enough to
  // call on every poll of a busy loop.
  virtual void Poll() = 0;
  // Nothing to do until input arrives: sleeps at most `maxSeconds`, waking
  // at once on input. The headless host delivers its next scripted input here
  // and fails the run when the script holds none.
  virtual void Idle(double maxSeconds) = 0;
  // Sleeps until Now() reaches `when`, keeping the window alive.
  virtual void SleepUntil(double when) = 0;

  // Queues a tone after those already queued; it plays while the program goes on.
  virtual void QueueTone(const Tone& tone) = 0;
};
