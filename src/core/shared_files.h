#pragma once

#include <string>

#include "pc/files.h"

struct Game;

// How long a change waits for another running Ballista to finish its own
// change of the data folder's files before it gives up.
constexpr double LOCK_PATIENCE_SECONDS = 5;

// The data folder's lock (titleText + ".lock"), held for one change of a file
// that every running Ballista shares: the player file or the settings file.
// Whoever holds it re-reads the file and changes what is there now, so two
// windows on one folder never write over each other. A wait of more than a
// moment shows a notice; a lock not had within LOCK_PATIENCE_SECONDS ends in
// a FileError naming `fileName`, before anything is written. Once held, the
// scratch files that stopped runs left beside `fileName` are removed.
class SharedFileChange {
 public:
  SharedFileChange(Game& game, const std::string& fileName);

 private:
  FileLock lock_;
};
