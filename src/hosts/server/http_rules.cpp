/*
 * Answers questions about web requests without keeping state. SiteFile checks the target's text
 * first and touches the disk only for names that pass; it then resolves links and compares the
 * result with the root. ContentType and OriginAllowed work on text alone.
 */
#include "hosts/server/http_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::size_t MAX_TARGET = 256;

// '%' is not accepted, so percent-encoded names are refused, not decoded.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// The names of a target's path, or nothing when one is not allowed.
std::optional<std::vector<std::string_view>> Names(std::string_view path) {
  std::vector<std::string_view> names;
  // Skips the leading slash, which SiteFile has checked. "/" gives no names and "/a/" gives just
  // "a", but "/a//b" is refused for its empty name.
  std::size_t start = 1;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    // Refusing a leading dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name.front() == '.' || !std::ranges::all_of(name, IsNameCharacter)) {
      return std::nullopt;
    }
    names.push_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace

std::optional<std::filesystem::path> SiteFile(const std::filesystem::path& root,
                                              std::string_view target) {
  if (target.size() > MAX_TARGET || !target.starts_with('/')) return std::nullopt;
  const std::string_view path = target.substr(0, target.find_first_of("?#"));
  const auto names = Names(path);
  if (!names) return std::nullopt;
  std::error_code error;
  // The root is resolved too, so that the comparison below is between two absolute paths free of
  // links.
  const std::filesystem::path base = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  std::filesystem::path file = base;
  for (std::string_view name : *names) file /= name;
  // An error here needs no check: canonical sets `error` anew and fails when the file does not
  // exist.
  if (std::filesystem::is_directory(file, error)) file /= "index.html";
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  if (error || !std::filesystem::is_regular_file(real, error)) return std::nullopt;
  // A link may lead within the site, never out of it.
  const auto [inside, rest] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  // Comparing whole path components keeps /srv/site2 out of /srv/site, which a comparison of text
  // prefixes would let through.
  if (inside != base.end()) return std::nullopt;
  return real;
}

std::string_view ContentType(const std::filesystem::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> TYPES = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/plain; charset=utf-8"},
      {".data", "application/octet-stream"},
      {".map", "application/json"},
  }};
  const std::string extension = file.extension().string();
  // The match is exact and case-sensitive, so ".PNG" gets the general binary type.
  for (const auto& [suffix, type] : TYPES) {
    if (extension == suffix) return type;
  }
  return "application/octet-stream";
}

bool OriginAllowed(std::string_view origin, std::string_view host,
                   const std::vector<std::string>& allowed) {
  if (origin.empty()) return true;
  // A list replaces the same-host rule below, so the server's own origin must then be listed too.
  if (!allowed.empty()) return std::ranges::find(allowed, origin) != allowed.end();
  for (std::string_view scheme : {"http://", "https://"}) {
    if (origin.starts_with(scheme) && origin.substr(scheme.size()) == host) return true;
  }
  return false;
}
