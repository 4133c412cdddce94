// The server's sockets, on one thread: HTTP for the site's files and the
// WebSocket upgrade at PLAY_PATH, after which every message goes to the
// lobby and every action the lobby takes comes back here. Finished sets go
// to the referee's thread, whose answers come back to this one. Every
// connection is a ByteStream, plain or TLS alike. With byte_stream.cpp the
// only file that includes Boost.Beast, which is slow to compile.

#include "hosts/server/server.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "hosts/server/address_key.h"
#include "hosts/server/byte_stream.h"
#include "hosts/server/http_rules.h"
#include "hosts/server/referee_worker.h"
#include "hosts/server/tls_context.h"
#include "net/lobby.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Seconds = std::chrono::duration<double>;

// A connection whose reader falls this far behind the live set is cut off.
// A newcomer's catch-up is not counted: it comes all at once, up to a whole
// log of the room's, before a byte of it can have been read.
constexpr std::size_t MAX_QUEUED_BYTES = 256 * 1024;
constexpr int MAX_REQUESTS_PER_CONNECTION = 100;
constexpr std::size_t MAX_REQUEST_HEADER = 8192;
constexpr auto STOP_GRACE = std::chrono::seconds(2);

void LogLine(const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::cerr << stamp << ' ' << line << std::endl;
}

class Server;

// Counts a connection against its address for as long as it lives.
class AddressSlot {
 public:
  AddressSlot(std::unordered_map<std::string, int>& counts, std::string key)
      : counts_(&counts), key_(std::move(key)) {
    ++(*counts_)[key_];
  }
  AddressSlot(AddressSlot&& other) noexcept
      : counts_(std::exchange(other.counts_, nullptr)), key_(std::move(other.key_)) {}
  AddressSlot& operator=(AddressSlot&&) = delete;
  ~AddressSlot() {
    if (counts_ != nullptr && --(*counts_)[key_] == 0) counts_->erase(key_);
  }
  const std::string& Key() const { return key_; }

 private:
  std::unordered_map<std::string, int>* counts_;
  std::string key_;
};

// A WebSocket connection to the lobby.
class Player : public std::enable_shared_from_this<Player> {
 public:
  Player(Server& server, net::ConnectionId id, AddressSlot slot, ByteStream stream)
      : server_(server), id_(id), slot_(std::move(slot)), ws_(std::move(stream)) {}

  void Accept(const http::request<http::empty_body>& request);
  void Send(std::string text, bool catchUp);
  // Closes once everything queued has been written.
  void Close();
  // Cuts the connection at once.
  void Abort() { ws_.next_layer().Tcp().close(); }

 private:
  void Read();
  void Write();
  void Finish();

  Server& server_;
  net::ConnectionId id_;
  AddressSlot slot_;
  websocket::stream<ByteStream> ws_;
  beast::flat_buffer buffer_;
  struct Queued {
    std::string text;
    bool catchUp;
  };
  std::deque<Queued> queue_;
  std::size_t queued_ = 0;  // live bytes, not the catch-up's
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

// An HTTP connection: files of the site, or the upgrade to a Player.
class Visitor : public std::enable_shared_from_this<Visitor> {
 public:
  Visitor(Server& server, ByteStream stream, AddressSlot slot);
  ~Visitor();
  // Begins the stream (the TLS handshake), then reads the first request.
  void Start();
  void Abort() { stream_.Tcp().close(); }

 private:
  void Read();
  void ReadRequest();
  void ExpireAtHandshakeTime();
  void Handle();
  void Upgrade();
  void ServeFile();
  void Reply(http::status status, const std::string& text);
  template <class Response>
  void Write(std::shared_ptr<Response> response);

  Server& server_;
  ByteStream stream_;
  std::optional<AddressSlot> slot_;
  beast::flat_buffer buffer_{MAX_REQUEST_HEADER};
  std::optional<http::request_parser<http::empty_body>> parser_;
  int served_ = 0;
};

class Server {
 public:
  // Throws std::runtime_error when the certificate or key cannot be used.
  explicit Server(const ServerOptions& options);
  // Opens the listening socket; false, after a log line, when it cannot.
  bool Listen();
  // Serves until stopped: by SIGTERM or SIGINT when `signals`, else by
  // StopSoon from any thread.
  void Serve(bool signals);
  void StopSoon();

