#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The plain-HTTP side of the server, apart from the sockets: which file of
// the site a request names, what type it is, and which pages may open the
// game's WebSocket.

// The path the game's WebSocket is reached at.
constexpr std::string_view PLAY_PATH = "/play";
// The header that tells a page of the site that its server plays there:
// a proxy in front passes it on, where it would replace the Server header.
constexpr std::string_view PLAY_HEADER = "X-Ballista-Play";

// The regular file under `root` that `target` names ("/" and folders name
// their index.html), or nothing. Only letters, digits, '.', '-' and '_' may
// make up a name, no name may start with '.', and a file that a link takes
// outside `root` is not served.
std::optional<std::filesystem::path> SiteFile(const std::filesystem::path& root,
                                              std::string_view target);

// The Content-Type for a file of the site, by its extension.
std::string_view ContentType(const std::filesystem::path& file);

// Whether a page from `origin` may open the WebSocket of the server that the
// browser knows as `host` (the Host header): a client that sends no Origin
// is no browser and may; otherwise the origin must be listed, or, with no
// list, be this server itself.
bool OriginAllowed(std::string_view origin, std::string_view host,
                   const std::vector<std::string>& allowed);
