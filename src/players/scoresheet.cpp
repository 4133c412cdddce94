#include "players/scoresheet.h"

#include <string>

#include "config/help_pages.h"
#include "core/exit_program.h"
#include "core/game.h"
#include "core/sound_effects.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"
#include "players/add_delete_players.h"
#include "players/player_file.h"
#include "players/scoresheet_drawing.h"
#include "players/scoresheet_pointer.h"
#include "ui/background.h"
#include "ui/windows.h"

namespace {

// One less than the number of rows, so paging keeps one record of the old page in sight.
constexpr int PAGE_STEP = LIST_LAST_ROW - LIST_FIRST_ROW;
constexpr const char* COMPUTER_NAME = "Computer";

// The view of the list: the record on the first row and the row of the bar.
struct ListView {
  long topRecord = 1;
  int cursorRow = LIST_FIRST_ROW;

  // With topRecord 5 and the bar two rows below the first, this is record 7. It must stay between
  // 1 and playerCount, as RunList reads that record on each pass.
  long CursorRecord() const { return topRecord + cursorRow - LIST_FIRST_ROW; }
};

// The last page, with the bar on the last record.
void MoveToEnd(ListView& view, long playerCount) {
  view.topRecord = playerCount - PAGE_STEP;
  if (view.topRecord < 1) {
    view.topRecord = 1;
    // A list shorter than a page starts at record 1: with 3 records the bar lands on
    // LIST_FIRST_ROW + 2.
    view.cursorRow = static_cast<int>(LIST_FIRST_ROW - 1 + playerCount);
  } else {
    view.cursorRow = LIST_LAST_ROW;
  }
}

// Moves the bar for a browsing key; a move past either end bumps.
void Browse(Game& game, ListView& view, int keyCode) {
  const long playerCount = game.state.playerCount;
  const bool atFirst = view.CursorRecord() == 1;
  const bool atLast = view.CursorRecord() == playerCount;
  const bool down =
      keyCode == KEY_DOWN || keyCode == KEY_SPACE || keyCode == KEY_PAGE_DOWN || keyCode == KEY_END;
  // Testing the ends first means the single steps below need no range checks of their own.
  if (down ? atLast : atFirst) {
    BumpSound(game);
    return;
  }
  switch (keyCode) {
    case KEY_DOWN:
    case KEY_SPACE:
      if (view.cursorRow < LIST_LAST_ROW) {
        ++view.cursorRow;
      } else {
        ++view.topRecord;
      }
      break;
    case KEY_UP:
      if (view.cursorRow > LIST_FIRST_ROW) {
        --view.cursorRow;
      } else {
        --view.topRecord;
      }
      break;
    case KEY_PAGE_DOWN:
      view.topRecord += PAGE_STEP;
      // A page that would run past the end becomes the last full page, with the bar on the last
      // record.
      if (view.topRecord > playerCount - PAGE_STEP) MoveToEnd(view, playerCount);
      break;
    case KEY_PAGE_UP:
      view.topRecord -= PAGE_STEP;
      // The bar keeps its row when paging up, except where the list would start before record 1.
      if (view.topRecord < 1) {
        view.topRecord = 1;
        view.cursorRow = LIST_FIRST_ROW;
      }
      break;
    case KEY_HOME:
      view.topRecord = 1;
      view.cursorRow = LIST_FIRST_ROW;
      break;
    case KEY_END:
      MoveToEnd(view, playerCount);
      break;
  }
}

// Enter chooses or releases the highlighted player; returns true when the
// choice of both sides is complete.
bool Choose(Game& game, const ListView& view, const std::string& name) {
  GameState& state = game.state;
  // The first Enter fills side 1. Against the computer that fills side 2 as well and completes the
  // choice; otherwise a second Enter on the same name releases it, and one on another name
  // completes the pair.
  if (state.selectedNames[1].empty()) {
    state.selectedNames[1] = name;
    if (state.opponent == OPPONENT_COMPUTER) state.selectedNames[2] = COMPUTER_NAME;
  } else if (state.selectedNames[1] == name) {
    state.selectedNames[1].clear();
  } else {
    state.selectedNames[2] = name;
  }
  if (state.selectedNames[2].empty()) return false;
  ShowChoiceComplete(game, view.cursorRow);
  ClosePlayerFile(game);
  return true;
}

void Add(Game& game, ListView& view) {
  if (game.state.playerCount >= MAX_PLAYERS) {
    ShowListFull(game);
    return;
  }
  ClearScoresheetLegends(game);
  AddPlayer(game);
  // AddPlayer returns with Enter only when the record was appended, so the end of the list is the
  // new player.
  if (game.state.editExitKey == KEY_ENTER) MoveToEnd(view, game.state.playerCount);
  DrawScoresheetLegend(game);
  DrawHelpHint(game);
}

// Returns true when the last player was deleted.
bool Delete(Game& game, ListView& view, const std::string& nameField) {
  GameState& state = game.state;
  AskDelete(game, nameField);
  const PointerSpotsScope answers(game, DeleteQuestionSpots());
  for (;;) {
    WaitForInput(game);
    if (state.keyText == "y") break;
    if (state.keyText == "n" || state.keyCode == KEY_ESC) {
      DrawScoresheetLegend(game);
      DrawHelpHint(game);
      return false;
    }
  }
  DeletePlayer(game, view.CursorRecord());
  if (state.playerCount == 0) return true;
  if (view.cursorRow > LIST_FIRST_ROW) {
    --view.cursorRow;
  } else if (view.topRecord > 1) {
    --view.topRecord;
  }
  DrawScoresheetLegend(game);
  DrawHelpHint(game);
  return false;
}

// Shows the file as another running Ballista left it: the bar stays on its
// row unless the list got shorter than that. Returns false when no player
// is left.
bool Refresh(Game& game, ListView& view) {
  OpenPlayerFile(game);
  if (game.state.playerCount == 0) return false;
  if (view.CursorRecord() > game.state.playerCount) MoveToEnd(view, game.state.playerCount);
  return true;
}

// Keys that act on the highlighted player.
bool ActsOnPlayer(int keyCode) {
  return keyCode == KEY_ENTER || keyCode == KEY_DELETE;
}

// Returns when a player has been added, here or by another running Ballista.
void RunEmptyScoresheet(Game& game) {
  const PointerSpotsScope spots(game, EmptyScoresheetSpots());
  for (;;) {
    DrawEmptyScoresheetLegend(game);
    WaitForInput(game);
    if (PlayerFileChanged(game)) {
      OpenPlayerFile(game);
      if (game.state.playerCount > 0) return;
    }
    switch (game.state.keyCode) {
      case KEY_F1:
        ShowHelpPage(game);
        break;
      case KEY_INSERT:
        ClearScoresheetLegends(game);
        AddPlayer(game);
        if (game.state.editExitKey != KEY_ESC) return;
        DrawWindow(game, 13, 20, 16, 60, 0, 0);
        DrawHelpHint(game);
        break;
      case KEY_ESC:
        ExitProgram(game);
      default:
        break;
    }
  }
}

// Returns when the choice is complete or the last player was deleted.
void RunList(Game& game) {
  GameState& state = game.state;
  DrawScoresheetLegend(game);
  state.selectedNames[1].clear();
  state.selectedNames[2].clear();
  ListView view;
  const PointerSpotsScope spots(game, ScoresheetSpots());
  for (;;) {
    DrawListRows(game, view.topRecord, view.cursorRow);
    const PlayerRecord shown = ReadPlayer(game, view.CursorRecord());
    WaitForInput(game);
    // Another running Ballista may have changed the file meanwhile: the list
    // is read afresh, and a key meant for a player who has moved or gone
    // from under the bar, or a click on a row that may now hold another
    // player, only shows the new list.
    if (PlayerFileChanged(game)) {
      if (!Refresh(game, view)) return;
      if (IsRowClick(state.keyCode) || (ActsOnPlayer(state.keyCode) &&
                                        ReadPlayer(game, view.CursorRecord()).name != shown.name)) {
        continue;
      }
    }
    TakeRowClick(game, view.topRecord, view.cursorRow);
    const PlayerRecord highlighted = ReadPlayer(game, view.CursorRecord());
    switch (state.keyCode) {
      case KEY_F1:
        ShowHelpPage(game);
        break;
      case KEY_DOWN:
      case KEY_SPACE:
      case KEY_UP:
      case KEY_PAGE_DOWN:
      case KEY_PAGE_UP:
      case KEY_HOME:
      case KEY_END:
        Browse(game, view, state.keyCode);
        break;
      case KEY_ENTER:
        if (Choose(game, view, highlighted.TrimmedName())) return;
        break;
      case KEY_INSERT:
        Add(game, view);
        break;
      case KEY_DELETE:
        if (Delete(game, view, std::string(highlighted.name.begin(), highlighted.name.end()))) {
          return;
        }
        break;
      case KEY_ESC:
        ExitProgram(game);
      default:
        break;
    }
  }
}

}  // namespace

void RunScoresheet(Game& game) {
  OpenPlayerFile(game);
  DrawScoresheetFrame(game);
  // Comes back only after a player was added, so RunList has a record 1 to read.
  if (game.state.playerCount == 0) RunEmptyScoresheet(game);
  RunList(game);
}
