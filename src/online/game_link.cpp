/*
 * Reads and writes the links that carry a game code after "#", and the addresses of servers and
 * pages. Parsers return nothing on bad input and put the reason in `problem`, which is meaningful
 * only then. ParseGameLink splits a link at "#" and hands one half to ParseGameFragment, the other
 * to ParseServerAddress; LinkText puts such a link together again. Server and page addresses share
 * ParseAuthority for host and port.
 */
#include "online/game_link.h"

#include <algorithm>
#include <charconv>

#include "net/room_code.h"

namespace online {

namespace {

constexpr std::string_view WATCH_SUFFIX = "-watch";

// A port: 1 to 65535, in decimal without a sign.
bool IsPort(std::string_view text) {
  // from_chars stops at the first character that is no digit, so "80x" fails the end test, and
  // "70000" fails the range. Empty text is already an error there, which keeps front() from being
  // reached.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && text.front() != '+' &&
         value >= 1 && value <= 65535;
}

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// HOST[:PORT] or [IPV6][:PORT].
std::optional<ServerAddress> ParseAuthority(std::string_view text, std::string& problem) {
  // Port 80 stands unless the text names another.
  ServerAddress address{"", "80"};
  std::string_view rest;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      problem = "an IPv6 address without its closing ]";
      return std::nullopt;
    }
    // The host is kept without brackets: "[::1]:8080" gives host "::1" and leaves ":8080" as the
    // rest. The test below looks at the characters, not at how they are grouped.
    address.host = std::string(text.substr(1, close - 1));
    const bool ipv6 =
        !address.host.empty() && std::all_of(address.host.begin(), address.host.end(), [](char c) {
          return c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                 (c >= 'A' && c <= 'F');
        });
    if (!ipv6) {
      problem = "not an IPv6 address";
      return std::nullopt;
    }
    rest = text.substr(close + 1);
  } else {
    // The first colon ends the host, so an IPv6 address without brackets is refused: "::1" leaves
    // an empty host.
    const std::size_t colon = text.find(':');
    address.host = std::string(text.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    if (address.host.empty() ||
        !std::all_of(address.host.begin(), address.host.end(), HostCharacter)) {
      problem = "no host name";
      return std::nullopt;
    }
  }
  if (!rest.empty()) {
    // What follows the host must be a colon and a port: "[::1]80" and "localhost:" are both
    // refused.
    if (rest.front() != ':' || rest.size() < 2 || !IsPort(rest.substr(1))) {
      problem = "a port that is not a number from 1 to 65535";
      return std::nullopt;
    }
    address.port = std::string(rest.substr(1));
  }
  return address;
}

}  // namespace

std::optional<GameFragment> ParseGameFragment(std::string_view fragment, std::string& problem) {
  GameFragment read;
  // The suffix has to go first, as the code check wants exactly the code's length: "ABCDEF-watch"
  // becomes ABCDEF with watch set.
  if (fragment.ends_with(WATCH_SUFFIX)) {
    read.watch = true;
    fragment.remove_suffix(WATCH_SUFFIX.size());
  }
  if (!net::IsValidRoomCode(fragment)) {
    problem = "not a game code: six letters";
    return std::nullopt;
  }
  read.code = std::string(fragment);
  return read;
}

std::string FragmentText(const std::string& code, bool watch) {
  return code + (watch ? std::string(WATCH_SUFFIX) : "");
}

// The result is a view into the caller's text and lives no longer than that. A link ending in "#"
// gives an empty fragment, not nothing; the code check refuses it later.
std::optional<std::string_view> LinkFragment(std::string_view link) {
  const std::size_t hash = link.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  return link.substr(hash + 1);
}

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string& problem) {
  for (const std::string_view scheme : {"http://", "ws://"}) {
    if (text.starts_with(scheme)) text.remove_prefix(scheme.size());
  }
  if (text.starts_with("https://") || text.starts_with("wss://")) {
    problem = "secure links (https, wss) are for browsers; the desktop needs http";
    return std::nullopt;
  }
  const std::size_t slash = text.find('/');
  // The path is compared whole, so a query such as "/?x" is refused too.
  const std::string_view path = slash == std::string_view::npos ? "" : text.substr(slash);
  if (path != "" && path != "/" && path != "/play") {
    problem = "a path the server does not serve";
    return std::nullopt;
  }
  return ParseAuthority(text.substr(0, slash), problem);
}

std::optional<GameLink> ParseGameLink(std::string_view text, std::string& problem) {
  const auto fragment = LinkFragment(text);
  if (!fragment) {
    problem = "no game code after #";
    return std::nullopt;
  }
  // The code is checked before the server, so when both are wrong the player hears about the code.
  const auto game = ParseGameFragment(*fragment, problem);
  if (!game) return std::nullopt;
  const auto server = ParseServerAddress(text.substr(0, text.find('#')), problem);
  if (!server) return std::nullopt;
  return GameLink{*server, game->code, game->watch};
}

std::string LinkText(const ServerAddress& server, const std::string& code, bool watch) {
  // A colon in the host marks an IPv6 address, whose brackets ParseAuthority took off; without
  // them the port could not be told from the address. The port is written even when it is 80.
  const bool ipv6 = server.host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + server.host + "]" : server.host) + ":" + server.port + "/#" +
         FragmentText(code, watch);
}

// The page must come without a fragment of its own, since LinkFragment splits at the first "#".
std::string PageLinkText(const std::string& page, const std::string& code, bool watch) {
  return page + "#" + FragmentText(code, watch);
}

std::optional<PageAddress> ParsePageAddress(std::string_view text, std::string& problem) {
  text = text.substr(0, text.find('#'));
  std::string_view scheme;
  for (const std::string_view web : {"http://", "https://"}) {
    if (text.starts_with(web)) scheme = web;
  }
  if (scheme.empty()) {
    problem = "online play needs the page served by a Ballista server (http or https)";
    return std::nullopt;
  }
  const std::string_view rest = text.substr(scheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
  // Only the check matters here: the parsed address is dropped and a message about the page
  // replaces this one. The authority is later copied as written, so a missing port stays missing
  // and the scheme's default applies, not the parser's 80.
  std::string ignored;
  if (!ParseAuthority(authority, ignored)) {
    problem = "a page address without a host: " + std::string(text);
    return std::nullopt;
  }
  const bool secure = scheme == "https://";
  return PageAddress{std::string(text),
                     (secure ? "wss://" : "ws://") + std::string(authority) + "/play"};
}

}  // namespace online
