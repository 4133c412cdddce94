#include <exception>
#include <string>

#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "hosts/web/web_replays.h"
#include "program/run_program.h"

// The page's program: the saved files live in the browser's store, mounted
// as the working directory before the game opens them by their plain names.
// A replay the page asks for ends the game's run; once it has been watched
// the game starts again, as after a reload.
int main() {
  WebHost host;
  const auto report = [&host](const std::string& message) { host.ReportError(message); };
  int status = 1;
  try {
    host.Open();
    ballista_mount_store();
    PageReplays replays(host);
    for (;;) {
      status = RunProgram(host, report);
      if (!host.TakeInterrupt()) break;
      host.Detach();
      while (const auto path = replays.Take()) replays.Play(*path);
    }
  } catch (const std::exception& error) {
    report(std::string("Ballista: ") + error.what());
  }
  host.Close();
  return status;
}