  const ServerOptions& Options() const { return options_; }
  double Now() const { return Seconds(std::chrono::steady_clock::now() - start_).count(); }
  net::Lobby& Lobby() { return lobby_; }
  // Carries out what the lobby decided, and logs what it said.
  void Flush();
  void AddPlayer(net::ConnectionId id, std::shared_ptr<Player> player) {
    players_.emplace(id, std::move(player));
  }
  void ForgetPlayer(net::ConnectionId id) {
    players_.erase(id);
    FinishStoppingWhenAllAreGone();
  }
  void AddVisitor(Visitor* visitor, std::weak_ptr<Visitor> handle) {
    visitors_.emplace(visitor, std::move(handle));
  }
  void ForgetVisitor(Visitor* visitor) {
    visitors_.erase(visitor);
    FinishStoppingWhenAllAreGone();
  }
  bool Stopping() const { return stopping_; }
  // A TLS handshake failed: counted and logged once a second, since
  // scanners and clients that speak plain HTTP to the port fail by the
  // hundred.
  void HandshakeFailed(const beast::error_code& error) {
    ++failedHandshakes_;
    lastHandshakeError_ = error.message();
  }

 private:
  // The referee's answer, on the io thread.
  void Refereed(const RefereeWorker::Answer& answer);
  void Accept();
  void Tick();
  void Stop(const std::string& why);
  void FinishStoppingWhenAllAreGone();

  ServerOptions options_;
  // Set when the port speaks TLS.
  std::optional<asio::ssl::context> tls_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  asio::io_context io_{1};
  tcp::acceptor acceptor_{io_};
  // Signals are the server's own only when it runs as its own program.
  asio::signal_set signals_{io_};
  asio::steady_timer ticker_{io_};
  asio::steady_timer lastCall_{io_};
  net::Lobby lobby_;
  std::unordered_map<std::string, int> addressCounts_;
  std::unordered_map<net::ConnectionId, std::shared_ptr<Player>> players_;
  std::unordered_map<Visitor*, std::weak_ptr<Visitor>> visitors_;
  int refusedConnections_ = 0;
  int failedHandshakes_ = 0;
  std::string lastHandshakeError_;
  bool stopping_ = false;
  // Last, so that its thread has ended before anything it posts to goes.
  RefereeWorker referee_{[this](RefereeWorker::Answer answer) {
    asio::post(io_, [this, answer = std::move(answer)] { Refereed(answer); });
  }};
};

net::LobbyLimits LimitsFor(const ServerOptions& options) {
  net::LobbyLimits limits;
  limits.maxConnectionsPerAddress = static_cast<std::size_t>(options.maxPerAddress);
  limits.secondsToEnterARoom = options.handshakeSeconds;
  limits.room.referee = true;
  return limits;
}

// Player

void Player::Accept(const http::request<http::empty_body>& request) {
  const ServerOptions& options = server_.Options();
  websocket::stream_base::timeout timeout;
  timeout.handshake_timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      Seconds(options.handshakeSeconds));
  timeout.idle_timeout =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(options.idleSeconds));
  timeout.keep_alive_pings = true;
  ws_.next_layer().Tcp().expires_never();
  ws_.set_option(timeout);
  ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(http::field::server, "ballista-server");
  }));
  ws_.read_message_max(net::MAX_MESSAGE_SIZE);
  ws_.text(true);
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
    if (error) return self->Finish();
    self->open_ = true;
    self->Read();
    if (!self->queue_.empty()) self->Write();
  });
}

void Player::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) return self->Finish();
    if (!self->ws_.got_text()) {
      LogLine("closed a connection from " + self->slot_.Key() + " that sent a binary message");
      return self->Finish();
    }
    const std::string text = beast::buffers_to_string(self->buffer_.data());
    self->buffer_.consume(self->buffer_.size());
    self->server_.Lobby().Receive(self->id_, text, self->server_.Now());
    self->server_.Flush();
    self->Read();
  });
}

