#pragma once

#include "core/game_state.h"
#include "core/pointer_spots.h"
#include "core/random.h"
#include "core/set_watcher.h"
#include "pc/files.h"
#include "pc/pc.h"

// One running game: the game-wide state and the virtual PC it runs on. Every
// operation takes it; there are no other globals.
struct Game {
  explicit Game(Pc& pcRef) : pc(pcRef) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  GameState state;
  Pc& pc;
  Random random;
  RecordFile playerFile;  // open only while the scoresheet runs and during a history update
  PointerSpots pointer;   // what clicks on the text screen now shown stand for
  SetWatcher* setWatcher = nullptr;  // set while a set is recorded or replayed
};

// lo + floor(RND x (hi - lo + 1)): an integer from lo to hi; lo when hi = lo - 1.
int RandomInt(Game& game, int lo, int hi);
// A fresh uniform number in [0, 1).
double Rnd(Game& game);
