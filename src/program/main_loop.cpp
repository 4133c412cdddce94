/*
 * Cycles one Game through configuration, scoresheet and a set with no break in the loop, so it is
 * left by an exception from a step, such as the HostClosed that PlayRecordedSet rethrows.
 */
#include "program/main_loop.h"

#include "battle/battlefield_set.h"
#include "config/configuration_screen.h"
#include "config/help_pages.h"
#include "core/game.h"
#include "players/players_help.h"
#include "players/scoresheet.h"
#include "program/set_recording.h"

void RunMainLoop(Game& game, RecordingHost* recorder) {
  for (;;) {
    DrawConfigurationHelp(game);
    RunConfigurationScreen(game);
    DrawPlayersHelp(game);
    // Deleting the last player comes back here with no players.
    do {
      RunScoresheet(game);
    } while (game.state.playerCount == 0);
    if (recorder != nullptr) {
      PlayRecordedSet(game, *recorder);
    } else {
      PlayBattlefieldSet(game);
    }
    ReturnFromBattlefield(game);
  }
}