void Player::Send(std::string text, bool catchUp) {
  if (finished_ || closing_) return;
  if (!catchUp) queued_ += text.size();
  if (queued_ > MAX_QUEUED_BYTES) {
    LogLine("cut off a connection from " + slot_.Key() + " that does not read");
    closing_ = true;
    Abort();
    return;
  }
  queue_.push_back({std::move(text), catchUp});
  if (open_ && !writing_) Write();
}

void Player::Write() {
  writing_ = true;
  ws_.async_write(asio::buffer(queue_.front().text),
                  [self = shared_from_this()](beast::error_code error, std::size_t) {
                    self->writing_ = false;
                    if (error) return self->Abort();
                    const Queued& sent = self->queue_.front();
                    if (!sent.catchUp) self->queued_ -= sent.text.size();
                    self->queue_.pop_front();
                    if (!self->queue_.empty()) return self->Write();
                    if (self->closing_) self->Close();
                  });
}

void Player::Close() {
  closing_ = true;
  if (!open_) return Abort();
  if (writing_ || !queue_.empty()) return;  // once the queue is written
  ws_.async_close(websocket::close_code::normal,
                  [self = shared_from_this()](beast::error_code) { self->Abort(); });
}

void Player::Finish() {
  if (finished_) return;
  finished_ = true;
  Abort();
  server_.Lobby().Disconnect(id_, server_.Now());
  server_.ForgetPlayer(id_);
  server_.Flush();
}

// Visitor

Visitor::Visitor(Server& server, ByteStream stream, AddressSlot slot)
    : server_(server), stream_(std::move(stream)), slot_(std::move(slot)) {}

Visitor::~Visitor() {
  // Cancelling the stop timer reports a failure by throwing, which a
  // destructor must not pass on; the timer then ends the server on its own.
  try {
    server_.ForgetVisitor(this);
  } catch (...) {
  }
}

void Visitor::Start() {
  // The TLS handshake and the first request share one deadline: a client
  // that never says hello is cut when one that sends half a request is.
  ExpireAtHandshakeTime();
  stream_.AsyncHandshake([self = shared_from_this()](beast::error_code error) {
    if (!error) return self->ReadRequest();
    self->server_.HandshakeFailed(error);
    self->Abort();
  });
}

void Visitor::Read() {
  ExpireAtHandshakeTime();
  ReadRequest();
}

// The whole request within the handshake time: a client that trickles its
// header in byte by byte gets no more time than one that sends nothing.
void Visitor::ExpireAtHandshakeTime() {
  stream_.Tcp().expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      Seconds(server_.Options().handshakeSeconds)));
}

void Visitor::ReadRequest() {
  parser_.emplace();
  parser_->header_limit(MAX_REQUEST_HEADER);
  parser_->body_limit(0);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code error, std::size_t) {
                     if (error) return self->Abort();
                     self->Handle();
                   });
}

void Visitor::Handle() {
  if (server_.Stopping()) return Abort();
  ++served_;
  if (websocket::is_upgrade(parser_->get())) return Upgrade();
  ServeFile();
}

void Visitor::Upgrade() {
  const auto& request = parser_->get();
  const std::string_view target = request.target();
  if (target.substr(0, target.find('?')) != PLAY_PATH) {
    return Reply(http::status::not_found, "Not found\n");
  }
  if (!OriginAllowed(request[http::field::origin], request[http::field::host],
                     server_.Options().allowedOrigins)) {
    LogLine("refused a page from " + std::string(request[http::field::origin]) + " at " +
            slot_->Key());
    return Reply(http::status::forbidden, "This page may not play here\n");
  }
  const auto id = server_.Lobby().Connect(slot_->Key(), server_.Now());
  if (!id) return Reply(http::status::service_unavailable, "Too many connections\n");
  auto player = std::make_shared<Player>(server_, *id, std::move(*slot_), std::move(stream_));
  slot_.reset();
  server_.AddPlayer(*id, player);
  player->Accept(parser_->release());
}

