#pragma once

#include <functional>
#include <string>

class SdlHost;
struct CommandLine;

// A desktop run whose first set is played online, as the command line asks
// (--create, --join, --watch or --host): reaches the server, or starts one inside
// this program, then runs the program in the window with that set first.
// Returns the exit status; what keeps the run from starting goes to `report`.
int RunOnline(SdlHost& host, const CommandLine& line,
              const std::function<void(const std::string&)>& report);
