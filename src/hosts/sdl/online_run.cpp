#include "hosts/sdl/online_run.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "hosts/sdl/sdl_host.h"
#include "hosts/server/server.h"
#include "hosts/websocket/web_socket_link.h"
#include "online/online_program.h"
#include "program/command_line.h"

namespace {

// Where the installed browser build lives, served by a hosting game too.
constexpr const char* INSTALLED_SITE = "/usr/share/ballista/site";

// The request and the server to reach, from the command line; nothing, with
// the reason reported, for an address or link that does not read.
std::optional<online::OnlineRequest> RequestFor(
    const CommandLine& line, online::ServerAddress& reach,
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
  } else if (line.join) {
    const auto link = online::ParseGameLink(*line.join, problem);
    if (!link) {
      report("Ballista: --join " + *line.join + ": " + problem);
      return std::nullopt;
    }
    if (link->watch) {
      report("Ballista: --join " + *line.join + ": watching a game is for the browser for now");
      return std::nullopt;
    }
    request.kind = online::OnlineRequest::Kind::JOIN;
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
  online::ServerAddress reach;
  const auto request = RequestFor(line, reach, report);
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
  std::unique_ptr<WebSocketLink> link;
  try {
    link = std::make_unique<WebSocketLink>(reach.host, reach.port);
  } catch (const online::LinkLost& lost) {
    report("Ballista: " + lost.reason);
    return 1;
  }
  online::OnlineNotes notes;
  notes.status = [&host](const std::string& status) {
    host.SetTitle(status.empty() ? "Ballista" : "Ballista - " + status);
  };
  // The link and the outcome go to the terminal too, for whoever started
  // the game from a script.
  const auto print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  notes.announceLink = print;
  notes.outcome = print;
  notes.report = report;
  host.Open(line.fullscreen);
  return online::RunOnlineProgram(host, *link, *request, notes);
}
