#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace online {

// Where a Ballista server listens: its site at http://HOST:PORT/ and its
// game at ws://HOST:PORT/play.
struct ServerAddress {
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::string port;
};

// What a game's link names after its '#': "CODE" joins the room CODE,
// "CODE-watch" watches it. The desktop, the browser's program and its page
// all read and write it here.
struct GameFragment {
  std::string code;
  bool watch = false;
};

// Reads a fragment, the text after the '#'. Nothing, with `problem` set,
// for anything but a game code with or without "-watch".
std::optional<GameFragment> ParseGameFragment(std::string_view fragment, std::string& problem);
// "CODE", or "CODE-watch" to watch.
std::string FragmentText(const std::string& code, bool watch = false);
// What follows the first '#' of `link`; nothing when it has none.
std::optional<std::string_view> LinkFragment(std::string_view link);

// A game's link: http://HOST:PORT/#CODE joins the room CODE, with "-watch"
// after the code it watches. The browser opens it as it stands; the desktop
// takes it with --join.
struct GameLink {
  ServerAddress server;
  std::string code;
  bool watch = false;
};

// Reads "http://HOST[:PORT][/]" (also "ws://", or no scheme); the port is 80
// when none is given. Nothing, with `problem` set, for anything else.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string& problem);
// Reads a server address followed by "#CODE" or "#CODE-watch".
std::optional<GameLink> ParseGameLink(std::string_view text, std::string& problem);
// The link that joins `code` (or watches it) on `server`.
std::string LinkText(const ServerAddress& server, const std::string& code, bool watch = false);
// The link that joins `code` (or watches it) from a browser's page: the
// page's address (PageAddress::page) with the fragment after it.
std::string PageLinkText(const std::string& page, const std::string& code, bool watch = false);

// A browser's page, served by a Ballista server: the address its game links
// start with, and where the server that served it plays.
struct PageAddress {
  std::string page;  // http(s)://HOST[:PORT]/PATH, without its #fragment
  std::string play;  // ws(s)://HOST[:PORT]/play
};

// Reads the page's own address (location.href), whose #fragment, if any, is
// dropped. Nothing, with `problem` set, for a page not served over http(s).
std::optional<PageAddress> ParsePageAddress(std::string_view text, std::string& problem);

}  // namespace online
