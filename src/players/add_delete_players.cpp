#include "players/add_delete_players.h"

#include <array>
#include <string>
#include <vector>

#include "config/key_legend.h"
#include "config/settings.h"
#include "core/game.h"
#include "core/shared_files.h"
#include "core/sound_effects.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"
#include "players/name_editor.h"
#include "players/player_file.h"
#include "players/scoresheet_drawing.h"
#include "players/scoresheet_pointer.h"
#include "ui/windows.h"

namespace {

std::string WithoutOuterSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // A non-blank was found above, so the second search succeeds too: "  AB " gives first 2, last 3
  // and length 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Names are one name whatever the case of their letters a-z.
bool NameOnFile(Game& game, const std::string& name) {
  const std::string wanted = UpperCase(name);
  bool found = false;
  ForEachPlayer(game, [&](long, const PlayerRecord& record) {
    if (!found && UpperCase(record.TrimmedName()) == wanted) found = true;
  });
  return found;
}

enum class Appended { ADDED, ON_FILE, LIST_FULL };

// Under the data folder's lock, against the file as it is now (another
// window may have added or deleted players since this one last looked):
// refuses a name on file or a full list, else appends the new player.
Appended AppendUnderLock(Game& game, const std::string& name) {
  GameState& state = game.state;
  const SharedFileChange change(game, state.titleText + ".Dat");
  OpenPlayerFile(game);
  if (NameOnFile(game, name)) return Appended::ON_FILE;
  if (state.playerCount >= MAX_PLAYERS) return Appended::LIST_FULL;
  PlayerRecord record;
  record.SetName(name);
  WritePlayer(game, state.playerCount + 1, record);
  ++state.playerCount;
  return Appended::ADDED;
}

// The record to delete in the file as it is now: record n when it still
// holds the name field the user confirmed, else the first that does (the
// player moved), else none (another window deleted the player).
long FindToDelete(Game& game, long n, const std::array<char, PLAYER_NAME_WIDTH>& name) {
  if (n <= game.state.playerCount && ReadPlayer(game, n).name == name) return n;
  long found = 0;
  ForEachPlayer(game, [&](long k, const PlayerRecord& record) {
    if (found == 0 && record.name == name) found = k;
  });
  return found;
}

void DrawAddDialog(Game& game) {
  TextScreen& text = game.pc.text;
  DrawShadowedWindow(game, 13, 20, 16, 60, 0, 6);
  text.SetColour(1, 6);
  text.Locate(14, 28);
  text.Print("Enter the new name below ");
  DrawShadowedWindow(game, 21, 64, 23, 78, 4, 0);
  text.Locate(22, 66);
  PrintLegendPair(game, " Esc ", " Abort");
}

// A name ready to accept, so that a player with only a gamepad can add one:
// "Player 1", or the first such name not on file.
std::string OfferedName(Game& game) {
  for (long n = 1;; ++n) {
    std::string name = "Player " + std::to_string(n);
    if (!NameOnFile(game, name)) return name;
  }
}

// Offers the field again until a name that is not all blanks is entered;
// returns "" when the user gives up with Esc.
std::string EnterName(Game& game) {
  for (;;) {
    EditLine(game, 15, 35, 10, 0, 3, OfferedName(game));
    if (game.state.editExitKey == KEY_ESC) return std::string();
    std::string name = WithoutOuterSpaces(game.state.editText);
    if (!name.empty()) return name;
  }
}

void ShowNameOnFile(Game& game) {
  TextScreen& text = game.pc.text;
  text.SetColour(14, 6);
  text.Locate(14, 26);
  text.Print("That name is already on file!");
  text.SetColour(1, 6);
  text.Locate(15, 33);
  text.Print("Press any key...");
  ErrorSound(game);
  const PointerSpotsScope anywhere(game, AnyKeySpots());
  WaitForInput(game);
}

}  // namespace

void AddPlayer(Game& game) {
  GameState& state = game.state;
  const PointerSpotsScope spots(game, AddNameSpots());
  for (;;) {
    DrawAddDialog(game);
    const std::string name = EnterName(game);
    if (state.editExitKey == KEY_ESC) return;
    switch (AppendUnderLock(game, name)) {
      case Appended::ADDED:
        return;
      case Appended::ON_FILE:
        ShowNameOnFile(game);
        break;
      case Appended::LIST_FULL:
        // Other windows filled the list meanwhile: nothing is added.
        ShowListFull(game);
        state.editExitKey = KEY_ESC;
        return;
    }
  }
}

void DeletePlayer(Game& game, long n) {
  GameState& state = game.state;
  const std::array<char, PLAYER_NAME_WIDTH> name = ReadPlayer(game, n).name;
  {
    const SharedFileChange change(game, state.titleText + ".Dat");
    OpenPlayerFile(game);
    const long gone = FindToDelete(game, n, name);
    if (gone != 0) {
      std::vector<long> order;
      for (long k = 1; k <= state.playerCount; ++k) {
        if (k != gone) order.push_back(k);
      }
      RewritePlayerFile(game, order);
    }
  }
  OpenPlayerFile(game);
}

void AddPlayerIfNew(Game& game, const std::string& name) {
  AppendUnderLock(game, name);
  ClosePlayerFile(game);
}
