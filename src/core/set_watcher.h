#pragma once

struct Game;

// The ranks the history update shows after a complete set, and the number of
// players they are out of.
struct HistoryRanks {
  long first = 0;
  long second = 0;
  long playerCount = 0;
};

// Hears how a set on the battlefield goes. A recorder keeps a state hash
// after every shot and the ranks the player file gave; a replay compares the
// hashes and hands back the ranks, so that it never touches the player file.
class SetWatcher {
 public:
  virtual ~SetWatcher() = default;
  virtual void ShotEnded(Game& game) = 0;
  virtual void RoundEnded(Game& game) = 0;
  // True, with `ranks` filled, when the ranks come from a recording instead
  // of the player file.
  virtual bool ReplayedRanks(HistoryRanks& ranks) = 0;
  virtual void RanksShown(const HistoryRanks& ranks) = 0;
};
