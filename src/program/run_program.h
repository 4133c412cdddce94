#pragma once

#include <functional>
#include <string>

class Host;
struct Game;

// Runs the whole program on `host` (start-up, then the main loop) until it
// ends and returns its exit status: that of ExitProgram, 0 when the host's
// window is closed, and 1 after a file failure, which is handed to `report`
// as "Ballista: <file>: <reason>". Other exceptions pass through.
// `beforeMainLoop`, when given, runs between start-up and the main loop (an
// online run's first set).
int RunProgram(Host& host, const std::function<void(const std::string&)>& report,
               const std::function<void(Game&)>& beforeMainLoop = {});
