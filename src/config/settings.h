#pragma once

#include <string>

struct Game;

// The most characters of a setting's text that the configuration screen can
// show in its field; a longer line of the file is cut to it when read.
constexpr int SETTING_TEXT_WIDTH = 24;

// The settings file in the current directory: titleText + ".CFG".
std::string SettingsFileName(const Game& game);

// Fills settingTexts from the settings file, repairing what it cannot use
// (defaults for a missing, empty or short file, and for each unrecognised
// line), and decodes videoMode, soundOn, windFactor, gameSpeed, flightPath and
// opponent.
void LoadSettings(Game& game);
void LoadDefaultSettings(Game& game);
void LoadSkillTable(Game& game);
// Writes the six texts, upper-cased without trailing blanks, each ending in CR LF.
void SaveSettings(Game& game);

// The numeric value of a text: leading blanks skipped, then as much of a
// decimal number as the text holds; 0 when it holds none.
double NumericValue(const std::string& text);
// A speed text's value as a whole number. Halves go away from zero (7.5 -> 8,
// 8.5 -> 9), the same rounding as the "##" picture that shows the speed, so
// the speed used is always the speed on the screen.
int SpeedFromText(const std::string& text);
// Letters a-z as A-Z; every other character unchanged.
std::string UpperCase(const std::string& text);
