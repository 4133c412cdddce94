// The real server process on loopback: its command line, the site's files,
// and two clients playing through it, a watcher, a dropped connection
// resumed, and a stop by SIGTERM.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "server_process.h"
#include "web_socket_client.h"

namespace {

using test_client::Clock;
using test_client::HttpRequest;
using test_client::WebSocket;
namespace fs = std::filesystem;

// A small site beside a secret the server must never hand out.
class Site {
 public:
  // Lays out the folder the server is given, with three things it must refuse: a dot file inside
  // it, a file next to it, and a link inside it that leads to that file.
  Site() {
    // A writable array, because mkdtemp puts the real name over the X's in place.
    char pattern[] = "/tmp/ballista-site-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "site" / "sub");
    Write("site/index.html", "<!doctype html><title>Ballista</title>");
    // The length is given because the bytes begin with a NUL: built from the bare literal, the
    // string would be empty.
    Write("site/ballista.wasm", std::string("\0asm\1\0\0\0", 8));
    Write("site/ballista.js", "console.log(1);");
    Write("site/sub/index.html", "sub");
    Write("site/.hidden", "hidden");
    Write("secret.txt", "secret");
    fs::create_symlink(root_ / "secret.txt", root_ / "site" / "link.txt");
  }
  ~Site() { fs::remove_all(root_); }
  std::string Folder() const { return (root_ / "site").string(); }

