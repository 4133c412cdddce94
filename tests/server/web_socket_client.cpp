/*
 * Speaks to a server at three levels: raw bytes over a loopback socket, plain or TLS, then
 * one-shot HTTP exchanges and WebSocket frames on top. Reads share one buffer: Fill and FillTls
 * append what arrives, while ReadExactly and ReadUntil cut pieces off the front, so bytes that
 * come early wait for the next call. Deadlines are absolute, so several reads in a row share one
 * time budget. After a failed read, eof_ tells an ended connection from a deadline that merely
 * passed.
 */
#include "web_socket_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace test_client {

namespace {

// Stops at 0 because poll takes a negative timeout as "wait forever"; a deadline already past
// becomes a single check without waiting.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Takes the oldest queued error and drops the rest, so that they cannot colour a later
// SSL_get_error. An empty queue gives "closed".
std::string OpenSslReason() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  const char* reason = code == 0 ? nullptr : ERR_reason_error_string(code);
  return reason != nullptr ? reason : "closed";
}

}  // namespace

// OpenSSL's side of a TLS connection.
struct Socket::Tls {
  Tls() : context(SSL_CTX_new(TLS_client_method())) {}
  ~Tls() {
    // Still null when the certificate could not be loaded; SSL_free accepts that.
    SSL_free(session);
    SSL_CTX_free(context);
  }
  Tls(const Tls&) = delete;
  Tls& operator=(const Tls&) = delete;
  SSL_CTX* context;
  SSL* session = nullptr;
};

Socket::Socket(const Endpoint& endpoint) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Also catches a failed socket(): connect on descriptor -1 fails, and Close leaves fd_ at -1.
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
  const int one = 1;
  // Small frames leave at once instead of waiting for earlier data to be acknowledged.
  if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (fd_ >= 0 && !endpoint.trustedCertificate.empty() && !Handshake(endpoint)) Close();
}

// The source's fd_ becomes -1 so that its destructor does not close the descriptor, whose number
// the moved TLS session still uses.
Socket::Socket(Socket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      eof_(other.eof_),
      buffer_(std::move(other.buffer_)),
      tls_(std::move(other.tls_)),
      tlsError_(std::move(other.tlsError_)) {}

Socket::~Socket() {
  Close();
}

// May run twice, as the destructor calls it again: fd_ at -1 makes the second call do nothing.
// SSL_set_fd leaves the descriptor to its caller, so freeing the session does not close it.
void Socket::Close() {
  tls_.reset();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool Socket::WaitFor(short events, Clock::time_point deadline) const {
  pollfd watched{fd_, events, 0};
  // An error or hang-up counts as ready too; the caller's next OpenSSL call then reports it.
  return poll(&watched, 1, MillisecondsUntil(deadline)) > 0;
}

bool Socket::Handshake(const Endpoint& endpoint) {
  // OpenSSL writes to the socket without MSG_NOSIGNAL: a server closing
  // while the client writes must not end the test.
  signal(SIGPIPE, SIG_IGN);
  tls_ = std::make_unique<Tls>();
  SSL_CTX* context = tls_->context;
  // Without this a client finishes the handshake even when the certificate does not verify.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_load_verify_locations(context, endpoint.trustedCertificate.c_str(), nullptr) != 1) {
    tlsError_ = "cannot load " + endpoint.trustedCertificate + ": " + OpenSslReason();
    return false;
  }
  if (endpoint.newestTlsVersion != 0) {
    SSL_CTX_set_max_proto_version(context, endpoint.newestTlsVersion);
    if (endpoint.newestTlsVersion < TLS1_2_VERSION) SSL_CTX_set_security_level(context, 0);
  }
  tls_->session = SSL_new(context);
  // Verifying the chain alone would accept a trusted certificate issued for another address. The
  // check belongs to the session, so it is set after SSL_new and before SSL_connect.
  X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_->session), "127.0.0.1");
  // From here on OpenSSL returns WANT_READ or WANT_WRITE instead of blocking, which leaves the
  // waiting to WaitFor and its deadline.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  SSL_set_fd(tls_->session, fd_);
  const auto deadline = Clock::now() + DEFAULT_WAIT;
  while (true) {
    const int result = SSL_connect(tls_->session);
    if (result == 1) return true;
    const int error = SSL_get_error(tls_->session, result);
    const bool waits = error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    if (!waits || !WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
      tlsError_ = waits ? "no handshake in time" : OpenSslReason();
      return false;
    }
  }
}

