#pragma once

// When the window is presented, and how the short idles of an animation are
// gathered, so that an animated wait wakes the program and the display server
// a dozen times a second instead of at every animation step. Each present
// costs a wake-up of the display server and one of the program waiting for
// its answer, on top of the program's own sleep.

// What the program is doing when a present may be due.
enum class Activity {
  BUSY,  // running (polling in a loop), or anything not below
  HOLD,  // sleeping so that what it just drew stays on the screen a moment
  IDLE,  // waiting for input between the steps of an animation, or for nothing
  // An idle gathered with the next ones (it returns at once): what changed in
  // the background waits for the idle that sleeps.
  GATHERED,
};

// Just after a key or a click the answer is shown at once, whatever presented
// a moment before.
constexpr double ANSWER_WINDOW = 0.1;
constexpr double ANSWER_INTERVAL = 0.004;
// At most one present per display refresh while the program runs or holds a
// picture: a flash held for 0.02 s is always shown.
constexpr double FRAME_INTERVAL = 1.0 / 60.0;
// What changes while the program idles and is not held (the specks on the
// ground) is gathered and shown once per sleep, and the short idles are
// gathered into one sleep this long.
constexpr double BACKGROUND_INTERVAL = 1.0 / 12.5;

// When the next present is due, the last one having been at `lastPresent`
// and the last key or click at `lastInput`. `foreground` tells that the
// change to show is not a background one: the mouse pointer moved, or the
// picture on the screen is one the program held, so that the change ending
// the hold is shown as promptly as the hold was and the held picture lasts
// as long as intended. A background present is made when the program goes to
// sleep, so that what it draws next (a twinkle) finds the last present long
// past and is shown at once, as it would be between separate short idles.
double PresentDue(double now, double lastPresent, double lastInput, Activity activity,
                  bool foreground);

// The activity that paces a present: a program that is polling between the
// idles of an animated wait (its last idle returned less than
// BACKGROUND_INTERVAL ago, with no input since) is taking an animation step,
// so its polls leave background changes to the idle that sleeps.
Activity PacingActivity(Activity activity, double now, double idleReturned, double lastInput);

// Gathers idles shorter than BACKGROUND_INTERVAL: an idle returns at once
// until the idles owed add up to the next point of a grid BACKGROUND_INTERVAL
// apart, then sleeps until that point. The program takes as many steps per
// second as with separate sleeps, but they come in bursts, one per present.
class IdleGathering {
 public:
  // When an idle of `seconds` beginning at `now` ends: at `now` or before it
  // (return at once), else at a point of the grid.
  double WakeTime(double now, double seconds);
  // The idle ended at `now`, early when input arrived; what was not slept is
  // owed to the next idle, unless input arrived.
  void Woke(double now, bool input);

 private:
  double owed_ = 0;    // seconds of idling asked for and not yet slept
  double target_ = 0;  // when the idles owed would end
};
