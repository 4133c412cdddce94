#include "hosts/sdl/online_from_command_line.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/server/server.h"
#include "hosts/websocket/web_socket_link.h"
#include "online/run_online_program.h"
#include "program/command_line.h"

namespace {

// Where the installed browser build lives, served by a hosting game too.
constexpr const char* INSTALLED_SITE = "/usr/share/ballista/site";

// The request and the server to reach, from the command line (a --join
// without a link takes the one on the clipboard); nothing, with the reason
// reported, for an address or link that does not read.
std::optional<online::OnlineRequest> RequestFor(
    SdlHost& host, const CommandLine& line, online::ServerAddress& reach,
    const std::function<void(const std::string&)>& report) {
  std::string problem;
  online::OnlineRequest request;
  if (line.create) {
    const auto server = online::ParseServerAddress(*line.create, problem);
    if (!server) {
      report("Ballista: --create " + *line.create + ": " + problem);
      return std::nullopt;
    }
    request.server = reach = *server;
  } else if (line.join || line.watch) {
    const std::string option = line.join ? "--join" : "--watch";
    std::string text = line.join ? *line.join : *line.watch;
    if (text.empty()) {
      text = host.ClipboardText();
      const std::size_t start = text.find_first_not_of(" \t\r\n");
      text = start == std::string::npos
                 ? ""
                 : text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
      if (text.empty()) {
        report("Ballista: " + option +
               ": no game link on the clipboard; copy the link you were sent, or give it "
               "after " +
               option);
        return std::nullopt;
      }
    }
    const auto link = online::ParseGameLink(text, problem);
    if (!link) {
      report("Ballista: " + option + " " + text + ": " + problem);
      return std::nullopt;
    }
    // A watch link watches, whichever option gave it.
    request.kind = link->watch || line.watch ? online::OnlineRequest::Kind::WATCH
                                             : online::OnlineRequest::Kind::JOIN;
    request.code = link->code;
    request.server = reach = link->server;
  } else {
    // The game hosted here: this program reaches its own server on the
    // loopback, the other player by this machine's address on the network.
    request.server = {LocalNetworkAddress(), *line.host};
    reach = {"127.0.0.1", *line.host};
  }
  return request;
}

}  // namespace

int RunOnline(SdlHost& host, const CommandLine& line,
              const std::function<void(const std::string&)>& report) {
  // The window opens first: the link may come from the desktop's clipboard,
  // and what goes wrong is shown over it.
  host.Open(line.fullscreen);
  online::ServerAddress reach;
  const auto request = RequestFor(host, line, reach, report);
  if (!request) return 2;
  std::unique_ptr<EmbeddedServer> server;
  if (line.host) {
    ServerOptions options;
    options.port = std::stoi(*line.host);
    options.site = INSTALLED_SITE;
    try {
      server = std::make_unique<EmbeddedServer>(options);
    } catch (const std::exception& error) {
      report(std::string("Ballista: ") + error.what());
      return 1;
    }
  }
  // Every connection made, the first and those after a loss, lives as long
  // as the run.
  std::vector<std::unique_ptr<WebSocketLink>> links;
  // A server that cannot be reached is said at once; the game's own
  // connection is made when the player has chosen a name.
  try {
    WebSocketLink(reach.host, reach.port).Connect();
  } catch (const online::LinkLost& lost) {
    report("Ballista: " + lost.reason);
    return 1;
  }
  links.push_back(std::make_unique<WebSocketLink>(reach.host, reach.port));
  online::OnlineNotes notes;
  notes.reconnect = [&links, &reach]() -> online::Link* {
    try {
      links.push_back(std::make_unique<WebSocketLink>(reach.host, reach.port));
      links.back()->Connect();
      return links.back().get();
    } catch (const online::LinkLost&) {
      return nullptr;
    }
  };
  notes.status = [&host](const std::string& status) {
    host.SetTitle(status.empty() ? "Ballista" : "Ballista - " + status);
  };
  // The link and the outcome go to the terminal too, for whoever started
  // the game from a script.
  const auto print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  notes.announceLink = [&print](const std::string& link, const std::string&) { print(link); };
  notes.announceWatchLink = [&print](const std::string& link) { print("To watch: " + link); };
  notes.outcome = print;
  notes.report = report;
  return online::RunOnlineProgram(host, *links.front(), *request, notes);
}
