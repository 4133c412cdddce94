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
  // Arguments the program does not know; they are ignored.
  std::vector<std::string> ignored;
  // A known option used wrongly (--data-dir without a folder), or "".
  std::string error;
};

// Reads `arguments` (without the program's name): --help, --version,
// --fullscreen, and --data-dir DIR, --replay FILE and --verify-replay FILE
// (each also as --option=VALUE).
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "Ballista v1.3", from the program's own title and version.
std::string VersionText();

// The --help text: usage, options, keys and where the files are kept, ending
// with `dataFolder`, the folder this run would use ("" when unknown).
std::string HelpText(const std::string& dataFolder);
