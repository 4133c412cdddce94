/*
 * Turns what the page asks for into a checked request, and plays that request online. Read
 * validates the kind, the page address and, for joining or watching, the code after the '#'. Run
 * then builds the link from the address Read found, wires the program's notes to the page's
 * functions and stays in the online program until it ends.
 */
#include "hosts/web/web_host.h"
#include "hosts/web/web_link.h"
#include "hosts/web/web_online.h"
#include "net/room_code.h"
#include "online/game_link.h"
#include "online/online_program.h"

namespace {

constexpr std::string_view WATCH_SUFFIX = "-watch";

}  // namespace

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
  // A request to create carries no code, and its request.kind stays at the default.
  if (kind != "--create") {
    const std::size_t hash = link.find('#');
    std::string code = hash == std::string::npos ? "" : link.substr(hash + 1);
    // A watch link watches, whichever way it came.
    const bool watch = kind == "--watch" || code.ends_with(WATCH_SUFFIX);
    // "ABCDEF-watch" has 12 characters and the suffix 6, so "ABCDEF" is left; with "--join" it
    // still watches.
    if (code.ends_with(WATCH_SUFFIX)) code.resize(code.size() - WATCH_SUFFIX.size());
    if (!net::IsValidRoomCode(code)) {
      problem = "not a game code (six letters): " + code;
      return std::nullopt;
    }
    asked.request.kind =
        watch ? online::OnlineRequest::Kind::WATCH : online::OnlineRequest::Kind::JOIN;
    asked.request.code = code;
  }
  return asked;
}

// Needs a request made by Read, since Unread fills in only kind and link and leaves `play` empty.
int PageOnline::Run(const Request& request, const std::function<void(const std::string&)>& report) {
  WebLink link(host_, request.play);
  online::OnlineNotes notes;
  notes.status = [](const std::string& status) { ballista_online_status(status.c_str()); };
  notes.announceLink = [](const std::string& gameLink) { ballista_online_link(gameLink.c_str()); };
  notes.announceWatchLink = [](const std::string& watchLink) {
    ballista_online_watch_link(watchLink.c_str());
  };
  notes.outcome = [](const std::string& outcome) { ballista_online_outcome(outcome.c_str()); };
  notes.report = report;
  ballista_online_started(request.request.kind == online::OnlineRequest::Kind::WATCH);
  // However the run ends, even by the page's asking for a replay meanwhile.
  struct Ended {
    Ended() = default;
    Ended(const Ended&) = delete;
    Ended& operator=(const Ended&) = delete;
    // A destructor runs on a return and on an exception alike. `ended` is declared after `link`,
    // so the page hears of the end before the link closes.
    ~Ended() { ballista_online_ended(); }
  } ended;
  return online::RunOnlineProgram(host_, link, request.request, notes);
}
