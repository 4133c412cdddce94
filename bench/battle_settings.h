#pragma once

#include "core/game_state.h"

// The settings every battlefield benchmark plays with: VGA, sound, steady
// wind, speed 99, the flight path shown, against the computer at FAIR, with
// Ann on the left.
inline void SetBenchBattleSettings(GameState& s) {
  const char* texts[] = {"VGA", "SOUND", "STEADY", "99", "SHOW", "COMPUTER"};
  for (int i = 1; i <= 6; ++i) s.settingTexts[i] = texts[i - 1];
  s.videoMode = VIDEO_VGA;
  s.soundOn = TRUE_FLAG;
  s.windFactor = WIND_STEADY;
  s.gameSpeed = 99;
  s.flightPath = PATH_SHOW;
  s.opponent = OPPONENT_COMPUTER;
  const char* skills[3][3] = {{"POOR", "6", "26"}, {"FAIR", "5", "39"}, {"GOOD", "4", "52"}};
  for (int level = 1; level <= 3; ++level) {
    for (int item = 1; item <= 3; ++item) s.skillTable[level][item] = skills[level - 1][item - 1];
  }
  s.skillLevel = 2;
  s.skillValue = 5;
  s.selectedNames[1] = "Ann";
}
