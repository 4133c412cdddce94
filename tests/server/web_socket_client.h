#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// A WebSocket client over a socket to 127.0.0.1, plain or TLS, small enough
// to misbehave on purpose: it can send half a request, a frame of any opcode
// or length, or nothing at all. Every wait is bounded.
namespace test_client {

using Clock = std::chrono::steady_clock;
constexpr auto DEFAULT_WAIT = std::chrono::seconds(5);

// Where a client connects: a port of 127.0.0.1, in plain text (a port alone
// says so), or over TLS trusting only the certificate in a PEM file, which
// must name 127.0.0.1.
struct Endpoint {
  // Implicit, so that a port alone still names a plain connection.
  Endpoint(int port) : port(port) {}
  Endpoint(int port, std::string trustedCertificate, int newestTlsVersion = 0)
      : port(port),
        trustedCertificate(std::move(trustedCertificate)),
        newestTlsVersion(newestTlsVersion) {}
  int port;
  std::string trustedCertificate;
  // The newest TLS version offered, as OpenSSL numbers them (TLS1_1_VERSION);
  // 0 for any. Below TLS 1.2 the client also lowers its own security level
  // so that it really offers it.
  int newestTlsVersion = 0;
};

class Socket {
 public:
  // Connects, and with TLS completes the handshake within DEFAULT_WAIT; a
  // failed handshake leaves it closed, with TlsError saying why.
  explicit Socket(const Endpoint& endpoint);
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&&) = delete;
  ~Socket();

  bool Connected() const { return fd_ >= 0; }
  // The server has closed the connection (or it never opened).
  bool AtEnd() const { return eof_ || fd_ < 0; }
  // False once the server has closed the connection or reset it.
  bool SendBytes(const std::string& bytes);
  // Up to `count` bytes, fewer when the server closes; nothing at the deadline.
  std::optional<std::string> ReadExactly(std::size_t count, Clock::time_point deadline);
  std::optional<std::string> ReadUntil(const std::string& end, Clock::time_point deadline);
  // Whether the server closes the connection before the deadline (reading
  // and dropping whatever it sends meanwhile).
  bool ClosedBy(Clock::time_point deadline);
  // Closes the socket without a word, TLS's close_notify included, as when
  // a network drops.
  void Close();
  // Why the TLS handshake failed; "" when it did not.
  const std::string& TlsError() const { return tlsError_; }

 private:
  struct Tls;
  bool Fill(Clock::time_point deadline);
  bool FillTls(Clock::time_point deadline);
  bool SendTls(const std::string& bytes);
  bool Handshake(const Endpoint& endpoint);
  // Waits until `fd_` is ready for `events`; false at the deadline.
  bool WaitFor(short events, Clock::time_point deadline) const;
  int fd_ = -1;
  bool eof_ = false;
  std::string buffer_;
  std::unique_ptr<Tls> tls_;
  std::string tlsError_;
};

// An HTTP exchange: the status code and the response's header and body.
struct HttpReply {
  int status = 0;
  std::string header;
  std::string body;
};
HttpReply HttpRequest(const Endpoint& endpoint, const std::string& request);

class WebSocket {
 public:
  // Connects and completes the handshake at /play; `origin` "" sends none.
  WebSocket(const Endpoint& endpoint, const std::string& origin = "");
  // The handshake's status: 101 when it was accepted.
  int HandshakeStatus() const { return status_; }
  Socket& Raw() { return socket_; }

  bool SendText(const std::string& text) { return SendFrame(1, text); }
  bool SendFrame(int opcode, const std::string& payload, bool fin = true);
  // The next text message, answering pings on the way; nothing when the
  // server closes the connection or the deadline passes.
  std::optional<std::string> Receive(Clock::time_point deadline = Clock::now() + DEFAULT_WAIT);
  // The next message that is not one of `skipped`'s kind.
  std::optional<std::string> ReceiveSkipping(const std::string& skipped,
                                             Clock::time_point deadline = Clock::now() +
                                                                          DEFAULT_WAIT);
  // Whether the server sent a close frame or closed the connection.
  bool Closed() const { return closed_; }
  // The close frame's code, 0 when there was none.
  int CloseCode() const { return closeCode_; }

 private:
  Socket socket_;
  int status_ = 0;
  bool closed_ = false;
  int closeCode_ = 0;
};

}  // namespace test_client
