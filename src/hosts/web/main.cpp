#include <exception>
#include <optional>
#include <string>

#include "hosts/web/web_host.h"
#include "hosts/web/web_online.h"
#include "hosts/web/web_page.h"
#include "hosts/web/web_replays.h"
#include "program/run_program.h"

// The page's program: the saved files live in the browser's store, mounted
// as the working directory before the game opens them by their plain names.
// The page's arguments ask for an online set first (a link's #CODE). A
// replay or an online set the page asks for ends the game's run; the run
// asked for comes next, and after a replay the game starts again, as after
// a reload.
int main(int argc, char** argv) {
  WebHost host;
  const auto report = [&host](const std::string& message) { host.ReportError(message); };
  int status = 1;
  try {
    host.Open();
    ballista_mount_store();
    PageReplays replays(host);
    PageOnline online(host);
    std::optional<PageOnline::Request> request;
    if (argc == 3) {
      std::string problem;
      request = PageOnline::Read(argv[1], argv[2], problem);
      if (!request) ballista_online_status(("Ballista: " + problem).c_str());
    }
    for (;;) {
      status = request ? online.Run(*request, report) : RunProgram(host, report);
      if (!host.TakeInterrupt()) break;
      host.Detach();
      while (const auto path = replays.Take()) replays.Play(*path);
      request = online.Take();
    }
  } catch (const std::exception& error) {
    report(std::string("Ballista: ") + error.what());
  }
  host.Close();
  return status;
}
