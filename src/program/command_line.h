#pragma once

#include <optional>
#include <string>
#include <vector>

// What the desktop program was asked on its command line. Only the desktop
// entry point has one; the game itself takes no arguments.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  std::optional<std::string> dataDir;
  // A replay file to watch in the window, or to verify without one.
  std::optional<std::string> replay;
  std::optional<std::string> verifyReplay;
  // Online: a server's address to open a game on, a game's link to join (""
  // for the one on the clipboard), or the port to host a game on from this
  // machine.
  std::optional<std::string> create;
  std::optional<std::string> join;
  // A game's link to watch ("" for the one on the clipboard).
  std::optional<std::string> watch;
  std::optional<std::string> host;
  // Why the line cannot be obeyed (an unknown argument, an option without
  // its value), or "" when it can.
  std::string error;
};

// Reads `arguments` (without the program's name): --help, --version,
// --fullscreen, --data-dir DIR, --replay FILE, --verify-replay FILE,
// --create URL, --join [LINK], --watch [LINK] and --host [PORT] (each also as
// --option=VALUE). The first argument it does not know stops the reading
// with an error, so a mistyped option never starts the game doing something
// else; so does asking for two of the replay and online runs at once.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage lines that open the --help text, for an error report.
std::string UsageText();

// "Ballista v1.3", from the program's own title and version.
std::string VersionText();

// The --help text: usage, options, keys and where the files are kept, ending
// with `dataFolder`, the folder this run would use ("" when unknown).
std::string HelpText(const std::string& dataFolder);

// The port --host takes when none is given.
constexpr const char* DEFAULT_HOST_PORT = "8765";
