#include "online/referee.h"

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "online/lockstep_host.h"
#include "program/start_up.h"

namespace online {

namespace {

const char* const LOG_ENDS = "the log ends before the set does";

// The whole log at once; past its end the set cannot go on.
class LogLink : public Link {
 public:
  explicit LogLink(const std::vector<net::ServerMessage>& log) : log_(log) {}
  void Send(const net::ClientMessage&) override {}
  std::vector<net::ServerMessage> Receive(double) override {
    if (given_) throw LinkLost{LOG_ENDS};
    given_ = true;
    return log_;
  }

 private:
  const std::vector<net::ServerMessage>& log_;
  bool given_ = false;
};

// The set reached its final rating.
struct Decided {};

const char* const GIVEN_UP = "the set was ended before its last round";

// The headless host, bounded: it counts the game's calls, hears no tones
// (kept, they would only grow), and stops the game when it waits for this
// side's own input, which it does only once the set was given up.
class RefereeHost : public HeadlessHost {
 public:
  void Poll() override { Count(); }
  void Idle(double) override {
    Count();
    throw SetBroken{GIVEN_UP};
  }
  void SleepUntil(double when) override {
    Count();
    HeadlessHost::SleepUntil(when);
  }
  void QueueTone(const Tone&) override {}

 private:
  void Count() {
    if (++calls_ > MAX_REFEREE_STEPS) {
      throw SetBroken{"the set runs past " + std::to_string(MAX_REFEREE_STEPS) + " steps"};
    }
  }
  long calls_ = 0;
};

}  // namespace

Verdict Referee(const net::SetStart& start, const std::vector<net::ServerMessage>& log) {
  LogLink link(log);
  Inbox inbox(link);
  RefereeHost headless;
  LockstepHost lockstep(headless, inbox);
  lockstep.onSetOver = [] { throw Decided{}; };
  Pc pc(lockstep);
  Game game(pc);
  StartUpUnseeded(game);
  Verdict verdict;
  try {
    lockstep.BeginSet(game, net::WATCHING_SIDE, start);
    PlayBattlefieldSet(game);
    verdict.problem = GIVEN_UP;
  } catch (const Decided&) {
    verdict.rounds = {static_cast<std::uint32_t>(game.state.roundsWon[1]),
                      static_cast<std::uint32_t>(game.state.roundsWon[2])};
  } catch (const SetBroken& broken) {
    // The game tells a player the link was lost; the server's log wants
    // the cause.
    const bool logEnded = broken.message.find(LOG_ENDS) != std::string::npos;
    verdict.problem = logEnded ? LOG_ENDS : broken.message;
  } catch (const std::exception& error) {
    // Whatever the log does to the game, the referee answers.
    verdict.problem = error.what();
  }
  return verdict;
}

}  // namespace online
