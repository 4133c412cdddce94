#include "program/run_program.h"

#include <csignal>

#include "core/exit_program.h"
#include "core/game.h"
#include "pc/files.h"
#include "pc/pc.h"
#include "program/main_loop.h"
#include "program/start_up.h"
#include "replay/recording_host.h"
#include "replay/wait_trace.h"

int RunProgram(Host& host, const std::function<void(const std::string&)>& report,
               const std::function<void(Game&)>& beforeMainLoop) {
  // A write past the file-size limit then fails with EFBIG and is reported
  // like a full disk, instead of killing the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    TraceFromEnvironment trace(host);
    RecordingHost recorder(trace.Traced());
    Pc pc(recorder);
    Game game(pc);
    StartUp(game);
    if (beforeMainLoop) beforeMainLoop(game);
    RunMainLoop(game, &recorder);
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const HostClosed&) {
    return 0;
  } catch (const FileError& error) {
    report("Ballista: " + error.fileName + ": " + error.reason);
    return 1;
  }
}
