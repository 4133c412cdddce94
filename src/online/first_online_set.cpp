/*
 * Takes one online set from the player's request to a closing window on the text screen. A watcher
 * goes straight to the room; a player first loads settings and chooses a name, then opens or joins
 * a room and waits for the start. The set itself is run by WatchOnlineSet or PlayOnlineSet, and
 * the result it returns picks the closing words. A SetBroken thrown on the way ends in the same
 * kind of window, so it does not reach the caller.
 */
#include "online/first_online_set.h"

#include <array>
#include <string>
#include <vector>

#include "battle/battlefield_set.h"
#include "config/settings.h"
#include "core/game.h"
#include "input/wait_for_input.h"
#include "online/enter_room.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "online/set_start.h"
#include "players/players_help.h"
#include "players/scoresheet.h"
#include "ui/windows.h"

namespace online {

namespace {

constexpr int TOP = 9;
constexpr int LEFT = 6;
constexpr int RIGHT = 75;
constexpr int TEXT_COLOUR = 15;
constexpr int NOTE_COLOUR = 14;
constexpr int FRAME_COLOUR = 11;
constexpr int FILL_COLOUR = 1;

// A window on the text screen with a few lines of text.
void ShowNotice(Game& game, const std::vector<std::string>& lines) {
  // The frame takes a row above and a row below the text: two lines put the frame at rows 9 and 12
  // and the text at rows 10 and 11.
  const int bottom = TOP + static_cast<int>(lines.size()) + 1;
  DrawShadowedWindow(game, TOP, LEFT, bottom, RIGHT, FRAME_COLOUR, FILL_COLOUR);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // 75 - 6 - 3 = 66 characters: text starts at column 8 and ends by column 73, which keeps a
    // blank column before the frame at 75. Longer lines are cut, not wrapped.
    const int width = RIGHT - LEFT - 3;
    const std::string shown =
        line.size() > static_cast<std::size_t>(width) ? line.substr(0, width) : line;
    // On the text screen, where the window is: the battlefield's panel
    // text would go to the graphics screen, unseen here.
    game.pc.Screen().PrintAt(TOP + 1 + static_cast<int>(i), LEFT + 2,
                             i == 0 ? NOTE_COLOUR : TEXT_COLOUR, FILL_COLOUR, shown);
  }
}

// Needs at least two lines, a heading and a reason, since both are read unchecked. The note goes
// out before the wait for a key, so a page or script hears the outcome at once, and in full even
// where the window cuts the line.
void ShowOutcome(Game& game, const OnlineNotes& notes, const std::vector<std::string>& lines) {
  if (notes.outcome) notes.outcome(lines[0] + ": " + lines[1]);
  std::vector<std::string> shown = lines;
  shown.emplace_back("Press any key");
  ShowNotice(game, shown);
  WaitForInput(game);
}

// The player chooses one name, their own: the scoresheet as it chooses a
// player against the computer.
std::string ChooseYourself(Game& game) {
  // The scoresheet reads the kind of opponent from the game's state, so that is switched for the
  // choice and put back afterwards. The sheet comes up again until a player has been chosen,
  // because the name is read from the selection straight after.
  GameState& state = game.state;
  const int opponent = state.opponent;
  state.opponent = OPPONENT_COMPUTER;
  DrawPlayersHelp(game);
  do {
    RunScoresheet(game);
  } while (state.playerCount == 0);
  state.opponent = opponent;
  return state.selectedNames[1];
}

// The room's set, watched: no name is chosen, and nothing is recorded.
void WatchOnlineFirst(Game& game, LockstepHost& host, Inbox& inbox, const OnlineRequest& request,
                      const OnlineNotes& notes, const KeepWaiting& keepWaiting) {
  OnlineResult result;
  // Kept outside the try block because the closing window names both sides after the watched start
  // is gone.
  std::array<std::string, 2> names;
  try {
    ShowNotice(game, {"Watching game " + request.code + ". Waiting for the set to start...",
                      "Esc stops watching"});
    const WatchedStart watched = WatchRoom(inbox, request.code, keepWaiting);
    names = watched.start.names;
    result = WatchOnlineSet(game, host, watched);
    // The closing window is drawn on the text screen, so the battlefield is left before the result
    // is shown.
    ReturnFromBattlefield(game);
  } catch (const SetBroken& broken) {
    ShowOutcome(game, notes, {"Nothing to watch", broken.message});
    return;
  }
  if (result.outcome == OnlineOutcome::BROKEN) {
    ShowOutcome(game, notes, {"Watching stopped", result.message});
  } else if (result.outcome == OnlineOutcome::ENDED) {
    // A broken or ended set is told apart before the rounds are looked at; what remains is a set
    // watched to its finish, with or without a result from the referee.
    ShowOutcome(game, notes, {"The set was ended", "A player ended it with Esc."});
  } else if (result.rounds) {
    ShowOutcome(
        game, notes,
        {"The set is over", "The server's referee found: " + names[0] + " " +
                                std::to_string((*result.rounds)[0]) + " rounds, " + names[1] + " " +
                                std::to_string((*result.rounds)[1]) + "."});
  } else {
    ShowOutcome(game, notes, {"The set is over", "The server gave no result."});
  }
}

}  // namespace

