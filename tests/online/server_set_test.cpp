// The real ballista-server process on the loopback, and two games that
// reach it through the desktop's WebSocket link and play a whole set on the
// headless host: every shot fired at once, so that rounds end when a gun
// runs out of men.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "config/settings.h"
#include "core/game.h"
#include "hosts/headless/headless_host.h"
#include "hosts/websocket/web_socket_link.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "online/set_start.h"
#include "players/add_delete_players.h"
#include "players/player_file.h"
#include "program/start_up.h"
#include "replay/set_state.h"
#include "server/server_process.h"
#include "support/temp_directory.h"

namespace {

// Presses Enter at every wait: it fires on the battlefield and answers
// every prompt.
class EnterPlayer : public HeadlessHost {
 public:
  void Idle(double maxSeconds) override {
    if (ScriptEmpty()) {
      Key(13, 0.4);
      ++presses;
    }
    HeadlessHost::Idle(maxSeconds);
  }
  // How far this player has got, for a watcher that comes in late.
  std::atomic<int> presses = 0;
};

struct Machine {
  explicit Machine(int port) : link("127.0.0.1", std::to_string(port)), inbox(link) {
    lockstep.addPlayer = [](Game& g, const std::string& name) { AddPlayerIfNew(g, name); };
  }
  WebSocketLink link;
  online::Inbox inbox;
  EnterPlayer player;
  online::LockstepHost lockstep{player, inbox};
  Pc pc{lockstep};
  Game game{pc};
  online::OnlineResult result;
  std::string failure;
};

void Play(Machine& m, const std::function<online::Seat()>& seat) {
  try {
    const online::Seat taken = seat();
    const net::SetStart start = online::AwaitStart(m.inbox, {});
    m.result = online::PlayOnlineSet(m.game, m.lockstep, taken, start);
  } catch (const online::SetBroken& broken) {
    m.failure = broken.message;
  }
}

TEST(ServerSet, TwoDesktopGamesPlayAWholeSetThroughTheServer) {
  const TempDirectory folder;
  ServerProcess server;
  Machine ann(server.Port());
  Machine bob(server.Port());
  StartUp(ann.game);
  StartUp(bob.game);
  LoadSettings(ann.game);
  LoadSettings(bob.game);
  AddPlayerIfNew(ann.game, "Ann");
  std::promise<std::string> code;
  std::thread left(Play, std::ref(ann), [&] {
    online::Seat seat;
    try {
      seat = online::OpenRoom(ann.inbox, "Ann", online::SettingsOf(ann.game), {});
    } catch (...) {
      code.set_value("");  // Bob hears of it too, or he would wait for ever
      throw;
    }
    code.set_value(seat.code);
    return seat;
  });
  std::shared_future<std::string> opened = code.get_future().share();
  std::thread right(Play, std::ref(bob),
                    [&] { return online::JoinRoom(bob.inbox, opened.get(), "Bob", {}); });
  // A desktop watcher comes in once the players have pressed some keys each
  // (shots and prompts), and sees the set to its end from the catch-up on;
  // Enter at every wait of its own reaches nothing but its final screens.
  Machine watcher(server.Port());
  StartUp(watcher.game);
  LoadSettings(watcher.game);
  online::WatchedStart watched;
  std::thread watching([&] {
    const std::string room = opened.get();
    while (ann.player.presses < 12 || bob.player.presses < 12) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    try {
      watched = online::WatchRoom(watcher.inbox, room, {});
      watcher.result = online::WatchOnlineSet(watcher.game, watcher.lockstep, watched);
    } catch (const online::SetBroken& broken) {
      watcher.failure = broken.message;
    }
  });
  left.join();
  right.join();
  watching.join();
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

// Before any set: a code the server does not know is refused; a watcher
// waiting for a set to start hears that the server stops.
TEST(ServerSet, AWatcherHearsARefusalAndTheServerStopping) {
  const TempDirectory folder;
  ServerProcess server;
  Machine ann(server.Port());
  Machine nobody(server.Port());
  Machine watcher(server.Port());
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
  ASSERT_TRUE(server.LogShows(": a watcher joined (1)"));
  EXPECT_EQ(server.Stop(), 0);
  watching.join();
  EXPECT_EQ(heard, "The server is stopping.");
}

}  // namespace
