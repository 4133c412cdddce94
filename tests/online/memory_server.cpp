/*
 * Client messages go into the lobby as serialized text, and the actions it answers with are sorted
 * into a queue per connection, where Receive waits for them. One mutex guards the lobby, the
 * queues and the records, and one condition variable wakes the waiting threads. There is no server
 * thread: the lobby's clock moves on only when a connection sends or receives.
 */
#include "memory_server.h"

#include <chrono>
#include <cstdlib>

#include "net/message_format.h"

namespace {

// Bytes for codes and tokens: from the C library's generator, enough here.
void TestBytes(std::span<unsigned char> bytes) {
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(std::rand());
}

}  // namespace

MemoryServer::MemoryServer(const net::LobbyLimits& limits) : lobby_(limits, TestBytes) {}

// The sets are refereed, as on the real server. A loaded machine may take
// seconds to prepare its games: the connections wait for them.
net::LobbyLimits MemoryServer::Limits(double reconnectSeconds) {
  net::LobbyLimits limits;
  limits.room.referee = true;
  limits.messagesPerConnection = {1e6, 1e6};
  limits.secondsToEnterARoom = 600;
  limits.room.reconnectSeconds = reconnectSeconds;
  return limits;
}

double MemoryServer::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

MemoryServer::Connection& MemoryServer::Connect(const std::string& address) {
  const std::lock_guard lock(mutex_);
  const net::ConnectionId id = lobby_.Connect(address, Now()).value();
  // The constructor is private, so std::make_unique could not call it. Entries are never erased,
  // which keeps the returned reference valid for the server's lifetime, even after the connection
  // closes.
  auto connection = std::unique_ptr<Connection>(new Connection(*this, id));
  Connection& result = *connection;
  connections_.emplace(id, std::move(connection));
  return result;
}

std::vector<std::string> MemoryServer::Sent() const {
  const std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<std::string> MemoryServer::Log() const {
  const std::lock_guard lock(mutex_);
  return log_;
}

void MemoryServer::Dispatch() {
  std::vector<net::RefereeJob> jobs;
  // A verdict can give the lobby new actions, so after a round with jobs the loop runs again, and
  // it stops once a round brings none.
  do {
    for (net::Action& action : lobby_.TakeActions()) {
      Connection& connection = *connections_.at(action.connection);
      if (action.kind == net::Action::Kind::Close) {
        // Cut has already told the lobby about a connection it closed; the check keeps the lobby
        // from hearing of it twice.
        if (!connection.closed_) lobby_.Disconnect(connection.id_, Now());
        connection.closed_ = true;
        continue;
      }
      // The record also takes messages for closed connections, and must copy the text before the
      // next line moves it away.
      sent_.push_back(action.text);
      if (!connection.closed_) connection.inbound_.push_back(std::move(action.text));
    }
    jobs = lobby_.TakeRefereeJobs();
    for (const net::RefereeJob& job : jobs) {
      // Runs with the lock held, so other connections wait for the verdict. A replacement referee
      // must not call back into this server, as the mutex is not recursive.
      const online::Verdict verdict = referee(job);
      lobby_.Refereed(job.code, job.id, verdict.rounds, verdict.problem);
    }
  } while (!jobs.empty());
  for (std::string& line : lobby_.TakeLog()) log_.push_back(std::move(line));
  // All connections share this condition variable, so every waiter wakes and checks its own queue.
  arrived_.notify_all();
}

void MemoryServer::Connection::Send(const net::ClientMessage& message) {
  const std::lock_guard lock(server_.mutex_);
  if (closed_) return;
  server_.lobby_.Receive(id_, net::Serialize(message), server_.Now());
  server_.lobby_.Tick(server_.Now());
  server_.Dispatch();
}

void MemoryServer::Connection::Cut() {
  const std::lock_guard lock(server_.mutex_);
  if (closed_) return;
  closed_ = true;
  server_.lobby_.Disconnect(id_, server_.Now());
  server_.Dispatch();
}

std::vector<net::ServerMessage> MemoryServer::Connection::Receive(double seconds) {
  std::unique_lock lock(server_.mutex_);
  // Time passes for the rooms too: a seat held for a dropped player expires.
  server_.lobby_.Tick(server_.Now());
  server_.Dispatch();
  // Waiting releases the lock, which lets other threads send and fill this queue. On a timeout the
  // result is empty.
  server_.arrived_.wait_for(lock, std::chrono::duration<double>(seconds),
                            [this] { return !inbound_.empty() || closed_; });
  std::vector<net::ServerMessage> messages;
  while (!inbound_.empty()) {
    auto parsed = net::ParseServerMessage(inbound_.front());
    inbound_.pop_front();
    if (parsed.message) messages.push_back(std::move(*parsed.message));
  }
  // Messages queued before a close are still delivered: with two waiting when Cut is called, the
  // next Receive returns both and the one after it throws.
  if (messages.empty() && closed_) throw online::LinkLost{"closed"};
  return messages;
}
