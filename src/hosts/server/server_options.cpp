#include "hosts/server/server_options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr const char* USAGE =
    "Usage: ballista-server [OPTION]...\n"
    "Serves online sets of Ballista and the browser version's site on one port.\n"
    "\n"
    "  --port PORT               listen on PORT (default 8765; 0: any free port)\n"
    "  --bind ADDRESS            listen on ADDRESS only (default ::, every address)\n"
    "  --site DIR                serve the browser version's site from DIR\n"
    "  --allow-origin ORIGIN     let pages from ORIGIN (https://example.org) play;\n"
    "                            may be repeated (default: only pages served here)\n"
    "  --handshake-timeout SECS  time to connect and enter a room (default 10)\n"
    "  --idle-timeout SECS       silence before a connection is closed (default 60)\n"
    "  --max-per-address N       connections from one address (default 16)\n"
    "  --help                    show this help and exit\n"
    "  --version                 show the version and exit\n"
    "\n"
    "Players reach the game at ws://HOST:PORT/play; the site at http://HOST:PORT/.\n"
    "For TLS put a reverse proxy in front (see docs/online.md).\n";

std::optional<double> Number(std::string_view text, double low, double high) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= low) ||
      !(value <= high)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ServerOptions ParseServerOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultSite) {
  ServerOptions options;
  options.site = defaultSite;
  for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (name == "--help" || name == "--version") {
      if (value) {
        options.error = name + " takes no value";
      } else {
        (name == "--help" ? options.help : options.version) = true;
      }
      continue;
    }
    const bool known = name == "--port" || name == "--bind" || name == "--site" ||
                       name == "--allow-origin" || name == "--handshake-timeout" ||
                       name == "--idle-timeout" || name == "--max-per-address";
    if (!known) {
      options.error = "unknown argument '" + arguments[i] + "'";
      break;
    }
    if (!value) {
      if (i + 1 == arguments.size()) {
        options.error = name + " needs a value";
        break;
      }
      value = arguments[++i];
    }
    const auto bad = [&] { options.error = "bad value for " + name + ": '" + *value + "'"; };
    if (name == "--port") {
      const auto port = Number(*value, 0, 65535);
      if (port && *port == static_cast<int>(*port)) {
        options.port = static_cast<int>(*port);
      } else {
        bad();
      }
    } else if (name == "--handshake-timeout" || name == "--idle-timeout") {
      const auto seconds = Number(*value, 0.1, 3600);
      if (!seconds) {
        bad();
      } else {
        (name == "--idle-timeout" ? options.idleSeconds : options.handshakeSeconds) = *seconds;
      }
    } else if (name == "--max-per-address") {
      const auto count = Number(*value, 1, 100000);
      if (count && *count == static_cast<int>(*count)) {
        options.maxPerAddress = static_cast<int>(*count);
      } else {
        bad();
      }
    } else if (value->empty()) {
      bad();
    } else if (name == "--bind") {
      options.bind = *value;
    } else if (name == "--site") {
      options.site = *value;
    } else {
      options.allowedOrigins.push_back(*value);
    }
  }
  return options;
}

std::string ServerUsage() {
  return USAGE;
}
