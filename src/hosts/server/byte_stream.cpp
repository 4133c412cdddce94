/*
 * Holds the two kinds of stream behind ByteStream: one works on the TCP stream directly, the other
 * through an SSL stream laid over it. The constructor chosen decides the kind, and later calls
 * reach it through Impl's virtual methods. Handlers given to asynchronous operations are wrapped
 * in OnStreamExecutor first. A TLS stream must finish its handshake before it carries data.
 */
#include "hosts/server/byte_stream.h"

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

// Completes a type-erased handler on the stream's executor, the server's
// one thread: Boost 1.81 cannot post to the erased handler's own
// executor, which the stream's operations would otherwise ask for.
template <class Handler>
class OnStreamExecutor {
 public:
  explicit OnStreamExecutor(Handler handler) : handler_(std::move(handler)) {}
  template <class... Args>
  void operator()(Args... args) {
    // Called as an rvalue, since a completion handler is used up by its one call.
    std::move(handler_)(args...);
  }

 private:
  // The wrapper declares no associated executor, so Asio falls back to that of the stream.
  Handler handler_;
};

// The closing handshake's end for a stream, found where Beast keeps it.
void Teardown(beast::role_type role, auto& stream, ByteStream::Done done) {
  using beast::websocket::async_teardown;
  // The unqualified call lets argument-dependent lookup add the overloads for this stream's type
  // to the generic ones.
  async_teardown(role, stream, OnStreamExecutor(std::move(done)));
}

}  // namespace

class ByteStream::Plain final : public ByteStream::Impl {
 public:
  explicit Plain(beast::tcp_stream tcp) : tcp_(std::move(tcp)) {}
  beast::tcp_stream& Tcp() override { return tcp_; }
  // The handler runs before this call returns, so a caller must not count on doing anything in
  // between.
  void Handshake(Done done) override { std::move(done)(boost::system::error_code()); }
  void Shutdown(Done done) override {
    boost::system::error_code ignored;
    // Only sending ends; the peer's remaining bytes can still be read. A failure, such as a peer
    // already gone, is dropped and the handler still gets success.
    tcp_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    std::move(done)(boost::system::error_code());
  }
  void ReadSome(std::span<const asio::mutable_buffer> buffers, Transferred done) override {
    tcp_.async_read_some(buffers, OnStreamExecutor(std::move(done)));
  }
  void WriteSome(std::span<const asio::const_buffer> buffers, Transferred done) override {
    tcp_.async_write_some(buffers, OnStreamExecutor(std::move(done)));
  }
  // The leading :: selects the free function above; the bare name would find this member.
  void Teardown(beast::role_type role, Done done) override {
    ::Teardown(role, tcp_, std::move(done));
  }

 private:
  beast::tcp_stream tcp_;
};

// Owns the TCP stream as the SSL stream's lower layer, so Tcp() still reaches the socket and timer
// beneath the encryption.
class ByteStream::Tls final : public ByteStream::Impl {
 public:
  Tls(beast::tcp_stream tcp, asio::ssl::context& context) : ssl_(std::move(tcp), context) {}
  beast::tcp_stream& Tcp() override { return ssl_.next_layer(); }
  void Handshake(Done done) override {
    ssl_.async_handshake(asio::ssl::stream_base::server, OnStreamExecutor(std::move(done)));
  }
  // Unlike the plain kind, this completes later and passes errors on to the handler.
  void Shutdown(Done done) override { ssl_.async_shutdown(OnStreamExecutor(std::move(done))); }
  void ReadSome(std::span<const asio::mutable_buffer> buffers, Transferred done) override {
    ssl_.async_read_some(buffers, OnStreamExecutor(std::move(done)));
  }
  void WriteSome(std::span<const asio::const_buffer> buffers, Transferred done) override {
    ssl_.async_write_some(buffers, OnStreamExecutor(std::move(done)));
  }
  void Teardown(beast::role_type role, Done done) override {
    ::Teardown(role, ssl_, std::move(done));
  }

 private:
  asio::ssl::stream<beast::tcp_stream> ssl_;
};

ByteStream::ByteStream(beast::tcp_stream tcp) : impl_(std::make_unique<Plain>(std::move(tcp))) {}

ByteStream::ByteStream(beast::tcp_stream tcp, asio::ssl::context& tls)
    : impl_(std::make_unique<Tls>(std::move(tcp), tls)) {}

// Only the pointer moves, so the socket stays at its address. The moved-from stream has no Impl
// left, and its methods must not be called.
ByteStream::ByteStream(ByteStream&&) noexcept = default;

ByteStream::~ByteStream() = default;
