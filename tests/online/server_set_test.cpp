// The real ballista-server process on the loopback, and two games that
// reach it through the desktop's WebSocket link and play a whole set on the
// headless host: every shot fired at once, so that rounds end when a gun
// runs out of men.

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "desktop_machine.h"
#include "players/add_delete_players.h"
#include "players/player_file.h"
#include "program/start_up.h"
#include "server/server_process.h"
#include "support/temp_directory.h"

namespace {

TEST(ServerSet, TwoDesktopGamesPlayAWholeSetThroughTheServer) {
  const TempDirectory folder;
  ServerProcess server;
  DesktopMachine ann("127.0.0.1", std::to_string(server.Port()));
  DesktopMachine bob("127.0.0.1", std::to_string(server.Port()));
  StartUp(ann.game);
  StartUp(bob.game);
  LoadSettings(ann.game);
  LoadSettings(bob.game);
  AddPlayerIfNew(ann.game, "Ann");
  PlayThroughServer(ann, bob);
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(ann.result.outcome, online::OnlineOutcome::RECORDED) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, online::OnlineOutcome::RECORDED) << bob.result.message;
  EXPECT_EQ(ann.game.state.roundNumber, 10);
  EXPECT_EQ(ann.game.state.roundsWon[1], bob.game.state.roundsWon[1]);
  EXPECT_EQ(ann.game.state.roundsWon[2], bob.game.state.roundsWon[2]);
  // The server's referee played the set again from its log and confirmed it.
  EXPECT_TRUE(server.LogShows(": both sides end the set "));
  EXPECT_TRUE(server.LogShows(": refereed in "));
  EXPECT_TRUE(server.LogShows(": set over, rounds " + std::to_string(ann.game.state.roundsWon[1]) +
                              ":" + std::to_string(ann.game.state.roundsWon[2]) + ", room closed"));
  // Bob was new on this scoresheet: the game added him to record the set.
  OpenPlayerFile(ann.game);
  bool bobOnFile = false;
  ForEachPlayer(ann.game, [&](long, const PlayerRecord& record) {
    bobOnFile = bobOnFile || record.TrimmedName() == "Bob";
  });
  ClosePlayerFile(ann.game);
  EXPECT_TRUE(bobOnFile);
}

}  // namespace
