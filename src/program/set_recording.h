#pragma once

#include <functional>
#include <string>

struct Game;
class RecordingHost;

// Plays a set on the battlefield while `recorder` keeps it, and saves it as a
// replay when it ends, complete, ended with Esc, or cut short by the window
// closing or by the player file failing as it takes the set, which then
// names the replay on stderr before the failure ends the program. A replay
// that cannot be saved is reported on stderr; the game and the scoresheet go
// on as if nothing happened.
void PlayRecordedSet(Game& game, RecordingHost& recorder);

// A set in play whose replay is kept, for as long as it lives: the set so
// far can be kept at any wait (KeepSetSoFar: a page that may not come back
// keeps it), and the set's own end then takes that file's place, so that a
// set leaves one replay. Kept per thread: games on threads of their own keep
// their sets apart.
class KeptSet {
 public:
  // `soFar` gives the replay of the set so far, cut short; "" when none is kept.
  explicit KeptSet(std::function<std::string()> soFar);
  ~KeptSet();
  KeptSet(const KeptSet&) = delete;
  KeptSet& operator=(const KeptSet&) = delete;

  // Saves the set's replay as it ended ("" keeps nothing new); returns the
  // name it is kept under, "" when it could not be saved (said on stderr).
  std::string Save(const std::string& bytes);

 private:
  friend std::string KeepSetSoFar();

  std::function<std::string()> soFar_;
  std::string name_;   // where the set so far was kept
  std::string bytes_;  // and what
  KeptSet* outer_;
};

// Saves the set in play so far as a replay cut short, as if the window
// closed now, while the set goes on; returns the replay's name ("" when no
// set is in play or it could not be kept). Called between the program's
// steps, while it waits.
std::string KeepSetSoFar();
