#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "net/messages.h"
#include "online/enter_room.h"

struct Game;

// A set the server has started, played or watched on the battlefield
// through the lockstep host, and kept as a replay.

namespace online {

class LockstepHost;

// WATCHED: a watched set ran to its end, its result in `rounds` when the
// server's referee gave one, and that is what this game showed (a watched
// set a player ended is ENDED; one the referee saw otherwise is BROKEN).
enum class OnlineOutcome { RECORDED, ENDED, BROKEN, WATCHED };

struct OnlineResult {
  OnlineOutcome outcome = OnlineOutcome::ENDED;
  std::string message;  // why a broken set stopped
  std::string replay;   // the saved replay's name, "" when none was saved
  std::optional<std::array<std::uint32_t, 2>> rounds;
};

// Plays the set the server started on the battlefield, through `host`, in
// `seat`, and saves its replay. A complete set the server confirmed is on
// this machine's scoresheet; an abandoned or broken one on nobody's.
OnlineResult PlayOnlineSet(Game& game, LockstepHost& host, const Seat& seat,
                           const net::SetStart& start);
// Shows the set of the room being watched, as it is played, through `host`,
// and saves its replay; nothing goes on the scoresheet. Esc stops watching.
OnlineResult WatchOnlineSet(Game& game, LockstepHost& host, const WatchedStart& watched);

}  // namespace online
