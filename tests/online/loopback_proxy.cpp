/*
 * A single thread relays bytes between accepted clients and fresh connections to the server port,
 * and it alone owns the connected sockets. Other threads reach it through atomics: a request
 * counter asks for a cut, a flag asks it to stop, and a total reports back. Each pass handles cut
 * requests first, then polls, accepts, and forwards what arrived.
 */
#include "loopback_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// Checks every few milliseconds for a stop or a cut.
constexpr int POLL_MILLISECONDS = 5;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Writes all of `bytes`; false when the other end is gone.
bool WriteAll(int fd, const char* bytes, ssize_t size) {
  while (size > 0) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error instead of a SIGPIPE that would end the process.
    const ssize_t n = send(fd, bytes, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes += n;
    size -= n;
  }
  return true;
}

struct Pair {
  int client;
  int server;
};

void Cut(const Pair& pair) {
  for (const int fd : {pair.client, pair.server}) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }
}

}  // namespace

LoopbackProxy::LoopbackProxy(int serverPort) : serverPort_(serverPort) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system pick a free port; getsockname then writes the chosen one back into
  // `address`.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackProxy::~LoopbackProxy() {
  // Run notices the flag after at most one poll timeout when idle. The join comes before the close
  // because Run still polls the listener.
  stop_ = true;
  thread_.join();
  close(listener_);
}

void LoopbackProxy::Run() {
  std::vector<Pair> pairs;
  int seversDone = 0;
  char chunk[16384];
  while (!stop_) {
    if (const int asked = severs_.load(); asked != seversDone) {
      seversDone = asked;
      for (const Pair& pair : pairs) Cut(pair);
      // Counts connections, not requests: two requests before one pass with three pairs open add
      // 3. It is raised after the cuts, so whoever sees the new total knows those sockets are
      // closed.
      severed_ += static_cast<int>(pairs.size());
      pairs.clear();
    }
    std::vector<pollfd> watched = {{listener_, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      watched.push_back({pair.client, POLLIN, 0});
      watched.push_back({pair.server, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), POLL_MILLISECONDS) <= 0) continue;
    if (watched[0].revents & POLLIN) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in target = Loopback(serverPort_);
      if (client >= 0 && server >= 0 &&
          connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        pairs.push_back({client, server});
      } else {
        if (client >= 0) close(client);
        if (server >= 0) close(server);
      }
    }
    // Pairs added above were not polled; the ends polled map onto the first ones.
    std::vector<Pair> kept;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const Pair& pair = pairs[i];
      bool open = true;
      // Pair i sits at 1 + 2i and 2 + 2i, after the listener. With one pair polled and one just
      // accepted, the size is 3: i = 0 gives 2 < 3 and is read, i = 1 gives 4 and is kept
      // untouched.
      if (1 + 2 * i + 1 < watched.size()) {
        for (const bool fromClient : {true, false}) {
          const pollfd& end = watched[1 + 2 * i + (fromClient ? 0 : 1)];
          if (!open || !(end.revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const ssize_t n = read(end.fd, chunk, sizeof chunk);
          // End of stream (0) or an error (-1) on either side ends both directions, and the pair
          // is cut without adding to severed_.
          open = n > 0 && WriteAll(fromClient ? pair.server : pair.client, chunk, n);
        }
      }
      if (open) {
        kept.push_back(pair);
      } else {
        Cut(pair);
      }
    }
    pairs = std::move(kept);
  }
  for (const Pair& pair : pairs) Cut(pair);
}
