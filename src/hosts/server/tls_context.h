#pragma once

#include <boost/asio/ssl/context.hpp>
#include <functional>
#include <optional>
#include <string>

#include "hosts/server/server_options.h"

// The server's TLS side apart from the sockets: the certificate and key it
// serves with, read once at start.

// The TLS settings for `options`' certificate and key (TLS 1.2 at least),
// or nothing when the server is to speak plain HTTP. Throws
// std::runtime_error naming the file and what is wrong with it: it cannot
// be read, holds no certificate or key in PEM form, the key has a
// passphrase, or the key does not belong to the certificate. `log` hears
// what an admin should know: the certificate's end of validity, and a key
// file that others than its owner can read. Nothing of the key is logged.
std::optional<boost::asio::ssl::context> MakeTlsContext(
    const ServerOptions& options, const std::function<void(const std::string&)>& log);
