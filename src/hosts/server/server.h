#pragma once

#include "hosts/server/server_options.h"

// Serves the site and the game's WebSocket on one port until SIGTERM or
// SIGINT, logging to stderr; returns the exit status (1 when it cannot
// listen). Its first line names the address and port it listens on.
int RunServer(const ServerOptions& options);
