// The only client file that includes Boost.Beast, which is slow to compile.

#include "hosts/websocket/web_socket_link.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "net/message_format.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(5);
constexpr auto CLOSE_TIMEOUT = std::chrono::seconds(1);
constexpr const char* PLAY_PATH = "/play";

}  // namespace

// Everything but the queues runs on the Asio thread; the game's thread only
// posts what it sends and takes what arrived, under the lock.
struct WebSocketLink::Connection {
  std::string host;
  std::string port;
  asio::io_context io;
  // Built on `io`, which must stay declared before it: members are built in this order and
  // destroyed in reverse.
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  // Touched on the Asio thread alone, so it needs no lock; its front is the text being written.
  std::deque<std::string> outgoing;
  std::thread thread;

  // Guards incoming, closed and reason, which both threads use.
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> incoming;
  bool closed = false;
  std::string reason;

  void Fail(const std::string& why) {
    const std::lock_guard lock(mutex);
    // A failing read and a failing write may both report; the first reason is kept.
    if (!closed) reason = why;
    closed = true;
    arrived.notify_all();
  }

  void ReadNext() {
    // Each finished read starts the next, so one read at most is under way; an error ends the
    // chain.
    ws.async_read(buffer, [this](beast::error_code error, std::size_t) {
      if (error) {
        Fail(error == websocket::error::closed ? "the server closed the connection"
                                               : error.message());
        return;
      }
      {
        const std::lock_guard lock(mutex);
        incoming.push_back(beast::buffers_to_string(buffer.data()));
      }
      // async_read appends to the buffer, so without this the next message would begin with the
      // text of this one.
      buffer.consume(buffer.size());
      arrived.notify_all();
      ReadNext();
    });
  }

  void WriteNext() {
    // asio::buffer does not copy, so the text must stay at the front until the write is done.
    // Appending to a deque leaves its other elements in place.
    ws.async_write(asio::buffer(outgoing.front()), [this](beast::error_code error, std::size_t) {
      if (error) {
        Fail(error.message());
        return;
      }
      outgoing.pop_front();
      if (!outgoing.empty()) WriteNext();
    });
  }
};

WebSocketLink::WebSocketLink(const std::string& host, const std::string& port)
    : connection_(std::make_unique<Connection>()) {
  connection_->host = host;
  connection_->port = port;
}

void WebSocketLink::Connect() {
  Connection& c = *connection_;
  // The thread exists only once a connection has succeeded, so after a failed attempt this does
  // not return early.
  if (c.thread.joinable()) return;
  // The Host header, and the address in a message: an IPv6 address in brackets.
  const bool ipv6 = c.host.find(':') != std::string::npos;
  // Host "::1" with port "8080" gives "[::1]:8080", while "localhost" gives "localhost:8080". The
  // resolver takes the host without brackets.
  const std::string where = (ipv6 ? "[" + c.host + "]" : c.host) + ":" + c.port;
  try {
    tcp::resolver resolver(c.io);
    const auto addresses = resolver.resolve(c.host, c.port);
    beast::get_lowest_layer(c.ws).expires_after(CONNECT_TIMEOUT);
    beast::get_lowest_layer(c.ws).connect(addresses);
    c.ws.handshake(where, PLAY_PATH);
    // A deadline left on the TCP layer would cut off the long reads that follow.
    beast::get_lowest_layer(c.ws).expires_never();
  } catch (const boost::system::system_error& error) {
    throw online::LinkLost{"cannot reach " + where + ": " + error.code().message()};
  }
  c.ws.text(true);
  // The server's pings are answered by the stream itself while it reads.
  c.ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
  // The read must be started before the thread: run() returns at once when it has no work.
  c.ReadNext();
  c.thread = std::thread([&c] { c.io.run(); });
}

WebSocketLink::~WebSocketLink() {
  Connection& c = *connection_;
  if (!c.thread.joinable()) return;
  try {
    asio::post(c.io, [&c] {
      beast::get_lowest_layer(c.ws).expires_after(CLOSE_TIMEOUT);
      c.ws.async_close(websocket::close_code::normal, [&c](beast::error_code) {
        beast::error_code ignored;
        beast::get_lowest_layer(c.ws).socket().close(ignored);
      });
    });
    // The handlers hold references into the connection, so the thread must have finished before
    // the connection is destroyed.
    c.thread.join();
  } catch (const std::exception&) {
    // Stopping the loop at once is all that is left.
    c.io.stop();
    if (c.thread.joinable()) c.thread.join();
  }
}

void WebSocketLink::Send(const net::ClientMessage& message) {
  Connect();
  Connection& c = *connection_;
  {
    const std::lock_guard lock(c.mutex);
    // The message is dropped without an error here; the loss is told by Receive.
    if (c.closed) return;
  }
  // The message is serialized here, on the game's thread, so the handler owns its text and does
  // not need `message` any more.
  asio::post(c.io, [&c, text = net::Serialize(message)]() mutable {
    c.outgoing.push_back(std::move(text));
    // A size of 1 means that no write was under way. With more, WriteNext goes on to this text
    // itself, as the stream allows one write at a time.
    if (c.outgoing.size() == 1) c.WriteNext();
  });
}

std::vector<net::ServerMessage> WebSocketLink::Receive(double seconds) {
  Connection& c = *connection_;
  if (!c.thread.joinable()) {
    // Nothing can come before the first message has gone.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return {};
  }
  std::unique_lock lock(c.mutex);
  // Returns early on a message or a failure; if one is already there, it does not wait at all.
  c.arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                     [&c] { return !c.incoming.empty() || c.closed; });
  std::vector<net::ServerMessage> messages;
  while (!c.incoming.empty()) {
    auto parsed = net::ParseServerMessage(c.incoming.front());
    c.incoming.pop_front();
    if (!parsed.message) {
      // A server this version cannot read cannot be played with.
      c.incoming.clear();
      c.closed = true;
      c.reason = "the server sent a message this version cannot read (" + parsed.problem + ")";
      break;
    }
    messages.push_back(std::move(*parsed.message));
  }
  // Messages that came before the failure are returned first, and the loss is thrown only when
  // there are none.
  if (messages.empty() && c.closed) throw online::LinkLost{c.reason};
  return messages;
}