void Visitor::ServeFile() {
  const auto& request = parser_->get();
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    return Reply(http::status::method_not_allowed, "Only GET and HEAD\n");
  }
  const auto file = SiteFile(server_.Options().site, request.target());
  beast::error_code error;
  http::file_body::value_type body;
  if (file) body.open(file->c_str(), beast::file_mode::scan, error);
  if (!file || error) return Reply(http::status::not_found, "Not found\n");
  const auto prepare = [&](auto& response) {
    response.set(http::field::server, "ballista-server");
    // The page learns from it that its own server plays online games, and where.
    response.set(PLAY_HEADER, PLAY_PATH);
    response.set(http::field::content_type, ContentType(*file));
    response.set(http::field::cache_control, "no-cache");
    response.set("X-Content-Type-Options", "nosniff");
    response.keep_alive(request.keep_alive());
  };
  if (request.method() == http::verb::head) {
    auto response =
        std::make_shared<http::response<http::empty_body>>(http::status::ok, request.version());
    prepare(*response);
    response->content_length(body.size());
    return Write(response);
  }
  auto response = std::make_shared<http::response<http::file_body>>(
      std::piecewise_construct, std::make_tuple(std::move(body)),
      std::make_tuple(http::status::ok, request.version()));
  prepare(*response);
  response->prepare_payload();
  Write(response);
}

void Visitor::Reply(http::status status, const std::string& text) {
  auto response =
      std::make_shared<http::response<http::string_body>>(status, parser_->get().version());
  response->set(http::field::server, "ballista-server");
  response->set(http::field::content_type, "text/plain; charset=utf-8");
  response->keep_alive(false);
  response->body() = text;
  response->prepare_payload();
  Write(response);
}

template <class Response>
void Visitor::Write(std::shared_ptr<Response> response) {
  http::async_write(
      stream_, *response,
      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
        if (error || !response->keep_alive() || self->served_ >= MAX_REQUESTS_PER_CONNECTION) {
          // A client that never answers TLS's close_notify waits no longer.
          self->stream_.Tcp().expires_after(STOP_GRACE);
          return self->stream_.AsyncShutdown([self](beast::error_code) { self->Abort(); });
        }
        self->Read();
      });
}

// Server

Server::Server(const ServerOptions& options)
    : options_(options),
      tls_(MakeTlsContext(options, LogLine)),
      lobby_(LimitsFor(options), net::SecureRandomBytes) {}

void Server::Serve(bool signals) {
  if (signals) {
    signals_.add(SIGTERM);
    signals_.add(SIGINT);
    signals_.async_wait([this](beast::error_code error, int signal) {
      if (!error) Stop(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    });
  }
  Accept();
  Tick();
  io_.run();
  LogLine("stopped");
}

void Server::StopSoon() {
  asio::post(io_, [this] {
    if (!stopping_) Stop("the game's end");
  });
}

bool Server::Listen() {
  beast::error_code error;
  const asio::ip::address address = asio::ip::make_address(options_.bind, error);
  if (error) {
    LogLine("cannot listen on '" + options_.bind + "': not an IP address");
    return false;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(options_.port));
  acceptor_.open(endpoint.protocol(), error);
  if (!error && address.is_v6()) acceptor_.set_option(asio::ip::v6_only(false), error);
  if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor_.bind(endpoint, error);
  if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    LogLine("cannot listen on [" + options_.bind + "]:" + std::to_string(options_.port) + ": " +
            error.message());
    return false;
  }
  const tcp::endpoint local = acceptor_.local_endpoint();
  LogLine("listening on [" + local.address().to_string() + "]:" + std::to_string(local.port()));
  std::error_code missing;
  if (std::filesystem::is_directory(options_.site, missing)) {
    LogLine("serving the site from " + options_.site);
  } else {
    LogLine("no site at " + options_.site + ": serving the game only");
  }
  return true;
}