 private:
  void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a server can be asked for it.
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  fs::path root_;
};

// The target goes into the request line exactly as given, so a case can send "/../secret.txt" or a
// target without its leading slash and leave the judging to the server.
std::string Get(const std::string& target, const std::string& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Three exit statuses are told apart: 0 for a question answered, 2 with the usage text for a wrong
// command line, and 1 when the arguments are well formed but the address cannot be used.
TEST(ServerCommandLine, HelpVersionAndStrictArguments) {
  const Finished help = RunServerToEnd({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"Usage: ballista-server", "--port PORT", "--site DIR",
                           "--allow-origin ORIGIN", "--version", "reverse proxy"}) {
    EXPECT_NE(help.output.find(part), std::string::npos) << part;
  }
  const Finished version = RunServerToEnd({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("Ballista v"), std::string::npos) << version.output;

  // Each entry breaks one rule: an unknown option, a missing value, 65536 as one more than the
  // highest port, a number with a letter after it, a negative port, an empty folder, a value for
  // an option that takes none, a stray word, and a timeout of zero.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--bogus"},
                                                {"--port"},
                                                {"--port", "65536"},
                                                {"--port", "8x"},
                                                {"--port=-1"},
                                                {"--site", ""},
                                                {"--help=yes"},
                                                {"extra"},
                                                {"--idle-timeout", "0"}}) {
    // A server that accepted the arguments and kept running would be killed after ten seconds and
    // reported as -1, so it fails the check for 2.
    const Finished run = RunServerToEnd(wrong);
    EXPECT_EQ(run.status, 2) << wrong[0];
    EXPECT_NE(run.output.find("Usage: ballista-server"), std::string::npos) << wrong[0];
  }
  const Finished badAddress = RunServerToEnd({"--bind", "not-an-address", "--port", "0"});
  EXPECT_EQ(badAddress.status, 1);
  EXPECT_NE(badAddress.output.find("cannot listen on 'not-an-address'"), std::string::npos);
}

TEST(ServerSite, ServesTheSitesFilesWithTheirTypesAndNothingElse) {
  // Declared before the server, so it is destroyed after it: the folder is there for as long as
  // the server runs.
  const Site site;
  ServerProcess server({"--site", site.Folder()});
  const int port = server.Port();

  struct Case {
    std::string target;
    int status;
    std::string type;
    std::string body;
  };
  // An empty body in a 200 case means that the body is not compared; the case with a query and a
  // fragment uses this to check just the status and the type.
  const std::vector<Case> cases = {
      {"/", 200, "text/html; charset=utf-8", "<!doctype html><title>Ballista</title>"},
      {"/index.html?x=1#y", 200, "text/html; charset=utf-8", ""},
      {"/ballista.wasm", 200, "application/wasm", std::string("\0asm\1\0\0\0", 8)},
      {"/ballista.js", 200, "text/javascript; charset=utf-8", "console.log(1);"},
      {"/sub/", 200, "text/html; charset=utf-8", "sub"},
      {"/sub", 200, "text/html; charset=utf-8", "sub"},
      {"/missing.html", 404, "", ""},
      {"/../secret.txt", 404, "", ""},
      {"/sub/../../secret.txt", 404, "", ""},
      {"/%2e%2e/secret.txt", 404, "", ""},
      {"/.hidden", 404, "", ""},
      {"/link.txt", 404, "", ""},  // a link out of the site
      {"//etc/passwd", 404, "", ""},
      {"/sub//index.html", 404, "", ""},
      {"/etc/passwd", 404, "", ""},
      {"secret.txt", 404, "", ""},
  };
  for (const Case& c : cases) {
    const auto reply = HttpRequest(port, Get(c.target));
    EXPECT_EQ(reply.status, c.status) << c.target;
    // For a refusal the status is the whole check; its type and body are left open.
    if (c.status != 200) continue;
    EXPECT_NE(reply.header.find("Content-Type: " + c.type + "\r\n"), std::string::npos)
        << c.target << "\n"
        << reply.header;
    if (!c.body.empty()) {
      EXPECT_EQ(reply.body, c.body) << c.target;
    }
  }
  const auto head = HttpRequest(port, Get("/ballista.js", "HEAD"));
  EXPECT_EQ(head.status, 200);
  // "console.log(1);" has 15 bytes: HEAD must give the length that GET would send.
  EXPECT_NE(head.header.find("Content-Length: 15\r\n"), std::string::npos) << head.header;
  // The page asks its own address whether its server plays online, and where.
  EXPECT_NE(HttpRequest(port, Get("/", "HEAD")).header.find("X-Ballista-Play: /play\r\n"),
            std::string::npos);
  EXPECT_EQ(HttpRequest(port, Get("/", "POST")).status, 405);
  EXPECT_EQ(HttpRequest(port, Get("/", "DELETE")).status, 405);
  // The game is reached at its one path only.
  EXPECT_EQ(HttpRequest(port,
                        "GET /other HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                        "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                        "Sec-WebSocket-Version: 13\r\n\r\n")
                .status,
            404);
}

TEST(ServerSite, OnlyAllowedPagesMayOpenTheGame) {
  // With no --allow-origin, the server's own address is the one origin let in, and a client that
  // sends no origin is let in too.
  ServerProcess sameOrigin;
  const std::string self = "http://127.0.0.1:" + std::to_string(sameOrigin.Port());
  EXPECT_EQ(WebSocket(sameOrigin.Port()).HandshakeStatus(), 101);  // not a browser
  EXPECT_EQ(WebSocket(sameOrigin.Port(), self).HandshakeStatus(), 101);
  EXPECT_EQ(WebSocket(sameOrigin.Port(), "http://evil.example").HandshakeStatus(), 403);
  EXPECT_TRUE(sameOrigin.LogShows("refused a page from http://evil.example"));

  // A list takes the place of the default: the listed page gets in, while the server's own
  // address, accepted above, is now refused with 403.
  ServerProcess listed({"--allow-origin", "https://play.example"});
  EXPECT_EQ(WebSocket(listed.Port(), "https://play.example").HandshakeStatus(), 101);
  // This origin begins with the listed one, so a comparison by prefix would let it through.
  EXPECT_EQ(WebSocket(listed.Port(), "https://play.example.evil").HandshakeStatus(), 403);
  EXPECT_EQ(WebSocket(listed.Port(), "http://127.0.0.1:" + std::to_string(listed.Port()))
                .HandshakeStatus(),
            403);
}

// A player's connection, with the messages it expects.
class Client {
 public:
  explicit Client(int port) : socket_(port) {}
  // ASSERT_TRUE returns from Send alone: a failed send is recorded and the test goes on to its
  // next line.
  void Send(const std::string& text) { ASSERT_TRUE(socket_.SendText(text)) << text; }
  // When no message comes, the placeholder makes a comparison fail with readable text instead of
  // throwing, and lets a test expect that nothing more arrives.
  std::string Next() { return socket_.Receive().value_or("<nothing>"); }
  WebSocket& Socket() { return socket_; }

