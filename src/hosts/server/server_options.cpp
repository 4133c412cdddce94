/*
 * Turns the command line into a ServerOptions through a table that pairs an option's name with a
 * function that checks and stores its value. ParseServerOptions walks the arguments, and
 * ApplyOption splits each one, finds its row and runs that row's function. Nothing here throws on
 * bad input or prints: a failure becomes text in the `error` field, and the walk ends there. The
 * rule that spans two options, certificate with key, is checked after the walk, since either may
 * come first.
 */
#include "hosts/server/server_options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

// The defaults quoted here are plain text, repeated from the initializers in ServerOptions; change
// both together.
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
    "  --tls-cert FILE           serve https and wss with the certificate chain in\n"
    "                            FILE (PEM, the server's own first); needs --tls-key\n"
    "  --tls-key FILE            the certificate's private key (PEM, no passphrase)\n"
    "  --help                    show this help and exit\n"
    "  --version                 show the version and exit\n"
    "\n"
    "Players reach the game at ws://HOST:PORT/play, the site at http://HOST:PORT/;\n"
    "with --tls-cert, wss:// and https:// instead. Or put a reverse proxy in front\n"
    "for TLS (see docs/online.md).\n";

// The whole text must be a number: "10s" stops the parse before the end and fails, as does an
// empty text.
std::optional<double> Number(std::string_view text, double low, double high) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The comparisons are negated so that NaN, which from_chars accepts as "nan", is rejected: it
  // compares false with both bounds.
  if (error != std::errc() || end != text.data() + text.size() || !(value >= low) ||
      !(value <= high)) {
    return std::nullopt;
  }
  return value;
}

// Stores `value` in `field` when it is a whole number within [low, high].
bool SetWhole(int& field, const std::string& value, int low, int high) {
  const auto number = Number(value, low, high);
  // The value was parsed as a double, so "8e3" passes as 8000 while "80.5" fails, as the cast
  // gives 80. The cast cannot overflow, because both bounds are ints.
  if (!number || *number != static_cast<int>(*number)) return false;
  field = static_cast<int>(*number);
  return true;
}

bool SetSeconds(double& field, const std::string& value) {
  const auto seconds = Number(value, 0.1, 3600);
  if (seconds) field = *seconds;
  return seconds.has_value();
}

// Refusing an empty value keeps "" meaning "not given", which the certificate and key check relies
// on.
bool SetText(std::string& field, const std::string& value) {
  if (value.empty()) return false;
  field = value;
  return true;
}

// One row per option; a new option is one more row. `apply` stores the value
// and says whether it was a good one; switches get "".
struct Option {
  const char* name;
  bool takesValue;
  bool (*apply)(ServerOptions& options, const std::string& value);
};

// The lambdas capture nothing, so they convert to plain function pointers. When an option is
// repeated the last value wins, except for --allow-origin, which collects them.
constexpr Option OPTIONS[] = {
    {"--help", false,
     [](ServerOptions& o, const std::string&) {
       o.help = true;
       return true;
     }},
    {"--version", false,
     [](ServerOptions& o, const std::string&) {
       o.version = true;
       return true;
     }},
    {"--port", true,
     [](ServerOptions& o, const std::string& v) { return SetWhole(o.port, v, 0, 65535); }},
    {"--bind", true, [](ServerOptions& o, const std::string& v) { return SetText(o.bind, v); }},
    {"--site", true, [](ServerOptions& o, const std::string& v) { return SetText(o.site, v); }},
    {"--allow-origin", true,
     [](ServerOptions& o, const std::string& v) {
       if (v.empty()) return false;
       o.allowedOrigins.push_back(v);
       return true;
     }},
    {"--handshake-timeout", true,
     [](ServerOptions& o, const std::string& v) { return SetSeconds(o.handshakeSeconds, v); }},
    {"--idle-timeout", true,
     [](ServerOptions& o, const std::string& v) { return SetSeconds(o.idleSeconds, v); }},
    {"--max-per-address", true,
     [](ServerOptions& o, const std::string& v) {
       return SetWhole(o.maxPerAddress, v, 1, 100000);
     }},
    {"--tls-cert", true,
     [](ServerOptions& o, const std::string& v) { return SetText(o.tlsCertificate, v); }},
    {"--tls-key", true,
     [](ServerOptions& o, const std::string& v) { return SetText(o.tlsKey, v); }},
};

const Option* FindOption(const std::string& name) {
  for (const Option& option : OPTIONS) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Applies the option that starts at arguments[i], "--name=value" or
// "--name value", and returns the index of its last argument; sets
// options.error when it is used wrongly.
std::size_t ApplyOption(const std::vector<std::string>& arguments, std::size_t i,
                        ServerOptions& options) {
  std::string name = arguments[i];
  std::optional<std::string> value;
  // Splits at the first '=' only, so a value may contain more of them: "--site=a=b" gives "--site"
  // and "a=b". The value is copied out before the name is cut short.
  if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
    value = name.substr(equals + 1);
    name.resize(equals);
  }
  const Option* option = FindOption(name);
  if (option == nullptr) {
    options.error = "unknown argument '" + arguments[i] + "'";
  } else if (!option->takesValue && value) {
    options.error = name + " takes no value";
  } else if (option->takesValue && !value && i + 1 == arguments.size()) {
    options.error = name + " needs a value";
  } else {
    // Takes the next argument as the value even if it starts with "--". Moving `i` makes the
    // caller skip it: for "--port 80" at index 0 this returns 1, and the loop goes on at 2.
    if (option->takesValue && !value) value = arguments[++i];
    const std::string text = value.value_or("");
    if (!option->apply(options, text)) options.error = "bad value for " + name + ": '" + text + "'";
  }
  return i;
}

}  // namespace

ServerOptions ParseServerOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultSite) {
  ServerOptions options;
  options.site = defaultSite;
  for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
    i = ApplyOption(arguments, i, options);
  }
  // The two differ in emptiness only when exactly one was given. An earlier error is kept rather
  // than overwritten.
  if (options.error.empty() && options.tlsCertificate.empty() != options.tlsKey.empty()) {
    options.error = "--tls-cert and --tls-key go together: give both or neither";
  }
  return options;
}

std::string ServerUsage() {
  return USAGE;
}
