#pragma once

// Whole-program runs on the headless host: the real start-up and main loop,
// with its recorder, driven by a player who answers each wait from what the
// program shows.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "replay/recording_host.h"
#include "support/temp_directory.h"

// A headless host that asks for more input whenever its script runs dry, and
// stops a run that goes on too long.
class RespondingHost : public HeadlessHost {
 public:
  std::function<void()> respond;
  // Heard at every sleep of the game (a shell's flight, a pause), once it is
  // over, and at every poll.
  std::function<void()> slept;
  std::function<void()> polled;
  long idleLimit = 2'000'000;

  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
};

class Scenario {
 public:
  explicit Scenario(unsigned seed);

  // The menu inputs, used in order while the text screen shows: typed
  // characters, extended keys, and actions taken between two inputs.
  void Type(const std::string& characters);
  void Extended(int scanCode, int times = 1);
  void Meanwhile(std::function<void()> action);

  // The player quits every set at its first aiming wait.
  bool quitAtFirstAim = false;
  // The player raises and lowers the angle and fires with the mouse, by
  // clicks on the battlefield's panel (the mouse must be installed).
  bool aimWithMouse = false;
  // Heard at every aiming wait of a person, with the turn's number in the
  // run (from 0), before the player aims: a test presses the battlefield's
  // other keys there, or does what a host may do while the game waits.
  // Returns whether the player then aims as ever.
  std::function<bool(int turn)> beforeAiming;

  // Starts the program and runs it until it ends; returns its exit status.
  int Run();

  // What the player saw.
  struct BattlefieldVisit {
    std::string mouseState;  // row 4, from column 69, at the first aiming wait
    bool pointerShown;       // the mouse pointer during that wait
  };
  std::vector<BattlefieldVisit> visits;
  std::vector<std::string> closingScreen;  // rows 1 to 25 at the set's closing prompt
  // The game's state as each set left the battlefield for the text screens.
  std::vector<GameState> setsEnded;
  int aimingWaits = 0;
  int promptsAnswered = 0;

  TempDirectory directory;
  RespondingHost host;
  // As in the real program, every set is kept as a replay in replays/.
  RecordingHost recorder{host};
  Pc pc{recorder};
  Game game{pc};

 private:
  struct MenuInput {
    bool extended = false;
    int code = 0;
    std::function<void()> action;
  };
  void Respond();
  void Aim();
  // Clicks the battlefield's text cell at `row`, `column`.
  void ClickCell(int row, int column);
  std::string Row(int row) const;

  unsigned seed_;
  std::deque<MenuInput> menu_;
  bool onBattlefield_ = false;
};
