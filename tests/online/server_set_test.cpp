// The real ballista-server process on the loopback, and two games that
// reach it through the desktop's WebSocket link and play a whole set on the
// headless host: every shot fired at once, so that rounds end when a gun
// runs out of men.

#include <gtest/gtest.h>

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
#include "server/server_process.h"
#include "support/temp_directory.h"

namespace {

// Presses Enter at every wait: it fires on the battlefield and answers
// every prompt.
class EnterPlayer : public HeadlessHost {
 public:
  void Idle(double maxSeconds) override {
    if (ScriptEmpty()) Key(13, 0.4);
    HeadlessHost::Idle(maxSeconds);
  }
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
  std::thread right(Play, std::ref(bob), [&] {
    return online::JoinRoom(bob.inbox, code.get_future().get(), "Bob", {});
  });
  left.join();
  right.join();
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
