// The other player of the browser's online tests: a game on the headless
// host that opens a room on the ballista-server at 127.0.0.1:PORT, prints
// the room's link, plays the set through the desktop's WebSocket link
// pressing Enter at every wait (it fires at once on its turns), and prints
// how the set ended:
//   link http://127.0.0.1:PORT/#CODE
//   outcome RECORDED|ENDED|BROKEN R1 R2 [message]
// or "failed MESSAGE" when no set was played. Exits 0 after an outcome.
// Usage: online_opponent PORT NAME [SPEED]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "config/settings.h"
#include "core/game.h"
#include "hosts/headless/headless_host.h"
#include "hosts/websocket/web_socket_link.h"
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

class EnterPlayer : public HeadlessHost {
 public:
  void Idle(double maxSeconds) override {
    if (ScriptEmpty()) Key(13, 0.4);
    HeadlessHost::Idle(maxSeconds);
  }
};

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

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
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: online_opponent PORT NAME [SPEED]\n");
    return 2;
  }
  alarm(LONGEST_RUN_SECONDS);
  const std::string port = argv[1];
  const std::string name = argv[2];
  const TempDirectory folder;
  try {
    WebSocketLink link("127.0.0.1", port);
    online::Inbox inbox(link);
    EnterPlayer player;
    online::LockstepHost lockstep(player, inbox);
    lockstep.addPlayer = [](Game& g, const std::string& added) { AddPlayerIfNew(g, added); };
    Pc pc(lockstep);
    Game game(pc);
    StartUp(game);
    LoadSettings(game);
    AddPlayerIfNew(game, name);
    net::SetSettings settings = online::SettingsOf(game);
    if (argc == 4) settings.speed = std::stoi(argv[3]);
    const auto asked = std::chrono::steady_clock::now();
    const online::KeepWaiting patience = [asked] {
      return std::chrono::steady_clock::now() - asked < LONGEST_WAIT_FOR_JOIN;
    };
    const online::Seat seat = online::OpenRoom(inbox, name, settings, patience);
    Say("link " + online::LinkText({"127.0.0.1", port}, seat.code));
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
