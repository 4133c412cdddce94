#pragma once

struct Game;

// The configuration screen's drawing, apart from its flow of keys.
constexpr int OPTION_COUNT = 6;
constexpr int SPEED_OPTION = 4;

// Background, options table, title, help hint, legend, credits and the speed
// hint; loads the settings on the way.
void DrawConfigurationScreen(Game& game);
// The six values, the one at selectedOption highlighted.
void DrawOptionValues(Game& game, int selectedOption);
// The skill prompt's window, and the legend altered for it.
void DrawSkillPrompt(Game& game);
// The three skill levels, the one at skillLevel highlighted.
void DrawSkillLevels(Game& game);
// The box shown while the settings are saved.
void DrawProcessingBox(Game& game);
