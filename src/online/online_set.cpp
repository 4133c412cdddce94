#include "online/online_set.h"

#include <cstdio>
#include <functional>
#include <variant>

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "online/lockstep_host.h"
#include "pc/files.h"
#include "replay/replay_store.h"

namespace online {

namespace {

constexpr double WAIT_STEP_SECONDS = 0.05;
// How long a watcher waits, after the set, for the server's referee.
constexpr double RESULT_WAIT_SECONDS = 60;

// The server's refusal: nothing more is needed there.
struct Refusal : SetBroken {};

[[noreturn]] void Refused(const net::Error& error) {
  throw Refusal{{"The server refused: " + std::string(net::ReasonWord(error.reason)) + "."}};
}

// The next message that is not a note on the way (a peer's arrival, say).
// `live` hears whether the server's catch-up ended on the way.
template <class Wanted>
Wanted AwaitMessage(Inbox& inbox, const KeepWaiting& keepWaiting, bool* live = nullptr) {
  for (;;) {
    if (keepWaiting && !keepWaiting()) throw SetBroken{"Given up waiting."};
    std::optional<net::ServerMessage> message;
    try {
      message = inbox.Next(WAIT_STEP_SECONDS);
    } catch (const LinkLost& lost) {
      throw SetBroken{"The connection to the server was lost (" + lost.reason + ")."};
    }
    if (!message) continue;
    if (const auto* wanted = std::get_if<Wanted>(&*message)) return *wanted;
    if (live != nullptr && std::holds_alternative<net::Live>(*message)) *live = true;
    if (const auto* error = std::get_if<net::Error>(&*message)) Refused(*error);
    if (std::holds_alternative<net::ShuttingDown>(*message)) {
      throw SetBroken{"The server is stopping."};
    }
    if (std::holds_alternative<net::PeerLeft>(*message)) {
      throw SetBroken{live != nullptr ? "A player left before the set began."
                                      : "The other player left before the set began."};
    }
  }
}

// A link may connect at its first message, and fail there.
void SendOrBreak(Inbox& inbox, const net::ClientMessage& message) {
  try {
    inbox.Send(message);
  } catch (const LinkLost& lost) {
    throw SetBroken{"The server cannot be reached (" + lost.reason + ")."};
  }
}

Seat Seated(Inbox& inbox, const KeepWaiting& keepWaiting) {
  const net::Seated seated = AwaitMessage<net::Seated>(inbox, keepWaiting);
  return {seated.code, seated.side, seated.token};
}

std::string SaveKept(const std::string& bytes) {
  if (bytes.empty()) return "";
  try {
    return SaveReplay(bytes);
  } catch (const FileError& error) {
    std::fprintf(stderr, "Ballista: replay not saved: %s: %s\n", error.fileName.c_str(),
                 error.reason.c_str());
    return "";
  }
}

// Plays the battlefield set the host has begun and keeps its replay. `ended`
// judges a set that ran to its end or was ended with Esc and says how its
// replay ends; a broken set's replay plays as far as the set went, like a
// window closed mid-set.
OnlineResult PlayAndKeep(Game& game, LockstepHost& host,
                         const std::function<ReplayEnd(OnlineResult&)>& ended) {
  OnlineResult result;
  ReplayEnd end = ReplayEnd::CLOSED;
  try {
    PlayBattlefieldSet(game);
    end = ended(result);
  } catch (const SetBroken& broken) {
    result.outcome = OnlineOutcome::BROKEN;
    result.message = broken.message;
  } catch (const HostClosed&) {
    SaveKept(host.EndSet(game, ReplayEnd::CLOSED));
    throw;
  }
  result.replay = SaveKept(host.EndSet(game, end));
  return result;
}

}  // namespace

Seat OpenRoom(Inbox& inbox, const std::string& name, const net::SetSettings& settings,
              const KeepWaiting& keepWaiting) {
  SendOrBreak(inbox, net::Create{.settings = settings, .name = name});
  return Seated(inbox, keepWaiting);
}

Seat JoinRoom(Inbox& inbox, const net::RoomCode& code, const std::string& name,
              const KeepWaiting& keepWaiting) {
  SendOrBreak(inbox, net::Join{.code = code, .name = name});
  return Seated(inbox, keepWaiting);
}

net::SetStart AwaitStart(Inbox& inbox, const KeepWaiting& keepWaiting) {
  return AwaitMessage<net::SetStart>(inbox, keepWaiting);
}

WatchedStart WatchRoom(Inbox& inbox, const net::RoomCode& code, const KeepWaiting& keepWaiting) {
  SendOrBreak(inbox, net::Watch{.code = code});
  bool live = false;
  WatchedStart watched;
  try {
    AwaitMessage<net::Watching>(inbox, keepWaiting, &live);
    watched.start = AwaitMessage<net::SetStart>(inbox, keepWaiting, &live);
  } catch (const Refusal&) {
    throw;
  } catch (const SetBroken&) {
    // Given up, or the room went: it is left at once, not when the
    // connection ends.
    try {
      inbox.Send(net::Leave{});
    } catch (const LinkLost&) {
    }
    throw;
  }
  watched.live = live;
  return watched;
}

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
