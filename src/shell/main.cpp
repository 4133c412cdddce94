/*
 * Opens the SDL host, runs start-up and the main loop on it, and turns the exception that ends
 * them into the exit status.
 */
#include <cstdio>
#include <exception>

#include "platform/files.h"
#include "platform/pc.h"
#include "platform/sdl/sdl_host.h"
#include "shell/exit_program.h"
#include "shell/game.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"

// The program takes no arguments; its command line is ignored.
int main() {
  // Declared outside the try block so that the handlers can still report through it.
  SdlHost host;
  try {
    host.Open();
    Pc pc(host);
    Game game(pc);
    StartUp(game);
    RunMainLoop(game);
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const HostClosed&) {
    return 0;
  } catch (const FileError& error) {
    host.ReportError("Ballista: " + error.fileName + ": " + error.reason);
    return 1;
  } catch (const std::exception& error) {
    host.ReportError(std::string("Ballista: ") + error.what());
    return 1;
  }
}
