/*
 * Turns the program's arguments into a CommandLine by looking each one up in a table of options,
 * whose rows hold the function that stores the result. Checks that concern a single argument
 * happen during the loop and end it at once; the limit of one special run and the range of the
 * port are checked after it. A failure is reported through the error field, not by an exception,
 * so the caller has to look at that field before using the others. The text functions at the end
 * are independent of the parsing.
 */
#include "program/command_line.h"

#include "core/game_state.h"
#include "program/start_up.h"

namespace {

// Digits alone count: a sign, a blank or an empty text gives false. The value may still be too
// long for an int, so the length needs its own check before a conversion.
bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// One row per option; a new option is one more row. `value` names what the
// option needs after it ("" for a switch), as the error message says it.
struct Option {
  const char* name;
  // Serves twice: an empty text marks a switch, and any other text completes the message
  // "--data-dir needs a folder".
  const char* value;
  // A plain function pointer suffices because the lambdas in the table capture nothing; they
  // receive the line to change as an argument.
  void (*apply)(CommandLine& line, const std::string& value);
  // For a value that may be left out: whether the next argument is one.
  bool (*takes)(const std::string& next) = nullptr;
};

// Rows without a last function have takes as nullptr, which makes their value compulsory. With
// --join and --watch the next argument is a value unless it starts with a dash; with --host it
// must be all digits.
constexpr Option OPTIONS[] = {
    {"--help", "", [](CommandLine& line, const std::string&) { line.help = true; }},
    {"--version", "", [](CommandLine& line, const std::string&) { line.version = true; }},
    {"--fullscreen", "", [](CommandLine& line, const std::string&) { line.fullscreen = true; }},
    {"--data-dir", "a folder",
     [](CommandLine& line, const std::string& value) { line.dataDir = value; }},
    {"--replay", "a replay file",
     [](CommandLine& line, const std::string& value) { line.replay = value; }},
    {"--verify-replay", "a replay file",
     [](CommandLine& line, const std::string& value) { line.verifyReplay = value; }},
    {"--create", "a server's address",
     [](CommandLine& line, const std::string& value) { line.create = value; }},
    {"--join", "a game's link",
     [](CommandLine& line, const std::string& value) { line.join = value; },
     [](const std::string& next) { return !next.starts_with("-"); }},
    {"--watch", "a game's link",
     [](CommandLine& line, const std::string& value) { line.watch = value; },
     [](const std::string& next) { return !next.starts_with("-"); }},
    {"--host", "a port",
     [](CommandLine& line, const std::string& value) {
       // An omitted port is replaced here, so the range check after the loop sees a number. --join
       // and --watch instead store the empty text, which stands for the clipboard.
       line.host = value.empty() ? DEFAULT_HOST_PORT : value;
     },
     IsNumber},
};

// The runs that are not the game's own: one at a time.
int OtherRuns(const CommandLine& line) {
  // Each has_value() adds 0 or 1. --fullscreen and --data-dir are left out because they may
  // accompany a run. Repeating one option still counts once, and its last value stays.
  return line.replay.has_value() + line.verifyReplay.has_value() + line.create.has_value() +
         line.join.has_value() + line.watch.has_value() + line.host.has_value();
}

// Names must match in full, so a shortened option such as "--full" finds nothing. The returned
// pointer refers to the constant table and stays valid.
const Option* FindOption(const std::string& name) {
  for (const Option& option : OPTIONS) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Kept in step with the manual page and the README.
constexpr const char* USAGE_TEXT = R"(Usage: ballista [--fullscreen] [--data-dir DIR]
       ballista [--fullscreen] [--data-dir DIR] --create URL | --join [LINK] | --host [PORT]
       ballista [--fullscreen] [--data-dir DIR] --watch [LINK]
       ballista [--fullscreen] --replay FILE
       ballista --verify-replay FILE
       ballista --help | --version
)";

constexpr const char* DESCRIPTION_TEXT = R"(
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
  --create URL      open a game on the Ballista server at URL (such as
                    http://example.org:8765), print its link on standard
                    output and play it once the other player has joined
  --join [LINK]     join the game of a link (http://HOST:PORT/#CODE); without
                    one, the link on the clipboard; a watch link watches
  --watch [LINK]    watch the game of a link (http://HOST:PORT/#CODE-watch,
                    or its play link) as it is played; without one, the link
                    on the clipboard; Esc stops watching; nothing goes on
                    the scoresheet
  --host [PORT]     host a game on this machine (port 8765 unless given):
                    the other player joins by the link shown, from Ballista
                    or from a browser
  --help            show this text and exit
  --version         show the version and exit

Configuration screen:
  Up, Down          choose an option
  Left, Right       change it
  Enter             accept the settings and go to the scoresheet
  Esc               quit
  F1                help
Scoresheet:
  Ins               add a player: Enter keeps the offered name, typing
                    replaces it, Up and Down change the letter under the
                    cursor (so the gamepad's D-pad can spell a name)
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
  F1                help page of these keys; any key returns to the battle
  Mouse             click a value to select it, then its left or right end
                    to change it
Text screens, with a mouse or a touch screen:
  Click             an option's name selects it, its value changes it; a row
                    of the scoresheet moves the bar there, and a click on the
                    bar's row (a double click) chooses it; a legend ("Ins Add
                    name", "Del", "Enter", "Esc", "F1 Help") or y/n does what
                    its key does; any click leaves a help page
Anywhere:
  Alt+Enter, F11    fullscreen on or off
  Ctrl+F5           save a screenshot (ballista_NNN.png) in the data folder
Gamepad:
  D-pad, left stick arrow keys      A, Start    Enter
  X                 Space           B, Back     Esc
  Y                 F1              shoulders   - and +
  right trigger     Ins             left trigger Del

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
    // The first equals sign divides name from value, so "--data-dir=a=b" gives the value "a=b".
    // Arguments without two leading dashes are not divided.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    // When there is no equals sign, equals is npos and substr returns the whole argument.
    const std::string name = argument.substr(0, equals);
    const Option* option = FindOption(name);
    if (option == nullptr) {
      line.error = "unknown argument '" + argument + "'";
      // Options read before the failure remain set in the returned line; the filled error field is
      // what tells that it must not be obeyed.
      return line;
    }
    const bool needsValue = *option->value != '\0';
    std::string value;
    if (equals != std::string::npos) {
      // Without this, "--fullscreen=no" would turn fullscreen on, since the switch's function
      // ignores the value it is given.
      if (!needsValue) {
        line.error = name + " takes no value";
        return line;
      }
      value = argument.substr(equals + 1);
    } else if (needsValue && i + 1 < arguments.size() &&
               (option->takes == nullptr || option->takes(arguments[i + 1]))) {
      // The increment steps past the value, so the loop does not read it again as an option. In
      // "--host abc" the word is not a number and is not consumed: the default port is stored, and
      // the next pass reports "abc" as unknown.
      value = arguments[++i];
    }
    // Catches a compulsory value that is missing at the end of the line as well as one left empty,
    // as in "--replay=". Options with a takes function may go on with an empty value.
    if (needsValue && value.empty() && option->takes == nullptr) {
      line.error = name + " needs " + option->value;
      return line;
    }
    option->apply(line, value);
  }
  // The port is looked at only when at most one run was asked for. Its tests must stay in this
  // order: digits alone and at most five of them keep std::stoi from throwing, since 99999 is the
  // largest it can meet. So 70000 is refused by the range and 123456 by its length.
  if (OtherRuns(line) > 1) {
    line.error = "--replay, --verify-replay, --create, --join, --watch and --host go one at a time";
  } else if (line.host && (!IsNumber(*line.host) || line.host->size() > 5 ||
                           std::stoi(*line.host) < 1 || std::stoi(*line.host) > 65535)) {
    line.error = "--host needs a port from 1 to 65535";
  }
  return line;
}

std::string UsageText() {
  return USAGE_TEXT;
}

std::string VersionText() {
  // A temporary state is filled with the start-up values just to read the two texts, so no Game is
  // needed. They are joined without a separator, so a blank between them has to be part of one of
  // the strings.
  GameState state;
  SetStartUpValues(state);
  return state.titleText + state.versionText;
}

std::string HelpText(const std::string& dataFolder) {
  // The first text becomes a std::string because two character pointers cannot be added. The
  // description starts with a newline, which leaves an empty line after the usage lines.
  std::string text = std::string(USAGE_TEXT) + DESCRIPTION_TEXT;
  // The description ends with a newline, so this sentence starts its own line, indented by two
  // blanks like the lines under "Files:". An unknown folder leaves the sentence out.
  if (!dataFolder.empty()) text += "  This run would use " + dataFolder + "\n";
  return text;
}
