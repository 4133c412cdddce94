#include "online/online_set.h"

#include <functional>

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "online/lockstep_host.h"
#include "pc/files.h"
#include "program/set_recording.h"

namespace online {

namespace {

// How long a watcher waits, after the set, for the server's referee.
constexpr double RESULT_WAIT_SECONDS = 60;

// Plays the battlefield set the host has begun and keeps its replay. `ended`
// judges a set that ran to its end or was ended with Esc and says how its
// replay ends; a broken set's replay plays as far as the set went, like a
// window closed mid-set.
OnlineResult PlayAndKeep(Game& game, LockstepHost& host,
                         const std::function<ReplayEnd(OnlineResult&)>& ended) {
  OnlineResult result;
  KeptSet kept([&host] { return host.SoFar(); });
  ReplayEnd end = ReplayEnd::CLOSED;
  try {
    PlayBattlefieldSet(game);
    end = ended(result);
  } catch (const SetBroken& broken) {
    result.outcome = OnlineOutcome::BROKEN;
    result.message = broken.message;
  } catch (const HostClosed&) {
    kept.Save(host.EndSet(game, ReplayEnd::CLOSED));
    throw;
  } catch (const FileError&) {
    // The player file failed as it took the set: kept as far as it went.
    kept.Save(host.EndSet(game, ReplayEnd::CLOSED));
    throw;
  }
  result.replay = kept.Save(host.EndSet(game, end));
  return result;
}

}  // namespace

OnlineResult PlayOnlineSet(Game& game, LockstepHost& host, const Seat& seat,
                           const net::SetStart& start) {
  // The online set is set 1 on both screens; this machine's count goes on after it.
  const int setNumber = game.state.setNumber;
  host.KeepSeat(seat.code, seat.token);
  host.BeginSet(game, seat.side, start);
  OnlineResult result = PlayAndKeep(game, host, [&game](OnlineResult&) {
    return game.state.quitRequested != 0 ? ReplayEnd::QUIT : ReplayEnd::COMPLETE;
  });
  game.state.setNumber = setNumber + 1;
  if (result.outcome != OnlineOutcome::BROKEN && host.ResultAgreed()) {
    result.outcome = OnlineOutcome::RECORDED;
  }
  return result;
}

OnlineResult WatchOnlineSet(Game& game, LockstepHost& host, const WatchedStart& watched) {
  // The set shown is the players'; the watcher's own settings and choice of
  // players come back after it, and its set count stays.
  GameState& state = game.state;
  const GameState before = state;
  host.BeginSet(game, net::WATCHING_SIDE, watched.start);
  if (!watched.live) host.CatchUpToLive();
  OnlineResult result = PlayAndKeep(game, host, [&](OnlineResult& ended) {
    // A player's Esc ended it: no result is coming.
    if (state.quitRequested != 0) {
      ended.outcome = OnlineOutcome::ENDED;
      return ReplayEnd::QUIT;
    }
    ended.outcome = OnlineOutcome::WATCHED;
    if (const auto found = host.AwaitResult(RESULT_WAIT_SECONDS)) ended.rounds = found->rounds;
    const std::array<std::uint32_t, 2> seen = {static_cast<std::uint32_t>(state.roundsWon[1]),
                                               static_cast<std::uint32_t>(state.roundsWon[2])};
    if (ended.rounds && *ended.rounds != seen) {
      ended.outcome = OnlineOutcome::BROKEN;
      ended.message = "The server's referee found another result than this game showed.";
    }
    return ReplayEnd::COMPLETE;
  });
  state.selectedNames = before.selectedNames;
  state.playerCount = before.playerCount;
  state.opponent = before.opponent;
  state.setNumber = before.setNumber;
  state.videoMode = before.videoMode;
  state.settingTexts = before.settingTexts;
  state.windFactor = before.windFactor;
  state.flightPath = before.flightPath;
  state.gameSpeed = before.gameSpeed;
  state.soundOn = before.soundOn;
  state.skillLevel = before.skillLevel;
  state.skillValue = before.skillValue;
  return result;
}

}  // namespace online
