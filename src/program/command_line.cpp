#include "program/command_line.h"

#include "core/game_state.h"
#include "program/start_up.h"

namespace {

constexpr const char* DATA_DIR_OPTION = "--data-dir";

// The options that take a value, given after them or after '='.
struct ValueOption {
  const char* name;
  std::optional<std::string> CommandLine::*value;
  const char* missing;
};
constexpr ValueOption VALUE_OPTIONS[] = {
    {DATA_DIR_OPTION, &CommandLine::dataDir, "needs a folder"},
    {"--replay", &CommandLine::replay, "needs a replay file"},
    {"--verify-replay", &CommandLine::verifyReplay, "needs a replay file"},
};

// Kept in step with the manual page and the README.
constexpr const char* HELP_TEXT = R"(Usage: ballista [--fullscreen] [--data-dir DIR]
       ballista [--fullscreen] --replay FILE
       ballista --verify-replay FILE
       ballista --help | --version

Ballista is an artillery game for two players at one keyboard, or one player
against the computer. Two guns stand on either side of a hill under the night
sky; on your turn set your gun's angle and the shell's speed, and fire. Every
shot costs the shooter 6 to 14 of its 100 men, and a shell that lands near a
gun kills men there. A set is ten rounds; after a set the players are rated
and ranked on the scoresheet.

Options:
  --fullscreen      start in fullscreen
  --data-dir DIR    keep the settings, the scoresheet and the screenshots in
                    DIR (created if missing)
  --replay FILE     watch a set's replay in the window (Space pauses, Right
                    skips to the next shot, PgDn to the next round, + and -
                    change the pace, Esc ends)
  --verify-replay FILE
                    play a replay without a window as fast as possible,
                    check it shot by shot and print every round and the
                    final ratings; exit status 1 when it does not check out
  --help            show this text and exit
  --version         show the version and exit

Configuration screen:
  Up, Down          choose an option
  Left, Right       change it
  Enter             accept the settings and go to the scoresheet
  Esc               quit
  F1                help
Scoresheet:
  Ins               add a player
  Del               delete the highlighted player
  Up, Down, PgUp, PgDn, Home, End
                    move through the list
  Enter             choose the highlighted player (two players, or one
                    against the computer); again to take the choice back
  Esc               quit
  F1                help
Battlefield:
  Up, Down          select the angle or the speed
  Left, Right       lower or raise the selected value
  Enter, Space      fire
  +, -              game speed
  F2                computer's skill
  F3                play the round again on a new landscape
  F4                sound on or off
  F5                another colour for the ground
  F6                show or hide the flight path
  Esc               end the set
  Mouse             click a value to select it, then its left or right end
                    to change it
Anywhere:
  Alt+Enter, F11    fullscreen on or off
  Ctrl+F5           save a screenshot (ballista_NNN.png) in the data folder
Gamepad:
  D-pad, left stick arrow keys      A, Start    Enter
  X                 Space           B, Back     Esc
  Y                 F1              shoulders   - and +

Files:
  Ballista.CFG (settings) and Ballista.Dat (scoresheet) are kept in the folder
  given with --data-dir; otherwise in the current folder if it already holds
  one of them; otherwise in $XDG_DATA_HOME/ballista, which is
  ~/.local/share/ballista when XDG_DATA_HOME is not set. Every set played
  is kept as a replay in the folder replays/ there (the newest 200).
)";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool taken = true;
    if (argument == "--help") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == "--fullscreen") {
      line.fullscreen = true;
    } else {
      taken = false;
    }
    for (const ValueOption& option : VALUE_OPTIONS) {
      if (taken) break;
      const std::string equals = std::string(option.name) + "=";
      if (argument == option.name) {
        line.*option.value = i + 1 < arguments.size() ? arguments[++i] : "";
        taken = true;
      } else if (argument.starts_with(equals)) {
        line.*option.value = argument.substr(equals.size());
        taken = true;
      }
    }
    if (!taken) line.ignored.push_back(argument);
  }
  for (const ValueOption& option : VALUE_OPTIONS) {
    const std::optional<std::string>& value = line.*option.value;
    if (value && value->empty() && line.error.empty()) {
      line.error = std::string(option.name) + " " + option.missing;
    }
  }
  return line;
}

std::string VersionText() {
  GameState state;
  SetStartUpValues(state);
  return state.titleText + state.versionText;
}

std::string HelpText(const std::string& dataFolder) {
  std::string text = HELP_TEXT;
  if (!dataFolder.empty()) text += "  This run would use " + dataFolder + "\n";
  return text;
}
