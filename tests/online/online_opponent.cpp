// The other player of the browser's online tests: a game on the headless
// host that opens a room on the ballista-server at 127.0.0.1:PORT and
// prints the room's link (or, with --join, takes the free seat of CODE),
// plays the set through the desktop's WebSocket link pressing Enter at
// every wait (it fires at once on its turns), and prints how the set ended:
//   link http://127.0.0.1:PORT/#CODE
//   round N            (as each round starts)
//   outcome RECORDED|ENDED|BROKEN R1 R2 [message]
// or "failed MESSAGE" when no set was played. Exits 0 after an outcome.
// Its game's clock runs as fast as the other side allows, or, from round
// ROUND of --real-time-from on, no faster than the wall clock (so that a
// watcher can come in while the set is still played).
// Usage: online_opponent PORT NAME [SPEED] [--join CODE] [--real-time-from ROUND]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "config/settings.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "hosts/websocket/web_socket_link.h"
#include "online/enter_room.h"
#include "online/game_link.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "online/set_start.h"
#include "players/add_delete_players.h"
#include "program/start_up.h"
#include "support/temp_directory.h"

namespace {

// However the other side behaves, this program ends by itself.
constexpr unsigned LONGEST_RUN_SECONDS = 900;
constexpr auto LONGEST_WAIT_FOR_JOIN = std::chrono::seconds(300);

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class EnterPlayer : public HeadlessHost {
 public:
  void Idle(double maxSeconds) override {
    SayRound();
    if (ScriptEmpty()) Key(13, 0.4);
    HeadlessHost::Idle(maxSeconds);
    KeepToTheWallClock();
  }
  void SleepUntil(double when) override {
    HeadlessHost::SleepUntil(when);
    KeepToTheWallClock();
  }

  const Game* game = nullptr;
  int realTimeFrom = 0;  // the round from which the clock keeps to the wall's; 0 never

 private:
  void SayRound() {
    if (game == nullptr || game->state.roundNumber == said_) return;
    said_ = game->state.roundNumber;
    Say("round " + std::to_string(said_));
  }
  void KeepToTheWallClock() {
    if (game == nullptr || realTimeFrom == 0 || game->state.roundNumber < realTimeFrom) return;
    if (!since_) since_ = {std::chrono::steady_clock::now(), Now()};
    std::this_thread::sleep_until(since_->first +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(Now() - since_->second)));
  }
  int said_ = 0;
  std::optional<std::pair<std::chrono::steady_clock::time_point, double>> since_;
};

const char* OutcomeWord(online::OnlineOutcome outcome) {
  switch (outcome) {
    case online::OnlineOutcome::RECORDED:
      return "RECORDED";
    case online::OnlineOutcome::ENDED:
      return "ENDED";
    case online::OnlineOutcome::BROKEN:
    case online::OnlineOutcome::WATCHED:  // this program plays
      break;
  }
  return "BROKEN";
}

}  // namespace

int main(int argc, char** argv) {
  const auto usage = [] {
    std::fprintf(stderr,
                 "usage: online_opponent PORT NAME [SPEED] [--join CODE] "
                 "[--real-time-from ROUND]\n");
    return 2;
  };
  if (argc < 3) return usage();
  alarm(LONGEST_RUN_SECONDS);
  const std::string port = argv[1];
  const std::string name = argv[2];
  std::optional<int> speed;
  std::string joining;
  int realTimeFrom = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--join" && i + 1 < argc) {
      joining = argv[++i];
    } else if (argument == "--real-time-from" && i + 1 < argc) {
      realTimeFrom = std::stoi(argv[++i]);
    } else if (i == 3 && !argument.starts_with("-")) {
      speed = std::stoi(argument);
    } else {
      return usage();
    }
  }
  const TempDirectory folder;
  try {
    WebSocketLink link("127.0.0.1", port);
    online::Inbox inbox(link);
    EnterPlayer player;
    online::LockstepHost lockstep(player, inbox);
    lockstep.addPlayer = [](Game& g, const std::string& added) { AddPlayerIfNew(g, added); };
    Pc pc(lockstep);
    Game game(pc);
    player.game = &game;
    player.realTimeFrom = realTimeFrom;
    StartUp(game);
    LoadSettings(game);
    AddPlayerIfNew(game, name);
    net::SetSettings settings = online::SettingsOf(game);
    if (speed) settings.speed = *speed;
    const auto asked = std::chrono::steady_clock::now();
    const online::KeepWaiting patience = [asked] {
      return std::chrono::steady_clock::now() - asked < LONGEST_WAIT_FOR_JOIN;
    };
    online::Seat seat;
    if (joining.empty()) {
      seat = online::OpenRoom(inbox, name, settings, patience);
      Say("link " + online::LinkText({"127.0.0.1", port}, seat.code));
    } else {
      seat = online::JoinRoom(inbox, joining, name, patience);
    }
    const net::SetStart start = online::AwaitStart(inbox, patience);
    const online::OnlineResult result = online::PlayOnlineSet(game, lockstep, seat, start);
    Say(std::string("outcome ") + OutcomeWord(result.outcome) + " " +
        std::to_string(game.state.roundsWon[1]) + " " + std::to_string(game.state.roundsWon[2]) +
        (result.message.empty() ? "" : " " + result.message));
  } catch (const online::SetBroken& broken) {
    Say("failed " + broken.message);
  } catch (const online::LinkLost& lost) {
    Say("failed " + lost.reason);
  }
  return 0;
}
