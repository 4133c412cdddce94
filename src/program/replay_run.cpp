/*
 * Plays a recorded set through the same battlefield code as a live one, with a ReplayHost standing
 * between the game and the real host. The first RunReplay reads and checks the file before any
 * game exists, then hands over to the second, which builds the hosts, the Pc and the Game and
 * plays. How the set ends arrives as an exception or a normal return, and becomes the exit status.
 */
#include "program/replay_run.h"

#include <optional>

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "program/start_up.h"
#include "replay/replay_host.h"
#include "replay/replay_store.h"
#include "replay/wait_trace.h"

namespace {

void ReportRound(const Game& game, const ReplayHeader& header, const ReplayReport& out) {
  const GameState& s = game.state;
  // Any roundWinner but 2 is reported as player 1. The header's names count from 0 and the state's
  // arrays from 1, so winner 2 reads names[1] and menLeft[2].
  const int winner = s.roundWinner == 2 ? 2 : 1;
  out("Round " + std::to_string(s.roundNumber) + ": " + header.names[winner - 1] + " wins, " +
      std::to_string(s.menLeft[winner]) + " men left; rounds won " +
      std::to_string(s.roundsWon[1]) + "-" + std::to_string(s.roundsWon[2]) + "\n");
}

void ReportRatings(const Game& game, const ReplayHeader& header, const ReplayReport& out) {
  const GameState& s = game.state;
  out("Final rating: " + header.names[0] + " " + std::to_string(s.setRating[1]) + ", " +
      header.names[1] + " " + std::to_string(s.setRating[2]) + "\n");
}

}  // namespace

int RunReplay(Host& host, const std::string& path, ReplayRun run, const ReplayReport& out,
              const ReplayReport& err, const std::function<void(int, bool)>& onPace) {
  std::string bytes;
  std::optional<CheckedReplay> checked;
  try {
    bytes = ReadReplayFile(path);
    checked = CheckReplay(bytes);
  } catch (const ReplayError& error) {
    err("ballista: " + path + ": " + error.what() + "\n");
    return 1;
  }
  return RunReplay(host, path, *checked, run, out, err, onPace);
}

int RunReplay(Host& host, const std::string& path, const CheckedReplay& checked, ReplayRun run,
              const ReplayReport& out, const ReplayReport& err,
              const std::function<void(int, bool)>& onPace) {
  TraceFromEnvironment trace(host);
  ReplayHost replay(trace.Traced(), checked);
  const ReplayHeader& header = replay.Header();
  if (run == ReplayRun::VERIFY) {
    replay.onRound = [&](const Game& game) { ReportRound(game, header, out); };
  }
  replay.onPace = onPace;
  try {
    Pc pc(replay);
    Game game(pc);
    // Comes before Prepare because it sets the ground heights to 0 and clears the screen, which
    // would wipe whatever had been put there earlier.
    StartUpUnseeded(game);
    replay.Prepare(game);
    // The inner try makes a set that was cut short a success with no final ratings; mismatches and
    // replay errors pass on to the outer handlers and status 1.
    try {
      PlayBattlefieldSet(game);
      replay.Finish(game);
    } catch (const ReplayStopped&) {
      if (run == ReplayRun::VERIFY) out("The set was cut short when it was played.\n");
      return 0;
    }
    if (run == ReplayRun::VERIFY) ReportRatings(game, header, out);
    return 0;
  } catch (const ReplayMismatch& mismatch) {
    err("ballista: " + path + ": round " + std::to_string(mismatch.round) + ", shot " +
        std::to_string(mismatch.shot) + ": " + mismatch.reason + "\n");
  } catch (const ReplayError& error) {
    err("ballista: " + path + ": " + error.what() + "\n");
  } catch (const HostClosed&) {
    return 0;
  }
  return 1;
}