// In OpenSSL's default mode a positive SSL_write means that all the bytes were taken, so there is
// no partial count to follow. A retry must repeat the same data, as this loop does.
bool Socket::SendTls(const std::string& bytes) {
  const auto deadline = Clock::now() + DEFAULT_WAIT;
  while (true) {
    const int n = SSL_write(tls_->session, bytes.data(), static_cast<int>(bytes.size()));
    if (n > 0) return true;
    const int error = SSL_get_error(tls_->session, n);
    // Cleared only after SSL_get_error, which itself looks at the error queue.
    ERR_clear_error();
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
    if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) return false;
  }
}

bool Socket::FillTls(Clock::time_point deadline) {
  char chunk[4096];
  while (true) {
    // Read before waiting: the session may hold decrypted bytes that poll cannot see. A record of
    // 10000 bytes takes three reads (4096, 4096, 1808), and the socket may be silent after the
    // first.
    const int n = SSL_read(tls_->session, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    const int error = SSL_get_error(tls_->session, n);
    ERR_clear_error();
    // The server's close_notify is answered, as a browser answers it.
    if (error == SSL_ERROR_ZERO_RETURN) SSL_shutdown(tls_->session);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      eof_ = true;
      return false;
    }
    if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) return false;
  }
}

bool Socket::SendBytes(const std::string& bytes) {
  // SSL_write has no success result for zero bytes, so an empty send is answered here.
  if (tls_ && fd_ >= 0) return bytes.empty() || SendTls(bytes);
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // send may take only part of the bytes; the next round continues after them.
    sent += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

// Adds at most one chunk. A passed deadline leaves eof_ false, so a later call can try again; an
// orderly close or a receive error sets it for good.
bool Socket::Fill(Clock::time_point deadline) {
  if (fd_ < 0 || eof_) return false;
  if (tls_) return FillTls(deadline);
  pollfd watched{fd_, POLLIN, 0};
  if (poll(&watched, 1, MillisecondsUntil(deadline)) <= 0) return false;
  char chunk[4096];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// When too little arrives the result is nullopt and the partial bytes stay in buffer_. A count of
// 0 succeeds without touching the socket, as for a frame with no payload.
std::optional<std::string> Socket::ReadExactly(std::size_t count, Clock::time_point deadline) {
  while (buffer_.size() < count) {
    if (!Fill(deadline)) return std::nullopt;
  }
  std::string bytes = buffer_.substr(0, count);
  buffer_.erase(0, count);
  return bytes;
}

std::optional<std::string> Socket::ReadUntil(const std::string& end, Clock::time_point deadline) {
  std::size_t found;
  // Searches the whole buffer each time, so an `end` split between two chunks is still found.
  while ((found = buffer_.find(end)) == std::string::npos) {
    if (!Fill(deadline)) return std::nullopt;
  }
  std::string bytes = buffer_.substr(0, found + end.size());
  buffer_.erase(0, found + end.size());
  return bytes;
}

bool Socket::ClosedBy(Clock::time_point deadline) {
  while (!AtEnd()) {
    buffer_.clear();
    // Fill also fails when the server closes; eof_ is then set and the loop ends with true.
    if (!Fill(deadline) && !eof_) return false;
  }
  return true;
}

HttpReply HttpRequest(const Endpoint& endpoint, const std::string& request) {
  Socket socket(endpoint);
  HttpReply reply;
  if (!socket.SendBytes(request)) return reply;
  const auto deadline = Clock::now() + DEFAULT_WAIT;
  const auto header = socket.ReadUntil("\r\n\r\n", deadline);
  if (!header || header->size() < 12) return reply;
  reply.header = *header;
  // In "HTTP/1.1 404 Not Found" the code is at offsets 9 to 11, hence the minimum of 12.
  reply.status = std::stoi(header->substr(9, 3));
  const std::size_t length = header->find("Content-Length: ");
  // A HEAD reply may state a length but carries no body; reading one would wait out the deadline.
  if (length != std::string::npos && request.rfind("HEAD", 0) != 0) {
    const auto body = socket.ReadExactly(std::stoul(header->substr(length + 16)), deadline);
    reply.body = body.value_or("");
  }
  return reply;
}

WebSocket::WebSocket(const Endpoint& endpoint, const std::string& origin) : socket_(endpoint) {
  std::string request =
      "GET /play HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(endpoint.port) +
      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
  if (!origin.empty()) request += "Origin: " + origin + "\r\n";
  request += "\r\n";
  if (!socket_.SendBytes(request)) return;
  const auto header = socket_.ReadUntil("\r\n\r\n", Clock::now() + DEFAULT_WAIT);
  if (header && header->size() >= 12) status_ = std::stoi(header->substr(9, 3));
  // No complete header leaves status_ at 0, which counts as closed too, so Receive returns at
  // once.
  closed_ = status_ != 101;
}

bool WebSocket::SendFrame(int opcode, const std::string& payload, bool fin) {
  std::string frame;
  // The top bit marks the last fragment: a whole text message starts with 0x81.
  frame += static_cast<char>((fin ? 0x80 : 0) | opcode);
  const std::size_t size = payload.size();
  // The 0x80 here says that the payload is masked, as a client's must be. Length 5 gives the byte
  // 0x85; length 300 gives 0xFE, then 1 and 44 (1 * 256 + 44).
  if (size < 126) {
    frame += static_cast<char>(0x80 | size);
  } else if (size < 65536) {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(size >> 8);
    frame += static_cast<char>(size & 255);
  } else {
    frame += static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>(size >> shift & 255);
  }
  const char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.append(mask, 4);
  for (std::size_t i = 0; i < size; ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
  return socket_.SendBytes(frame);
}

std::optional<std::string> WebSocket::Receive(Clock::time_point deadline) {
  while (!closed_) {
    const auto head = socket_.ReadExactly(2, deadline);
    if (!head) {
      closed_ = socket_.AtEnd();
      return std::nullopt;
    }
    const int opcode = (*head)[0] & 15;
    // Drops the mask bit: a server's frames come unmasked, so no key is read.
    std::uint64_t size = static_cast<unsigned char>((*head)[1]) & 127;
    if (size >= 126) {
      const auto extended = socket_.ReadExactly(size == 126 ? 2 : 8, deadline);
      if (!extended) return std::nullopt;
      size = 0;
      // Most significant byte first: 1 and 44 give 300.
      for (char c : *extended) size = size << 8 | static_cast<unsigned char>(c);
    }
    const auto payload = socket_.ReadExactly(size, deadline);
    if (!payload) return std::nullopt;
    if (opcode == 9) {
      // A pong returns the ping's payload, and the loop goes on under the same deadline.
      SendFrame(10, *payload);
    } else if (opcode == 8) {
      closed_ = true;
      if (payload->size() >= 2) {
        // Bytes 3 and 232 give 3 * 256 + 232 = 1000. The reply repeats the code without the reason
        // text.
        closeCode_ = static_cast<unsigned char>((*payload)[0]) << 8 |
                     static_cast<unsigned char>((*payload)[1]);
      }
      SendFrame(8, payload->substr(0, 2));
    } else if (opcode == 1) {
      return payload;
    }
  }
  return std::nullopt;
}

std::optional<std::string> WebSocket::ReceiveSkipping(const std::string& skipped,
                                                      Clock::time_point deadline) {
  while (true) {
    auto message = Receive(deadline);
    // Compares only the start of the message; all rounds share the one deadline.
    if (!message || !message->starts_with(skipped)) return message;
  }
}

}  // namespace test_client
