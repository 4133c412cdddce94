// Load on a running ballista-server over loopback: ROOMS rooms of two bot
// players each, set up one by one (each room from its own loopback address,
// so the per-address limits hold as for real players), then ACTIVE of them
// relaying inputs at RATE a second for SECONDS while the rest hold their
// connections. Prints the rooms and connections held, the server's memory
// per room, its CPU time while relaying, and the relay latency from one bot's
// send to the other's receipt.
//
// Usage: server_load PORT SERVER_PID ROOMS ACTIVE RATE SECONDS

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Bot {
  int fd = -1;
  std::string in;  // bytes received and not yet parsed
};

struct Room {
  Bot shooter;
  Bot watcher;
  std::uint32_t step = 0;
  std::vector<Clock::time_point> sent;  // by step
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "server_load: %s\n", what.c_str());
  std::exit(1);
}

int ConnectFrom(int port, int index) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  // 127.1.x.y: one loopback address per room.
  local.sin_addr.s_addr =
      htonl((127u << 24) | (1u << 16) | (static_cast<unsigned>(index / 250) << 8) |
            static_cast<unsigned>(index % 250 + 1));
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) Fail("bind");
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<std::uint16_t>(port));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) Fail("connect");
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

void SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) Fail("send");
    sent += static_cast<std::size_t>(n);
  }
}

void SendText(int fd, const std::string& text) {
  std::string frame = {static_cast<char>(0x81), static_cast<char>(0x80 | text.size())};
  frame.append("\0\0\0\0", 4);  // a zero mask leaves the payload as it is
  SendAll(fd, frame + text);
}

bool Receive(Bot& bot) {
  char chunk[4096];
  const ssize_t n = recv(bot.fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  bot.in.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// The next whole text message in the bot's buffer, if any.
bool NextMessage(Bot& bot, std::string& message) {
  while (bot.in.size() >= 2) {
    const int opcode = bot.in[0] & 15;
    std::size_t size = static_cast<unsigned char>(bot.in[1]) & 127;
    std::size_t head = 2;
    if (size == 126) {
      if (bot.in.size() < 4) return false;
      size = static_cast<unsigned char>(bot.in[2]) << 8 | static_cast<unsigned char>(bot.in[3]);
      head = 4;
    }
    if (bot.in.size() < head + size) return false;
    message = bot.in.substr(head, size);
    bot.in.erase(0, head + size);
    if (opcode == 1) return true;
    if (opcode == 8) Fail("the server closed a bot's connection");
  }
  return false;
}

std::string Await(Bot& bot, const std::string& prefix) {
  std::string message;
  while (true) {
    while (NextMessage(bot, message)) {
      if (message.starts_with(prefix)) return message;
      if (message.starts_with("error")) Fail("refused: " + message);
    }
    if (!Receive(bot)) Fail("connection lost awaiting " + prefix);
  }
}

// Starts the WebSocket handshake at /play; AwaitOpen finishes it.
Bot Open(int port, int index) {
  Bot bot;
  bot.fd = ConnectFrom(port, index);
  SendAll(bot.fd,
          "GET /play HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: "
          "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: "
          "13\r\n\r\n");
  return bot;
}

void AwaitOpen(Bot& bot) {
  while (bot.in.find("\r\n\r\n") == std::string::npos) {
    if (!Receive(bot)) Fail("handshake");
  }
  if (!bot.in.starts_with("HTTP/1.1 101")) Fail("handshake refused: " + bot.in.substr(0, 40));
  bot.in.erase(0, bot.in.find("\r\n\r\n") + 4);
}

// Sets up rooms [first, last): each step is sent for every room of the batch
// before the answers are read, so the round trips overlap.
void SetUp(std::vector<Room>& rooms, int port, int first, int last) {
  std::vector<std::string> codes;
  for (int i = first; i < last; ++i) rooms[i].shooter = Open(port, i);
  for (int i = first; i < last; ++i) AwaitOpen(rooms[i].shooter);
  for (int i = first; i < last; ++i) SendText(rooms[i].shooter.fd, "create 1 12-1-1-50-1 Bot");
  for (int i = first; i < last; ++i) codes.push_back(Await(rooms[i].shooter, "room ").substr(5, 6));
  for (int i = first; i < last; ++i) rooms[i].watcher = Open(port, i);
  for (int i = first; i < last; ++i) AwaitOpen(rooms[i].watcher);
  for (int i = first; i < last; ++i) {
    SendText(rooms[i].watcher.fd, "join 1 " + codes[i - first] + " Bot");
  }
  for (int i = first; i < last; ++i) {
    Await(rooms[i].watcher, "start ");
    Await(rooms[i].shooter, "start ");
    SendText(rooms[i].shooter.fd, "hash 0 0000000000000001 1");
    SendText(rooms[i].watcher.fd, "hash 0 0000000000000001 1");
  }
  for (int i = first; i < last; ++i) {
    Await(rooms[i].shooter, "shot 0 1");
    Await(rooms[i].watcher, "shot 0 1");
  }
}

long ProcField(int pid, const std::string& file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(key)) return std::stol(line.substr(key.size()));
  }
  return -1;
}

