#include "program/run_program.h"

#include "core/exit_program.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "program/main_loop.h"
#include "program/start_up.h"

int RunProgram(Host& host, const std::function<void(const std::string&)>& report) {
  try {
    Pc pc(host);
    Game game(pc);
    StartUp(game);
    RunMainLoop(game);
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const HostClosed&) {
    return 0;
  } catch (const FileError& error) {
    report("Ballista: " + error.fileName + ": " + error.reason);
    return 1;
  }
}
