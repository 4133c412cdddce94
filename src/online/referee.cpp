#include "online/referee.h"

#include "core/game.h"
#include "hosts/headless/headless_host.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "program/main_loop.h"
#include "program/start_up.h"

namespace online {

namespace {

// The whole log at once; past its end the set cannot go on.
class LogLink : public Link {
 public:
  explicit LogLink(const std::vector<net::ServerMessage>& log) : log_(log) {}
  void Send(const net::ClientMessage&) override {}
  std::vector<net::ServerMessage> Receive(double) override {
    if (given_) throw LinkLost{"the log ends before the set does"};
    given_ = true;
    return log_;
  }

 private:
  const std::vector<net::ServerMessage>& log_;
  bool given_ = false;
};

// The set reached its final rating.
struct Decided {};

}  // namespace

Verdict Referee(const net::SetStart& start, const std::vector<net::ServerMessage>& log) {
  LogLink link(log);
  Inbox inbox(link);
  HeadlessHost headless;
  LockstepHost lockstep(headless, inbox);
  lockstep.onSetOver = [] { throw Decided{}; };
  Pc pc(lockstep);
  Game game(pc);
  StartUpUnseeded(game);
  Verdict verdict;
  try {
    lockstep.BeginSet(game, LockstepHost::WATCHING, start);
    PlayBattlefieldSet(game);
    verdict.problem = "the set was ended before its last round";
  } catch (const Decided&) {
    verdict.rounds = {static_cast<std::uint32_t>(game.state.roundsWon[1]),
                      static_cast<std::uint32_t>(game.state.roundsWon[2])};
  } catch (const SetBroken& broken) {
    verdict.problem = broken.message;
  }
  return verdict;
}

}  // namespace online