 private:
  WebSocket socket_;
};

TEST(ServerPlay, TwoClientsPlayThroughTheServerAndALateWatcherCatchesUp) {
  ServerProcess server;
  Client ann(server.Port());
  ann.Send("create 1 9-3-2-0-0 Ann");
  const std::string room = ann.Next();
  ASSERT_TRUE(room.starts_with("room ")) << room;
  // "room " takes five characters and the code the next six: from "room ABCDEF 1 ..." this takes
  // "ABCDEF".
  const std::string code = room.substr(5, 6);

  Client bob(server.Port());
  bob.Send("join 1 " + code + " Bob");
  EXPECT_TRUE(bob.Next().starts_with("room " + code + " 2 "));
  EXPECT_EQ(bob.Next(), "peer 1 Ann");
  // Kept whole, because Ann and later the watcher must get this very line.
  const std::string start = bob.Next();
  // The set is played with the creator's settings.
  EXPECT_TRUE(start.starts_with("start ") && start.ends_with(" 9-3-2-0-0 Ann Bob")) << start;
  EXPECT_EQ(ann.Next(), "peer 2 Bob");
  EXPECT_EQ(ann.Next(), start);

  // Both players report the same hash before the shot is announced. The last number is the seat
  // that plays: 1 here is Ann, and the 2 sent further down hands the turn to Bob.
  ann.Send("hash 0 0123456789abcdef 1");
  bob.Send("hash 0 0123456789abcdef 1");
  EXPECT_EQ(ann.Next(), "shot 0 1");
  EXPECT_EQ(bob.Next(), "shot 0 1");
  const std::vector<std::string> inputs = {"input 10 ext 72", "input 12 idle 40", "input 14 idle 2",
                                           "input 90 mouse 320 175 1", "input 95 char 13"};
  for (const std::string& input : inputs) ann.Send(input);
  // Bob gets all five inputs unchanged and in order, both idle reports included; the merging below
  // concerns what a later watcher is sent.
  for (const std::string& input : inputs) EXPECT_EQ(bob.Next(), input);
  // The log keeps the two idle reports as one.
  const std::vector<std::string> logged = {"input 10 ext 72", "input 14 idle 42",
                                           "input 90 mouse 320 175 1", "input 95 char 13"};
  // Shot 0 belongs to seat 1, so an input from Bob in seat 2 is answered with an error.
  bob.Send("input 96 char 32");
  EXPECT_EQ(bob.Next(), "error not-your-turn");

  Client watcher(server.Port());
  watcher.Send("watch 1 " + code);
  // A watcher who comes late is sent the past in the order it happened: the players, the start,
  // the shot and its inputs. "live" marks where the past ends.
  for (const std::string& expected : {"watching " + code, std::string("peer 1 Ann"),
                                      std::string("peer 2 Bob"), start, std::string("shot 0 1")}) {
    EXPECT_EQ(watcher.Next(), expected);
  }
  for (const std::string& input : logged) EXPECT_EQ(watcher.Next(), input);
  EXPECT_EQ(watcher.Next(), "live");

  ann.Send("hash 1 00000000000000aa 2");
  bob.Send("hash 1 00000000000000aa 2");
  EXPECT_EQ(watcher.Next(), "shot 1 2");
  // Both sides claim a result, but these few inputs are no whole set: the
  // server's referee, playing them again, finds no result, and the set ends
  // unconfirmed however the clients agree.
  ann.Send("over 6 4");
  bob.Send("over 6 4");
  // Ann has not read since shot 0, so the second shot is still waiting ahead of the verdict.
  EXPECT_EQ(ann.Next(), "shot 1 2");
  EXPECT_EQ(ann.Next(), "desync 2");
  EXPECT_EQ(bob.Next(), "shot 1 2");
  EXPECT_EQ(bob.Next(), "desync 2");
  EXPECT_EQ(watcher.Next(), "desync 2");
  // The room is closed with the set.
  EXPECT_EQ(ann.Next(), "<nothing>");
  // 1000 is WebSocket's code for a normal close: the server ended the connection on purpose.
  EXPECT_EQ(ann.Socket().CloseCode(), 1000);
  const std::string log = server.Log();
  for (const char* event :
       {": created by \"Ann\"", ": \"Bob\" joined", ": set started, seed ", ": a watcher joined",
        ": both sides end the set 6:4, the referee plays it again", ": refereed in ",
        ": the referee could not play the set to its end (the log ends before the set does), "
        "room closed"}) {
    EXPECT_NE(log.find("room " + code + event), std::string::npos) << event << "\n" << log;
  }
}

TEST(ServerPlay, AConnectionCutMidTurnIsResumedWithItsToken) {
  ServerProcess server;
  Client ann(server.Port());
  ann.Send("create 1 12-1-1-50-1 Ann");
  const std::string code = ann.Next().substr(5, 6);
  auto bob = std::make_unique<Client>(server.Port());
  bob->Send("join 1 " + code + " Bob");
  const std::string seated = bob->Next();
  // Bob's line is "room ", six characters of code, a space, his seat and a space: 5 + 6 + 1 + 1 +
  // 1 = 14, and the token is the rest.
  const std::string token = seated.substr(14);
  ann.Send("hash 0 0123456789abcdef 2");
  bob->Send("hash 0 0123456789abcdef 2");
  bob->Send("input 3 ext 75");
  // These messages were queued while both players were sending; Ann has to read past them to reach
  // the shot.
  ASSERT_EQ(ann.Next(), "peer 2 Bob");
  ann.Next();  // start
  EXPECT_EQ(ann.Next(), "shot 0 2");
  EXPECT_EQ(ann.Next(), "input 3 ext 75");

  // The socket goes without a close frame, as when a network drops.
  bob->Socket().Raw().Close();
  // Seat 2 is held for 90 seconds, and the player who stayed is told so.
  EXPECT_EQ(ann.Next(), "waiting 2 90");
  Client back(server.Port());
  back.Send("rejoin 1 " + code + " " + token);
  // The same line as on joining, token included, so the token holds for a further rejoin.
  EXPECT_EQ(back.Next(), seated);
  EXPECT_EQ(back.Next(), "peer 1 Ann");
  // On joining, Bob was told of Ann alone; the replay names both players, himself among them.
  EXPECT_EQ(back.Next(), "peer 2 Bob");
  EXPECT_TRUE(back.Next().starts_with("start "));
  EXPECT_EQ(back.Next(), "shot 0 2");
  EXPECT_EQ(back.Next(), "input 3 ext 75");
  EXPECT_EQ(back.Next(), "live");
  EXPECT_EQ(ann.Next(), "back 2");
  // The shot is still Bob's after the break: his input is taken and passed on to Ann.
  back.Send("input 4 ext 75");
  EXPECT_EQ(ann.Next(), "input 4 ext 75");
}

TEST(ServerPlay, SigtermTellsEveryoneAndEndsCleanly) {
  ServerProcess server;
  Client ann(server.Port());
  ann.Send("create 1 12-1-1-50-1 Ann");
  ann.Next();
  // Connected but in no room, so the farewell has to reach more than the players of a set.
  Client idle(server.Port());
  test_client::Socket visitor(server.Port());  // an HTTP request not yet sent
  const auto began = Clock::now();
  // 0 is the server's own exit: dying from the signal would give 143, and having to be killed
  // gives -1.
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(5));
  // The process is gone by now; these messages were sent before it ended and are read from the
  // connection afterwards.
  EXPECT_EQ(ann.Next(), "shutdown");
  EXPECT_EQ(idle.Next(), "shutdown");
  EXPECT_EQ(idle.Next(), "<nothing>");
  EXPECT_EQ(idle.Socket().CloseCode(), 1000);
  EXPECT_TRUE(visitor.ClosedBy(Clock::now() + std::chrono::seconds(1)));
  for (const char* line :
       {"stopping on SIGTERM", "server shutting down: 1 rooms closed", "stopped"}) {
    // LogShows waits, because the reader thread may still be taking the last lines from the pipe
    // when Stop() returns.
    EXPECT_TRUE(server.LogShows(line)) << line << "\n" << server.Log();
  }
}

}  // namespace
