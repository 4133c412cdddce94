#include "web_socket_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace test_client {

namespace {

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

Socket::Socket(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
  const int one = 1;
  if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Socket::Socket(Socket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), eof_(other.eof_), buffer_(std::move(other.buffer_)) {}

Socket::~Socket() {
  Close();
}

void Socket::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool Socket::SendBytes(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

bool Socket::Fill(Clock::time_point deadline) {
  if (fd_ < 0 || eof_) return false;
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
    if (!Fill(deadline) && !eof_) return false;
  }
  return true;
}

HttpReply HttpRequest(int port, const std::string& request) {
  Socket socket(port);
  HttpReply reply;
  if (!socket.SendBytes(request)) return reply;
  const auto deadline = Clock::now() + DEFAULT_WAIT;
  const auto header = socket.ReadUntil("\r\n\r\n", deadline);
  if (!header || header->size() < 12) return reply;
  reply.header = *header;
  reply.status = std::stoi(header->substr(9, 3));
  const std::size_t length = header->find("Content-Length: ");
  if (length != std::string::npos && request.rfind("HEAD", 0) != 0) {
    const auto body = socket.ReadExactly(std::stoul(header->substr(length + 16)), deadline);
    reply.body = body.value_or("");
  }
  return reply;
}

WebSocket::WebSocket(int port, const std::string& origin) : socket_(port) {
  std::string request =
      "GET /play HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
  if (!origin.empty()) request += "Origin: " + origin + "\r\n";
  request += "\r\n";
  if (!socket_.SendBytes(request)) return;
  const auto header = socket_.ReadUntil("\r\n\r\n", Clock::now() + DEFAULT_WAIT);
  if (header && header->size() >= 12) status_ = std::stoi(header->substr(9, 3));
  closed_ = status_ != 101;
}

bool WebSocket::SendFrame(int opcode, const std::string& payload, bool fin) {
  std::string frame;
  frame += static_cast<char>((fin ? 0x80 : 0) | opcode);
  const std::size_t size = payload.size();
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
    std::uint64_t size = static_cast<unsigned char>((*head)[1]) & 127;
    if (size >= 126) {
      const auto extended = socket_.ReadExactly(size == 126 ? 2 : 8, deadline);
      if (!extended) return std::nullopt;
      size = 0;
      for (char c : *extended) size = size << 8 | static_cast<unsigned char>(c);
    }
    const auto payload = socket_.ReadExactly(size, deadline);
    if (!payload) return std::nullopt;
    if (opcode == 9) {
      SendFrame(10, *payload);
    } else if (opcode == 8) {
      closed_ = true;
      if (payload->size() >= 2) {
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
    if (!message || !message->starts_with(skipped)) return message;
  }
}

}  // namespace test_client
