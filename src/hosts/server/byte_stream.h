#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// The bytes of one of the server's connections, in plain text or over TLS,
// as one type: Beast's HTTP and WebSocket code, built once for it, serves
// both, and only this stream's own few operations differ. A read or write
// takes as many buffers as one system call does, as a socket's does.
class ByteStream {
 public:
  using executor_type = boost::asio::any_io_executor;
  using Done = boost::asio::any_completion_handler<void(boost::system::error_code)>;
  using Transferred =
      boost::asio::any_completion_handler<void(boost::system::error_code, std::size_t)>;

  // Plain text.
  explicit ByteStream(boost::beast::tcp_stream tcp);
  // TLS with the server's settings, begun by AsyncHandshake.
  ByteStream(boost::beast::tcp_stream tcp, boost::asio::ssl::context& tls);
  ByteStream(ByteStream&&) noexcept;
  ByteStream& operator=(ByteStream&&) = delete;
  ~ByteStream();

  // The TCP stream beneath: its timer bounds every wait, TLS's too.
  boost::beast::tcp_stream& Tcp() { return impl_->Tcp(); }
  executor_type get_executor() { return Tcp().get_executor(); }

  // The TLS handshake; done at once in plain text.
  void AsyncHandshake(Done done) { impl_->Handshake(std::move(done)); }
  // The end of what the server sends: TLS's close_notify and the peer's
  // answer, or the socket's send side shut at once.
  void AsyncShutdown(Done done) { impl_->Shutdown(std::move(done)); }

  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [this](auto handler, const Buffers& gathered) {
          impl_->ReadSome(Gather(gathered, impl_->reading), Transferred(std::move(handler)));
        },
        token, buffers);
  }

  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [this](auto handler, const Buffers& gathered) {
          impl_->WriteSome(Gather(gathered, impl_->writing), Transferred(std::move(handler)));
        },
        token, buffers);
  }

  // What Beast's WebSocket asks of its stream: the closing handshake's end
  // (TLS's close_notify, then the TCP stream's own), and a hard close.
  template <class Handler>
  friend void async_teardown(boost::beast::role_type role, ByteStream& stream, Handler&& handler) {
    stream.impl_->Teardown(role, Done(std::forward<Handler>(handler)));
  }
  friend void beast_close_socket(ByteStream& stream) { stream.Tcp().close(); }

 private:
  // What one readv or writev takes, as for Asio's sockets.
  static constexpr std::size_t MAX_BUFFERS = 64;

  // A kind of stream, plain or TLS (byte_stream.cpp).
  struct Impl {
    virtual ~Impl() = default;
    virtual boost::beast::tcp_stream& Tcp() = 0;
    virtual void Handshake(Done done) = 0;
    virtual void Shutdown(Done done) = 0;
    virtual void ReadSome(std::span<const boost::asio::mutable_buffer> buffers,
                          Transferred done) = 0;
    virtual void WriteSome(std::span<const boost::asio::const_buffer> buffers,
                           Transferred done) = 0;
    virtual void Teardown(boost::beast::role_type role, Done done) = 0;
    // The buffers of the one read and the one write under way, which stay
    // put when the stream moves.
    std::vector<boost::asio::mutable_buffer> reading;
    std::vector<boost::asio::const_buffer> writing;
  };
  class Plain;
  class Tls;

  // The first non-empty buffers of `sequence`, kept in `into`.
  template <class Sequence, class Buffer>
  static std::span<const Buffer> Gather(const Sequence& sequence, std::vector<Buffer>& into) {
    into.clear();
    for (auto it = boost::asio::buffer_sequence_begin(sequence);
         it != boost::asio::buffer_sequence_end(sequence) && into.size() < MAX_BUFFERS; ++it) {
      const Buffer buffer(*it);
      if (buffer.size() != 0) into.push_back(buffer);
    }
    return into;
  }

  std::unique_ptr<Impl> impl_;
};
