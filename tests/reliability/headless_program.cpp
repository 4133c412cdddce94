#include "reliability/headless_program.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/pc.h"
#include "shell/exit_program.h"
#include "shell/game.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"

int RunHeadlessProgram(HeadlessHost& host) {
  try {
    Pc pc(host);
    Game game(pc);
    StartUp(game);
    RunMainLoop(game);
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const FileError& error) {
    std::fprintf(stderr, "Ballista: %s: %s\n", error.fileName.c_str(), error.reason.c_str());
    return 1;
  } catch (const ScriptExhausted& error) {
    std::fprintf(stderr, "script exhausted: %s\n", error.what());
    return 99;
  }
}
