/*
 * Plays one run after another on a single host: an online set or the game, then, if the page
 * interrupted it, the replays asked for before the next run.
 */
#include "hosts/web/page_program.h"

#include <exception>

#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "hosts/web/web_replays.h"
#include "program/run_program.h"

int RunPageProgram(WebHost& host, std::optional<PageOnline::Request> first,
                   const OnlineTaking& taking) {
  const PageReport report = [&host](const std::string& message) { host.ReportError(message); };
  // Stays 1 when a failure or a hand-over comes before any run has returned its status.
  int status = 1;
  try {
    host.Open();
    ballista_mount_store();
    PageReplays replays(host);
    PageOnline online(host, taking.read);
    std::optional<PageOnline::Request> request = std::move(first);
    for (;;) {
      if (request) {
        const std::optional<int> played = taking.play(online, *request, report);
        if (!played) break;
        status = *played;
      } else {
        status = RunProgram(host, report);
      }
      if (!host.TakeInterrupt()) break;
      host.Detach();
      while (const auto replay = replays.Take()) replays.Play(*replay);
      request = online.Take();
    }
  } catch (const std::exception& error) {
    report(std::string("Ballista: ") + error.what());
  }
  // After the catch, so that Close also passes a failure reported there to the page.
  host.Close();
  return status;
}