double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) Fail("usage: server_load PORT SERVER_PID ROOMS ACTIVE RATE SECONDS");
  const int port = std::atoi(argv[1]);
  const int pid = std::atoi(argv[2]);
  const int roomCount = std::atoi(argv[3]);
  const int active = std::min(std::atoi(argv[4]), roomCount);
  const double rate = std::atof(argv[5]);
  const double seconds = std::atof(argv[6]);

  const long rssBefore = ProcField(pid, "status", "VmRSS:");
  const auto setupStart = Clock::now();
  std::vector<Room> rooms(static_cast<std::size_t>(roomCount));
  // Batches stay within the server's queue of connections not yet accepted.
  constexpr int BATCH = 500;
  for (int first = 0; first < roomCount; first += BATCH) {
    SetUp(rooms, port, first, std::min(first + BATCH, roomCount));
  }
  const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
  const long rssHeld = ProcField(pid, "status", "VmRSS:");

  const int poller = epoll_create1(EPOLL_CLOEXEC);
  for (int i = 0; i < active; ++i) {
    epoll_event event{EPOLLIN, {.u32 = static_cast<std::uint32_t>(i)}};
    epoll_ctl(poller, EPOLL_CTL_ADD, rooms[static_cast<std::size_t>(i)].watcher.fd, &event);
  }
  std::vector<double> latencies;
  const double cpuBefore = CpuSeconds(pid);
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / rate / std::max(active, 1)));
  auto nextSend = start;
  int sender = 0;
  std::string message;
  while (Clock::now() < end) {
    // One active room's shooter sends at each interval, in turn; a bot that
    // falls behind catches up in bursts, never starving its reading.
    for (int burst = 0; burst < 64 && Clock::now() >= nextSend; ++burst) {
      Room& room = rooms[static_cast<std::size_t>(sender)];
      room.sent.push_back(Clock::now());
      SendText(room.shooter.fd, "input " + std::to_string(room.step++) + " idle 1");
      sender = (sender + 1) % std::max(active, 1);
      nextSend += interval;
    }
    epoll_event events[64];
    const int wait = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(nextSend - Clock::now()).count());
    const int ready = epoll_wait(poller, events, 64, std::max(wait, 0));
    const auto now = Clock::now();
    for (int e = 0; e < ready; ++e) {
      Room& room = rooms[events[e].data.u32];
      if (!Receive(room.watcher)) Fail("a watcher lost its connection");
      while (NextMessage(room.watcher, message)) {
        if (!message.starts_with("input ")) continue;
        const auto step = std::stoul(message.substr(6));
        latencies.push_back(
            std::chrono::duration<double, std::milli>(now - room.sent[step]).count());
      }
    }
  }
  const double cpu = CpuSeconds(pid) - cpuBefore;
  const long rssAfter = ProcField(pid, "status", "VmRSS:");

  std::printf("rooms held: %d (%d connections), set up in %.1f s\n", roomCount, 2 * roomCount,
              setupSeconds);
  std::printf("server memory: %ld KiB idle, %ld KiB with the rooms, %ld KiB after relaying\n",
              rssBefore, rssHeld, rssAfter);
  std::printf("server memory per room: %.1f KiB\n",
              static_cast<double>(rssHeld - rssBefore) / roomCount);
  std::printf("relayed: %zu inputs in %d active rooms over %.0f s (%.0f a second)\n",
              latencies.size(), active, seconds, static_cast<double>(latencies.size()) / seconds);
  std::printf("server CPU while relaying: %.2f s (%.1f us per relayed input)\n", cpu,
              latencies.empty() ? 0 : cpu * 1e6 / static_cast<double>(latencies.size()));
  std::printf("relay latency: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(latencies, 0.5),
              Percentile(latencies, 0.99), Percentile(latencies, 1.0));
  return 0;
}
