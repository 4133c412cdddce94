// What a connection costs ballista-server, in plain text and over TLS: starts
// the real server on loopback each way, holds CONNECTIONS WebSocket
// connections that enter no room, and prints the server's resident memory
// and CPU time per connection (for TLS, the handshake's). The certificate is
// a throwaway P-256 one for 127.0.0.1, made by the openssl tool.
//
// Usage: server_tls [CONNECTIONS]   (default 1000)

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server_process.h"
#include "web_socket_client.h"

namespace {

using test_client::Endpoint;
using test_client::WebSocket;

// Connections that live as long as the measurement, whatever its length.
const std::vector<std::string> PATIENT = {"--handshake-timeout", "3600",  "--idle-timeout", "3600",
                                          "--max-per-address",   "100000"};

// Opens `count` more connections to `endpoint` into `held`; false when one
// is refused.
bool Open(const Endpoint& endpoint, int count, std::vector<std::unique_ptr<WebSocket>>& held) {
  for (int i = 0; i < count; ++i) {
    held.push_back(std::make_unique<WebSocket>(endpoint));
    if (held.back()->HandshakeStatus() != 101) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (count < 1) {
    std::fprintf(stderr, "usage: server_tls [CONNECTIONS]\n");
    return 2;
  }
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  char pattern[] = "/tmp/ballista-tls-bench-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  const std::string certificate = (folder / "bench.crt").string();
  const std::string key = (folder / "bench.key").string();
  const std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
      " -subj /CN=ballista-bench -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + certificate + " 2>/dev/null";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "server_tls: openssl could not make a certificate\n");
    return 1;
  }
  std::printf(
      "| mode | connections | server with 20 held | memory per connection | server CPU per "
      "connection |\n");
  std::printf("|---|---|---|---|---|\n");
  int status = 0;
  for (const bool tls : {false, true}) {
    std::vector<std::string> arguments = PATIENT;
    if (tls) arguments.insert(arguments.end(), {"--tls-cert", certificate, "--tls-key", key});
    ServerProcess server(arguments);
    const Endpoint endpoint = tls ? Endpoint(server.Port(), certificate) : Endpoint(server.Port());
    std::vector<std::unique_ptr<WebSocket>> held;
    // A few first, so that the allocator's first pages are not counted.
    bool opened = Open(endpoint, 20, held);
    const long memoryBefore = server.ResidentKiB();
    const double cpuBefore = server.CpuSeconds();
    opened = opened && Open(endpoint, count, held);
    usleep(500000);
    if (!opened) {
      std::fprintf(stderr, "server_tls: a connection was refused:\n%s", server.Log().c_str());
      status = 1;
      continue;
    }
    std::printf("| %s | %d | %ld KiB | %.1f KiB | %.2f ms |\n", tls ? "TLS" : "plain", count,
                memoryBefore, static_cast<double>(server.ResidentKiB() - memoryBefore) / count,
                (server.CpuSeconds() - cpuBefore) * 1000 / count);
  }
  std::filesystem::remove_all(folder);
  return status;
}
