// ballista-server: online sets and the browser version's site on one port.

#include <iostream>
#include <string>
#include <vector>

#include "hosts/server/server.h"
#include "hosts/server/server_options.h"
#include "program/command_line.h"

// An error wins over help and version: the usage then goes to standard error with exit status 2,
// while a requested usage or version goes to standard output with 0. Otherwise the server's result
// becomes the exit status.
int main(int argc, char** argv) {
  const ServerOptions options =
      ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), BALLISTA_DEFAULT_SITE);
  if (!options.error.empty()) {
    std::cerr << "ballista-server: " << options.error << "\n\n" << ServerUsage();
    return 2;
  }
  if (options.help) {
    std::cout << ServerUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "ballista-server (" << VersionText() << ")\n";
    return 0;
  }
  return RunServer(options);
}
