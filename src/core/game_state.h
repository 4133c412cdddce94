#pragma once

#include <string>

#include "core/indexed_array.h"

// Every game-wide value of the program, under its own name. Integers are held
// in `int` (the values stay within 16 bits by the code that changes them);
// "single" values are `float`, "double" values `double`. Flags hold -1 for
// true and 0 for false; readers treat any nonzero value as true.
constexpr int TRUE_FLAG = -1;
constexpr int FALSE_FLAG = 0;

// Setting codes.
constexpr int VIDEO_EGA = 9;
constexpr int VIDEO_VGA = 12;
constexpr int WIND_STEADY = 1;
constexpr int WIND_VARIABLE = 2;
constexpr int WIND_NONE = 3;
constexpr int PATH_SHOW = 1;
constexpr int PATH_NO_SHOW = 2;
constexpr int OPPONENT_COMPUTER = 1;
constexpr int OPPONENT_HUMAN = 2;

constexpr int GROUND_COLUMNS = 1000;

// The fields are grouped by the folder that owns them (sets them up and
// keeps them); a group's comment names the other folders that use it.
struct GameState {
  // program/: start-up constants, set once by SetStartUpValues and never changed.
  std::string titleText;
  std::string versionText;
  int MAX_ANGLE = 0;
  int MIN_ANGLE = 0;
  int MAX_SPEED = 0;
  int MIN_SPEED = 0;
  double DEG_TO_RAD = 0.0;
  std::string backgroundRow;
  std::string helpDivider;
  OneBased<std::string, 2> gunShape;
  std::string BLAST_SHAPE;

  // program/: whether the mouse driver has been found once, before a set.
  int mouseDetected = 0;

  // config/: the settings, read at each visit of the configuration screen.
  // battle/ changes some of them for the rest of a set.
  OneBased<std::string, 6> settingTexts;
  int videoMode = 0;
  int soundOn = 0;
  int windFactor = 0;
  int gameSpeed = 0;
  int flightPath = 0;
  int opponent = 0;
  OneBased<OneBased<std::string, 3>, 3> skillTable;  // [level][1 name, 2 value, 3 column]
  int skillLevel = 0;
  int skillValue = 0;

  // input/: the last key and click, and the mouse.
  int keyCode = 0;
  std::string keyText;
  int clickButtons = 0;
  int clickRow = 0;
  int clickColumn = 0;
  int mouseButtons = 0;
  int mouseRow = 0;
  int mouseColumn = 0;
  int mousePresent = 0;

  // battle/, used by input/: the sky animation runs in the waits while a
  // person aims (a falling star raises the ground), and the mouse services
  // count rows in the battlefield's cells.
  int skyAnimation = 0;
  int cellHeight = 0;
  OneBased<int, GROUND_COLUMNS> groundHeight;
  int moonX = 0;

  // battle/, read by players/ for the final rating and the histories.
  int roundNumber = 0;
  OneBased<int, 2> roundsWon;
  OneBased<int, 2> setKills;

  // battle/'s, from here to the players' group: no game folder above it
  // touches them. replay/ reads and writes them all (a set's state); online/
  // starts a set afresh (setNumber, quitRequested) and reads whose turn is
  // next (currentSide); program/ and online/ read how a set ended
  // (quitRequested, roundWinner, menLeft). Battlefield screen, set before
  // every set.
  float moonPhaseStep = 0.0f;
  OneBased<int, 9> groundColours;

  // Round and landscape, set at every round start.
  int peakX = 0;
  OneBased<int, 2> gunX;
  OneBased<int, 2> gunY;
  float moonPhase = 0.0f;
  int windSpeed = 0;

  // Set, round and turn.
  int setNumber = 0;
  int currentSide = 0;
  OneBased<int, 2> roundKills;
  OneBased<int, 2> angle;
  OneBased<int, 2> speed;
  OneBased<int, 2> menLeft;
  int roundOver = 0;
  int roundWinner = 0;
  int redrawRequested = 0;
  int quitRequested = 0;
  int editingAngle = 0;
  int angleColour = 0;
  int speedColour = 0;

  // Computer player.
  int computerMiss = 0;
  int computerMinAngle = 0;
  float lastImpactX = 0.0f;

  // players/, read by battle/ (the chosen names, whether the histories were
  // written) and program/ (the player count). The player file itself is held
  // by Game while open.
  long playerCount = 0;
  std::string playerFileName;
  OneBased<std::string, 2> selectedNames;
  std::string editText;
  int editExitKey = 0;
  OneBased<int, 2> setRating;
  int historiesUpdated = 0;
};
