// The real ballista-server process on the loopback, and two games that
// reach it through the desktop's WebSocket link and play a whole set on the
// headless host: every shot fired at once, so that rounds end when a gun
// runs out of men. A third game watches.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "desktop_machine.h"
#include "fresh_programs.h"
#include "online/game_link.h"
#include "online/set_start.h"
#include "play_pair.h"
#include "players/add_delete_players.h"
#include "players/player_file.h"
#include "program/start_up.h"
#include "replay/replay_fixture.h"
#include "replay/set_state.h"
#include "server/server_process.h"
#include "support/temp_directory.h"
#include "support/whole_sets.h"

namespace {

TEST(ServerSet, TwoDesktopGamesPlayAWholeSetThroughTheServer) {
  const TempDirectory folder;
  ServerProcess server;
  const std::string port = std::to_string(server.Port());
  DesktopMachine ann("127.0.0.1", port);
  DesktopMachine bob("127.0.0.1", port);
  ann.Prepare("Ann");
  // Bob is not on this scoresheet: his game adds him to record the set.
  StartUp(bob.game);
  LoadSettings(bob.game);
  // A desktop watcher comes in once the players have pressed some keys each
  // (shots and prompts), and sees the set to its end from the catch-up on;
  // Enter at every wait of its own reaches nothing but its final screens.
  DesktopMachine watcher("127.0.0.1", port);
  StartUp(watcher.game);
  LoadSettings(watcher.game);
  Watchers watchers;
  online::WatchedStart watched;
  watchers.Add(
      [&](const std::string& room) {
        try {
          watched = online::WatchRoom(watcher.inbox, room, {});
          watcher.result = online::WatchOnlineSet(watcher.game, watcher.lockstep, watched);
        } catch (const online::SetBroken& broken) {
          watcher.failure = broken.message;
        }
      },
      [&] { return ann.player.presses >= 12 && bob.player.presses >= 12; });
  PlayThroughServer(ann, bob, [&](const std::string& link) {
    std::string problem;
    const auto parsed = online::ParseGameLink(link, problem);
    watchers.Opened(parsed ? parsed->code : "");
  });
  watchers.Join();
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(ann.result.outcome, online::OnlineOutcome::RECORDED) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, online::OnlineOutcome::RECORDED) << bob.result.message;
  EXPECT_EQ(ann.game.state.roundNumber, 10);
  EXPECT_EQ(ann.game.state.roundsWon[1], bob.game.state.roundsWon[1]);
  EXPECT_EQ(ann.game.state.roundsWon[2], bob.game.state.roundsWon[2]);
  ASSERT_EQ(watcher.failure, "");
  EXPECT_FALSE(watched.live);
  EXPECT_EQ(watcher.result.outcome, online::OnlineOutcome::WATCHED) << watcher.result.message;
  ASSERT_TRUE(watcher.result.rounds.has_value());
  EXPECT_EQ((*watcher.result.rounds)[0], static_cast<std::uint32_t>(ann.game.state.roundsWon[1]));
  EXPECT_EQ((*watcher.result.rounds)[1], static_cast<std::uint32_t>(ann.game.state.roundsWon[2]));
  EXPECT_EQ(watcher.game.state.roundsWon[1], ann.game.state.roundsWon[1]);
  EXPECT_EQ(watcher.game.state.roundsWon[2], ann.game.state.roundsWon[2]);
  EXPECT_EQ(StateHash(watcher.game), StateHash(ann.game));
  // Each side's replay and the watcher's play back alone, to the same set.
  ASSERT_NE(ann.result.replay, "");
  const ReplayedRun annReplay = Replay(ann.result.replay);
  EXPECT_EQ(annReplay.status, 0) << annReplay.err;
  EXPECT_NE(annReplay.out.find("Round 10: "), std::string::npos) << annReplay.out;
  for (const DesktopMachine* other : {&bob, &watcher}) {
    ASSERT_NE(other->result.replay, "");
    const ReplayedRun replayed = Replay(other->result.replay);
    EXPECT_EQ(replayed.status, 0) << other->result.replay << ": " << replayed.err;
    EXPECT_EQ(replayed.out, annReplay.out) << other->result.replay;
  }
  EXPECT_TRUE(server.LogShows(": a watcher joined (1)"));
  EXPECT_FALSE(server.LogShows("a watcher may not play"));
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

// Fresh programs on both seats and watching, each started as `ballista
// --host`, `--join` and `--watch` start it, through the real server.
TEST(ServerSet, FreshProgramsOnBothSeatsAndWatchingKeepReplaysThatPlayBack) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  const TempDirectory folder;
  ServerProcess server;
  const std::string port = std::to_string(server.Port());
  std::vector<std::unique_ptr<WebSocketLink>> links;
  const FreshRuns runs = PlayFreshPrograms(
      [&]() -> online::Link& {
        links.push_back(std::make_unique<WebSocketLink>("127.0.0.1", port));
        return *links.back();
      },
      [&] { return server.LogShows(": a watcher joined (1)", std::chrono::milliseconds(0)); });
  ExpectEachRunKeptTheSet(runs);
}

// Before any set: a code the server does not know is refused; a watcher
// waiting for a set to start hears that the server stops.
TEST(ServerSet, AWatcherHearsARefusalAndTheServerStopping) {
  const TempDirectory folder;
  ServerProcess server;
  const std::string port = std::to_string(server.Port());
  DesktopMachine ann("127.0.0.1", port);
  DesktopMachine nobody("127.0.0.1", port);
  DesktopMachine watcher("127.0.0.1", port);
  try {
    online::WatchRoom(nobody.inbox, "ABCDEF", {});
    ADD_FAILURE() << "a room that does not exist was watched";
  } catch (const online::SetBroken& broken) {
    EXPECT_EQ(broken.message, "The server refused: no-such-room.");
  }
  StartUp(ann.game);
  LoadSettings(ann.game);
  const online::Seat seat = online::OpenRoom(ann.inbox, "Ann", online::SettingsOf(ann.game), {});
  std::string heard;
  std::thread watching([&] {
    try {
      online::WatchRoom(watcher.inbox, seat.code, {});
      heard = "the set started";
    } catch (const online::SetBroken& broken) {
      heard = broken.message;
    }
  });
  EXPECT_TRUE(server.LogShows(": a watcher joined (1)"));
  EXPECT_EQ(server.Stop(), 0);
  watching.join();
  EXPECT_EQ(heard, "The server is stopping.");
}

}  // namespace
