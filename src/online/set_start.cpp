#include "online/set_start.h"

#include "config/settings.h"
#include "core/game.h"

namespace online {

net::SetSettings SettingsOf(const Game& game) {
  const GameState& state = game.state;
  return {.video = state.videoMode,
          .wind = state.windFactor,
          .path = state.flightPath,
          .speed = state.gameSpeed,
          .sound = state.soundOn != 0 ? 1 : 0};
}

void StartOnlineSet(Game& game, const net::SetStart& start) {
  GameState& state = game.state;
  // What the battlefield shows is part of the game: the sky's twinkles look
  // at the screen's colours. So both show the same texts and set number.
  state.videoMode = start.settings.video;
  state.settingTexts[1] = state.videoMode == VIDEO_VGA ? "VGA" : "EGA";
  state.setNumber = 0;
  state.windFactor = start.settings.wind;
  state.flightPath = start.settings.path;
  state.gameSpeed = start.settings.speed;
  state.soundOn = start.settings.sound != 0 ? TRUE_FLAG : FALSE_FLAG;
  state.opponent = OPPONENT_HUMAN;
  // The computer's skill plays no part, but a replay's state must hold one.
  LoadSkillTable(game);
  state.skillLevel = 2;
  state.skillValue = 5;
  state.selectedNames[1] = start.names[0];
  state.selectedNames[2] = start.names[1];
  state.quitRequested = FALSE_FLAG;
  state.historiesUpdated = FALSE_FLAG;
  // Both drivers are reset when the set takes up the mouse, whatever sets
  // either machine played before.
  state.mouseDetected = FALSE_FLAG;
  state.mousePresent = FALSE_FLAG;
  state.mouseButtons = 0;
  game.pc.mouse.SetInstalled(true);
  for (const int bit : {1, 2, 4}) game.pc.mouse.ButtonUp(bit);
  game.pc.mouse.DropReleasedPresses();
  game.pc.keyboard.Flush();
  game.random.SeedAt(start.seed, 0);
}

}  // namespace online