void Server::Accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (stopping_) return;
    if (error) {
      // Out of file descriptors, say: try again shortly instead of spinning.
      LogLine("accept failed: " + error.message());
      lastCall_.expires_after(std::chrono::milliseconds(100));
      lastCall_.async_wait([this](beast::error_code) {
        if (!stopping_) Accept();
      });
      return;
    }
    beast::error_code ignored;
    const tcp::endpoint peer = socket.remote_endpoint(ignored);
    std::string key = AddressKey(peer.address());
    const auto count = addressCounts_.find(key);
    if (ignored || (count != addressCounts_.end() && count->second >= options_.maxPerAddress)) {
      ++refusedConnections_;
      socket.close(ignored);
    } else {
      beast::tcp_stream tcp(std::move(socket));
      auto visitor = std::make_shared<Visitor>(
          *this, tls_ ? ByteStream(std::move(tcp), *tls_) : ByteStream(std::move(tcp)),
          AddressSlot(addressCounts_, key));
      AddVisitor(visitor.get(), visitor);
      visitor->Start();
    }
    Accept();
  });
}

void Server::Tick() {
  lobby_.Tick(Now());
  Flush();
  if (refusedConnections_ > 0) {
    LogLine("refused " + std::to_string(refusedConnections_) +
            " connections over the per-address limit");
    refusedConnections_ = 0;
  }
  if (failedHandshakes_ > 0) {
    LogLine(std::to_string(failedHandshakes_) +
            " TLS handshakes failed, the last: " + lastHandshakeError_);
    failedHandshakes_ = 0;
  }
  ticker_.expires_after(std::chrono::seconds(1));
  ticker_.async_wait([this](beast::error_code error) {
    if (!error && !stopping_) Tick();
  });
}

void Server::Flush() {
  for (net::RefereeJob& job : lobby_.TakeRefereeJobs()) referee_.Add(std::move(job));
  for (const std::string& line : lobby_.TakeLog()) LogLine(line);
  for (net::Action& action : lobby_.TakeActions()) {
    const auto found = players_.find(action.connection);
    if (found == players_.end()) continue;
    const std::shared_ptr<Player> player = found->second;
    if (action.kind == net::Action::Kind::Send) {
      player->Send(std::move(action.text), action.catchUp);
    } else {
      player->Close();
    }
  }
}

void Server::Refereed(const RefereeWorker::Answer& answer) {
  LogLine("room " + answer.code + ": refereed in " +
          std::to_string(std::lround(answer.cpuSeconds * 1000)) + " ms of CPU");
  lobby_.Refereed(answer.code, answer.job, answer.verdict.rounds, answer.verdict.problem);
  Flush();
}

void Server::Stop(const std::string& why) {
  LogLine("stopping on " + why);
  stopping_ = true;
  // A set in hand is finished first; the rooms waiting for theirs close now.
  referee_.Stop();
  beast::error_code ignored;
  acceptor_.close(ignored);
  ticker_.cancel();
  lobby_.Shutdown();
  Flush();
  signals_.cancel();
  for (auto& [visitor, handle] : visitors_) {
    if (const auto alive = handle.lock()) alive->Abort();
  }
  // Clients that do not answer the close in time are cut off; the server
  // ends when the last connection has.
  lastCall_.expires_after(STOP_GRACE);
  lastCall_.async_wait([this](beast::error_code error) {
    if (error) return;
    for (auto& [id, player] : players_) player->Abort();
  });
  FinishStoppingWhenAllAreGone();
}

void Server::FinishStoppingWhenAllAreGone() {
  if (stopping_ && players_.empty() && visitors_.empty()) lastCall_.cancel();
}

}  // namespace

int RunServer(const ServerOptions& options) {
  std::optional<Server> server;
  try {
    server.emplace(options);
  } catch (const std::runtime_error& error) {
    LogLine(error.what());
    return 1;
  }
  if (!server->Listen()) return 1;
  server->Serve(true);
  return 0;
}

struct EmbeddedServer::Running {
  explicit Running(const ServerOptions& options) : server(options) {}
  Server server;
  std::thread thread;
};

EmbeddedServer::EmbeddedServer(const ServerOptions& options)
    : running_(std::make_unique<Running>(options)) {
  if (!running_->server.Listen()) {
    throw std::runtime_error("cannot serve on port " + std::to_string(options.port) +
                             " (see the line above)");
  }
  running_->thread = std::thread([this] { running_->server.Serve(false); });
}

EmbeddedServer::~EmbeddedServer() {
  try {
    running_->server.StopSoon();
    running_->thread.join();
  } catch (const std::exception& error) {
    LogLine(std::string("could not stop cleanly: ") + error.what());
  }
}
