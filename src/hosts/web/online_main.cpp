#include <string>

#include "hosts/web/page_program.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_link.h"
#include "hosts/web/web_online.h"
#include "online/game_link.h"
#include "online/run_online_program.h"

// The page's program with online play, which the page loads for a link
// (any address with a '#...') or for a set handed back by the program
// without it. What only this program links is here beside its main: the
// reading of the page's requests, and their online run, which the game
// alone hands back instead.

std::optional<PageOnline::Request> PageOnline::Read(const std::string& kind,
                                                    const std::string& link, std::string& problem) {
  if (kind != "--create" && kind != "--join" && kind != "--watch") {
    problem = "not an online request: " + kind;
    return std::nullopt;
  }
  const auto page = online::ParsePageAddress(link, problem);
  if (!page) return std::nullopt;
  Request asked;
  asked.play = page->play;
  asked.kind = kind;
  asked.link = link;
  asked.request.page = page->page;
  if (kind != "--create") {
    const std::string_view fragment = online::LinkFragment(link).value_or("");
    const auto game = online::ParseGameFragment(fragment, problem);
    if (!game) {
      problem = "this link's \"#" + std::string(fragment) + "\" is " + problem;
      return std::nullopt;
    }
    // A watch link watches, whichever way it came.
    const bool watch = kind == "--watch" || game->watch;
    asked.request.kind =
        watch ? online::OnlineRequest::Kind::WATCH : online::OnlineRequest::Kind::JOIN;
    asked.request.code = game->code;
  }
  return asked;
}

int PageOnline::Run(const Request& request, const std::function<void(const std::string&)>& report) {
  WebLink link(host_, request.play);
  online::OnlineNotes notes;
  notes.status = [](const std::string& status) { ballista_online_status(status.c_str()); };
  notes.announceLink = [](const std::string& gameLink, const std::string& code) {
    ballista_online_link(gameLink.c_str(), code.c_str());
  };
  notes.announceWatchLink = [](const std::string& watchLink) {
    ballista_online_watch_link(watchLink.c_str());
  };
  notes.outcome = [](const std::string& outcome) { ballista_online_outcome(outcome.c_str()); };
  notes.report = report;
  ballista_online_started(request.request.kind == online::OnlineRequest::Kind::WATCH,
                          request.request.code.c_str());
  // However the run ends, even by the page's asking for a replay meanwhile.
  struct Ended {
    Ended() = default;
    Ended(const Ended&) = delete;
    Ended& operator=(const Ended&) = delete;
    ~Ended() { ballista_online_ended(); }
  } ended;
  return online::RunOnlineProgram(host_, link, request.request, notes);
}

namespace {

std::optional<int> Play(PageOnline& online, const PageOnline::Request& request,
                        const PageReport& report) {
  return online.Run(request, report);
}

}  // namespace

// Its arguments ask for that set first. Afterwards it plays on as the other
// would.
int main(int argc, char** argv) {
  WebHost host;
  std::optional<PageOnline::Request> first;
  if (argc == 3) {
    std::string problem;
    first = PageOnline::Read(argv[1], argv[2], problem);
    if (!first) ballista_online_status(("Ballista: " + problem).c_str());
  }
  return RunPageProgram(host, std::move(first), {.read = PageOnline::Read, .play = Play});
}