void PlayOnlineFirst(Game& game, LockstepHost& host, Inbox& inbox, const OnlineRequest& request,
                     const OnlineNotes& notes) {
  // Polled between short waits for a message. It reads the waiting keys until Esc turns up, so
  // other keys pressed meanwhile are thrown away instead of piling up for later screens.
  const KeepWaiting keepWaiting = [&game] {
    while (game.pc.KeyWaiting()) {
      if (game.pc.ReadKey() == "\x1b") return false;
    }
    return true;
  };
  if (request.kind == OnlineRequest::Kind::WATCH) {
    WatchOnlineFirst(game, host, inbox, request, notes, keepWaiting);
    return;
  }
  // The creator's settings are the set's, as the configuration screen left them.
  LoadSettings(game);
  // Chosen before the server is contacted, since both opening and joining a room send the name
  // along.
  const std::string name = ChooseYourself(game);
  OnlineResult result;
  try {
    ShowNotice(game, {"Playing online", "Reaching the server..."});
    Seat seat;
    if (request.kind == OnlineRequest::Kind::CREATE) {
      seat = OpenRoom(inbox, name, SettingsOf(game), keepWaiting);
      // A run in a browser page shares that page's address, a desktop run the server's own. Both
      // end in the code, as in #ABCDEF, with -watch added for watchers.
      const auto linkTo = [&](bool watch) {
        return request.page.empty() ? LinkText(request.server, seat.code, watch)
                                    : PageLinkText(request.page, seat.code, watch);
      };
      const std::string link = linkTo(false);
      const std::string watchLink = linkTo(true);
      // The notes are optional, and calling an empty std::function would throw. They go out before
      // the wait below, which cannot end well until someone has used the link.
      if (notes.announceLink) notes.announceLink(link, seat.code);
      if (notes.announceWatchLink) notes.announceWatchLink(watchLink);
      ShowNotice(game, {"Waiting for the other player. Give them this link or code:", link,
                        "Game code: " + seat.code, "To watch: " + watchLink, "Esc gives up"});
    } else {
      seat = JoinRoom(inbox, request.code, name, keepWaiting);
      ShowNotice(
          game, {"Joined game " + seat.code + ". Waiting for the set to start...", "Esc gives up"});
    }
    // Creator and joiner meet here: each holds a seat by now and waits for the server's start.
    const net::SetStart start = AwaitStart(inbox, keepWaiting);
    result = PlayOnlineSet(game, host, seat, start);
    ReturnFromBattlefield(game);
  } catch (const SetBroken& broken) {
    ShowOutcome(game, notes, {"No online set", broken.message});
    return;
  }
  switch (result.outcome) {
    case OnlineOutcome::RECORDED:
      ShowOutcome(game, notes,
                  {"The set is over",
                   "Both games and the server agree: it is on the "
                   "scoresheet."});
      break;
    case OnlineOutcome::ENDED:
      ShowOutcome(game, notes, {"The set was ended", "Nobody's record changes."});
      break;
    case OnlineOutcome::BROKEN:
    case OnlineOutcome::WATCHED:  // a player's set is never a watched one
      ShowOutcome(game, notes, {"The set stopped", result.message});
      break;
  }
}

}  // namespace online
