// The real server with a certificate: the same port serves the site over
// https and the game over wss, keeps the plain server's limits, cuts
// clients that do not speak TLS within the handshake time, and refuses to
// start, before it listens, with files it cannot use. The certificates are
// throwaway ones made by the openssl tool for 127.0.0.1.

#include <gtest/gtest.h>
#include <openssl/tls1.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "server_process.h"
#include "web_socket_client.h"

namespace {

using test_client::Clock;
using test_client::Endpoint;
using test_client::HttpRequest;
using test_client::Socket;
using test_client::WebSocket;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string PAGE = "<!doctype html><title>Ballista</title>";

// A folder of certificates and keys for 127.0.0.1 ("a" and "b", each key
// its certificate's), a key with a passphrase, and a one-page site.
class Certificates {
 public:
  Certificates() {
    char pattern[] = "/tmp/ballista-tls-XXXXXX";
    root_ = mkdtemp(pattern);
    // Two separate pairs, so that a certificate can be tried with a sound key that is not its own.
    // -nodes leaves the keys without a passphrase, and the address stands in subjectAltName, where
    // a client that checks an IP address looks for it.
    for (const char* name : {"a", "b"}) {
      Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
          " -subj /CN=ballista-test -addext subjectAltName=IP:127.0.0.1 -keyout " +
          Key(name) + " -out " + Certificate(name));
    }
    // The same key as "a" under a passphrase: it does match the certificate, so the passphrase is
    // the one thing that can stop the server.
    Run("openssl pkey -in " + Key("a") + " -aes128 -passout pass:secret -out " +
        Path("locked.key"));
    fs::create_directory(root_ / "site");
    std::ofstream(root_ / "site" / "index.html") << PAGE;
  }
  ~Certificates() { fs::remove_all(root_); }
  Certificates(const Certificates&) = delete;
  Certificates& operator=(const Certificates&) = delete;

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::string Certificate(const std::string& name) const { return Path(name + ".crt"); }
  std::string Key(const std::string& name) const { return Path(name + ".key"); }
  std::string Site() const { return Path("site"); }
  // The server's arguments for certificate "a".
  std::vector<std::string> Arguments(std::vector<std::string> more = {}) const {
    // The caller's options follow the certificate's, and with none given the server runs on its
    // defaults.
    std::vector<std::string> all = {"--tls-cert", Certificate("a"), "--tls-key", Key("a")};
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }
  // The lines of a PEM file between its first and last, its base64 body.
  std::vector<std::string> BodyLines(const std::string& file) const {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // The BEGIN and END lines are no secret, and a message could rightly quote them.
      if (!line.starts_with("-----")) lines.push_back(line);
    }
    return lines;
  }

 private:
  // ASSERT_EQ needs a function that returns void, and it returns from Run alone: after a failed
  // command the constructor goes on, with the failure recorded.
  static void Run(const std::string& command) {
    const std::string quiet = command + " 2>/dev/null";
    ASSERT_EQ(std::system(quiet.c_str()), 0) << command;
  }
  fs::path root_;
};

// The request asks for the connection to be closed after the reply; a test that wants to keep it
// open writes its own request.
std::string Get(const std::string& target, const std::string& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// An honest wss client can still open a room at once.
void ExpectServing(ServerProcess& server, const Endpoint& endpoint) {
  // Called after a test has troubled the server, to show that it still takes a handshake, opens a
  // room and runs on. A failed ASSERT leaves this helper but not the test that called it.
  WebSocket honest(endpoint);
  ASSERT_EQ(honest.HandshakeStatus(), 101) << honest.Raw().TlsError();
  ASSERT_TRUE(honest.SendText("create 1 12-1-1-50-1 Honest"));
  // Two seconds is what "at once" means here; a server held up by other clients would miss it.
  const auto reply = honest.Receive(Clock::now() + 2s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->starts_with("room ")) << *reply;
  ASSERT_TRUE(server.Running());
}

TEST(TlsCommandLine, CertificateAndKeyComeTogether) {
  const Finished help = RunServerToEnd({"--help"});
  for (const char* part : {"--tls-cert FILE", "--tls-key FILE", "wss://", "reverse proxy"}) {
    EXPECT_NE(help.output.find(part), std::string::npos) << part;
  }
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // The test makes none of the files named here: the status 2 and the usage text must come from
  // the arguments alone, before a file is opened.
  const std::vector<Case> cases = {
      {{"--tls-cert", "server.crt"}, "--tls-cert and --tls-key go together"},
      {{"--tls-key", "server.key", "--port", "0"}, "--tls-cert and --tls-key go together"},
      {{"--tls-cert", "", "--tls-key", "server.key"}, "bad value for --tls-cert: ''"},
      {{"--tls-cert", "server.crt", "--tls-key"}, "--tls-key needs a value"},
  };
  for (const Case& c : cases) {
    const Finished run = RunServerToEnd(c.arguments);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.output.find("ballista-server: " + c.says), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Usage: ballista-server"), std::string::npos) << c.says;
  }
}

TEST(TlsCommandLine, UnusableFilesStopTheServerBeforeItListens) {
  const Certificates files;
  // Damaged: the certificate cut off in the middle.
  const std::string cut = files.Path("cut.crt");
  {
    // The first half keeps the BEGIN line but loses the END line, so the file looks like a
    // certificate at its start and yet holds none that can be read.
    std::ifstream whole(files.Certificate("a"));
    std::stringstream text;
    text << whole.rdbuf();
    std::ofstream(cut) << text.str().substr(0, text.str().size() / 2);
  }
  struct Case {
    std::string certificate;
    std::string key;
    std::string named;
    std::string reason;
  };
  const std::string missing = files.Path("missing.pem");
  // `named` is the file the message must blame and `reason` why. Most pairs have one good file, so
  // blaming the wrong one fails the case. With certificate "a" and key "b" each is good alone; the
  // key is blamed, and the certificate it fails to match is named too.
  const std::vector<Case> cases = {
      {missing, files.Key("a"), "certificate " + missing, "No such file or directory"},
      {files.Certificate("a"), missing, "key " + missing, "No such file or directory"},
      {files.Site(), files.Key("a"), "certificate " + files.Site(), "Is a directory"},
      {files.Certificate("a"), files.Site(), "key " + files.Site(), "Is a directory"},
      {files.Key("a"), files.Key("a"), "certificate " + files.Key("a"), "no certificate"},
      {cut, files.Key("a"), "certificate " + cut, "no certificate"},
      {files.Certificate("a"), files.Certificate("a"), "key " + files.Certificate("a"),
       "no private key"},
      {files.Certificate("a"), files.Key("b"), "key " + files.Key("b"),
       "does not belong to the certificate " + files.Certificate("a")},
      {files.Certificate("a"), files.Path("locked.key"), "key " + files.Path("locked.key"),
       "passphrase"},
  };
  // The lines of both unencrypted keys, since either may have been loaded when the server gives
  // up.
  std::vector<std::string> secrets = files.BodyLines(files.Key("a"));
  for (const std::string& line : files.BodyLines(files.Key("b"))) secrets.push_back(line);
  for (const Case& c : cases) {
    // Address and port are valid, so the TLS files alone can stop the server; that is status 1,
    // where a wrong command line gives 2.
    const Finished run = RunServerToEnd(
        {"--bind", "127.0.0.1", "--port", "0", "--tls-cert", c.certificate, "--tls-key", c.key});
    EXPECT_EQ(run.status, 1) << c.named;
    EXPECT_NE(run.output.find("cannot use the TLS " + c.named + ": "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    // The files are checked before the port is opened: ServerProcess takes this same phrase as the
    // sign that a server has started.
    EXPECT_EQ(run.output.find("listening on"), std::string::npos) << run.output;
    for (const std::string& secret : secrets) {
      EXPECT_EQ(run.output.find(secret), std::string::npos) << "the key shows in the log";
    }
  }
}

TEST(TlsServer, ServesTheSiteOverHttps) {
  const Certificates files;
  ServerProcess server(files.Arguments({"--site", files.Site()}));
  const Endpoint tls(server.Port(), files.Certificate("a"));
  const auto page = HttpRequest(tls, Get("/"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, PAGE);
  EXPECT_NE(page.header.find("X-Ballista-Play: /play\r\n"), std::string::npos) << page.header;
  EXPECT_EQ(HttpRequest(tls, Get("/", "HEAD")).status, 200);
  EXPECT_EQ(HttpRequest(tls, Get("/../secret.txt")).status, 404);
  // Two requests on one connection, as a browser sends them.
  Socket kept(tls);
  ASSERT_TRUE(
      kept.SendBytes("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                     "HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  for (int i = 0; i < 2; ++i) {
    const auto header = kept.ReadUntil("\r\n\r\n", Clock::now() + 5s);
    ASSERT_TRUE(header.has_value()) << i;
    EXPECT_TRUE(header->starts_with("HTTP/1.1 200")) << *header;
    // The body of the GET has to be read off first, or it would stand in front of the second
    // header. The HEAD reply has none, so nothing is read after it.
    if (i == 0) {
      EXPECT_EQ(kept.ReadExactly(PAGE.size(), Clock::now() + 5s), PAGE);
    }
  }
  // The certificate shows in the log with its end, and nothing warns of
  // the key, which openssl wrote for its owner alone.
  EXPECT_TRUE(server.LogShows("serving https and wss with the certificate " +
                              files.Certificate("a") + ", valid until "));
  // Looked for after the certificate's line has shown, so the log is known to hold the start-up
  // messages.
  EXPECT_EQ(server.Log().find("warning"), std::string::npos) << server.Log();
}

TEST(TlsServer, TwoPlayersPlayOverWssUntilSigterm) {
  const Certificates files;
  ServerProcess server(files.Arguments());
  const Endpoint tls(server.Port(), files.Certificate("a"));
  WebSocket ann(tls);
  ASSERT_EQ(ann.HandshakeStatus(), 101) << ann.Raw().TlsError();
  ASSERT_TRUE(ann.SendText("create 1 12-1-1-50-1 Ann"));
  const std::string room = ann.Receive().value_or("");
  ASSERT_TRUE(room.starts_with("room ")) << room;
  const std::string code = room.substr(5, 6);
  WebSocket bob(tls);
  ASSERT_TRUE(bob.SendText("join 1 " + code + " Bob"));
  // Bob's own "room" line comes first and is passed over.
  EXPECT_EQ(bob.ReceiveSkipping("room"), "peer 1 Ann");
  EXPECT_TRUE(bob.Receive().value_or("").starts_with("start ")) << code;
  ann.SendText("hash 0 0123456789abcdef 1");
  bob.SendText("hash 0 0123456789abcdef 1");
  // Ann is told of Bob before the start. The fallback to an empty string makes a missing message a
  // failed comparison instead of an exception.
  EXPECT_EQ(ann.ReceiveSkipping("peer").value_or("").substr(0, 6), "start ");
  EXPECT_EQ(ann.Receive(), "shot 0 1");
  EXPECT_EQ(bob.Receive(), "shot 0 1");
  const std::string input = "input 10 mouse 320 175 1";
  ann.SendText(input);
  // The input must arrive unchanged, as it does without TLS.
  EXPECT_EQ(bob.Receive(), input);

  const auto began = Clock::now();
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_LT(Clock::now() - began, 5s);
  // Pointers, because an initializer list would copy the connections themselves.
  for (WebSocket* player : {&ann, &bob}) {
    EXPECT_EQ(player->Receive(), "shutdown");
    // No value means that nothing followed the farewell; the close code then shows an orderly end
    // and not a dropped connection.
    EXPECT_FALSE(player->Receive().has_value());
    EXPECT_EQ(player->CloseCode(), 1000);
  }
  EXPECT_TRUE(server.LogShows("stopped"));
}

TEST(TlsServer, ClientsThatDoNotSpeakTlsAreCutInTime) {
  const Certificates files;
  // Three seconds to say hello: a refusal comes well before, a silence
  // ends at it.
  ServerProcess server(files.Arguments({"--handshake-timeout", "3"}));
  const Endpoint tls(server.Port(), files.Certificate("a"));
  struct Case {
    const char* what;
    std::unique_ptr<Socket> socket;
    std::string sends;
    bool quick;
  };
  std::vector<Case> cases;
  // Opens the socket at once but sends nothing yet; `quick` says whether the server should refuse
  // as soon as it sees the bytes or wait out the handshake time.
  const auto add = [&](const char* what, const Endpoint& endpoint, std::string sends, bool quick) {
    cases.push_back({what, std::make_unique<Socket>(endpoint), std::move(sends), quick});
  };
  // Taken before the first socket opens, so no client's three seconds can have run out by began +
  // 2.5 s.
  const auto began = Clock::now();
  add("a plain HTTP request", server.Port(), Get("/"), true);
  add("a plain WebSocket upgrade", server.Port(),
      "GET /play HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
      true);
  add("a client that never sends its hello", server.Port(), "", false);
  // The length is given because the bytes hold NULs: without it the string would end after four of
  // the nine.
  add("half a hello", server.Port(), std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc", 9), false);
  // This one completes its TLS handshake and then says nothing, so the limit must cover the wait
  // for the request too.
  add("a TLS client that sends no request", tls, "", false);
  // Everything is sent before the first wait, so the five time limits run side by side and the
  // test lasts about as long as one of them.
  for (Case& c : cases) {
    ASSERT_TRUE(c.socket->Connected()) << c.what << ": " << c.socket->TlsError();
    ASSERT_TRUE(c.socket->SendBytes(c.sends)) << c.what;
  }
  for (Case& c : cases) {
    if (c.quick) {
      // The checks run in order of their times, 1.5, 2.5 and 4.5 seconds after `began`. A refusal
      // by 1.5 seconds cannot be the three-second limit at work.
      EXPECT_TRUE(c.socket->ClosedBy(began + 1500ms)) << c.what;
    }
  }
  // Each slow one is looked at once 2.5 s have passed, not only the first.
  for (Case& c : cases) {
    if (!c.quick) {
      EXPECT_FALSE(c.socket->ClosedBy(began + 2500ms)) << c.what << " was cut early";
    }
  }
  for (Case& c : cases) {
    if (!c.quick) {
      // The limit is due about three seconds after each socket opened; the rest is slack for a
      // busy machine.
      EXPECT_TRUE(c.socket->ClosedBy(began + 4500ms)) << c.what;
    }
  }
  // A client that offers nothing newer than TLS 1.1 gets no connection.
  const Socket old(Endpoint(server.Port(), files.Certificate("a"), TLS1_1_VERSION));
  EXPECT_FALSE(old.Connected());
  // The client must hold a TLS error, which tells a refused handshake from a connection that was
  // simply never made.
  EXPECT_NE(old.TlsError(), "") << "TLS 1.1 was accepted";
  EXPECT_TRUE(server.LogShows("TLS handshakes failed, the last: "));
  ExpectServing(server, tls);
}

TEST(TlsServer, ThePlainServersLimitsHold) {
  const Certificates files;
  // Small limits keep the test short: the waits further down are measured against the idle timeout
  // of two seconds.
  ServerProcess server(files.Arguments(
      {"--max-per-address", "3", "--handshake-timeout", "1", "--idle-timeout", "2"}));
  const Endpoint tls(server.Port(), files.Certificate("a"));
  // Ann creates a room and goes silent, answering no pings; Bob and Cat
  // answer theirs.
  WebSocket ann(tls);
  WebSocket bob(tls);
  WebSocket cat(tls);
  // Each player opens a room of their own, so losing one connection does not end the room of
  // another.
  for (auto [player, name] : {std::pair{&ann, "Ann"}, {&bob, "Bob"}, {&cat, "Cat"}}) {
    ASSERT_EQ(player->HandshakeStatus(), 101) << name << ": " << player->Raw().TlsError();
    player->SendText(std::string("create 1 12-1-1-50-1 ") + name);
    ASSERT_TRUE(player->Receive().value_or("").starts_with("room ")) << name;
  }
  // Three connections are all an address may have: a fourth is cut at once.
  Socket fourth(server.Port());
  EXPECT_TRUE(fourth.ClosedBy(Clock::now() + 1s));
  // A message over the size cap ends its connection.
  cat.SendText(std::string(300, 'a'));
  // Reads past whatever was still on its way until a read gives nothing. That happens on a close
  // but also after three quiet seconds, so Closed() is asked next.
  while (cat.Receive(Clock::now() + 3s)) {
  }
  EXPECT_TRUE(cat.Closed());
  // 1009 is WebSocket's code for a message too big to process.
  EXPECT_EQ(cat.CloseCode(), 1009);
  // Twice the idle timeout: Bob, reading, answers the pings and stays; Ann's
  // connection ends.
  EXPECT_FALSE(bob.Receive(Clock::now() + 4s).has_value());
  EXPECT_FALSE(bob.Closed());
  // Ann is watched through her raw socket: reading through the WebSocket, as Bob does, would
  // answer the pings and keep her connected.
  EXPECT_TRUE(ann.Raw().ClosedBy(Clock::now() + 1s));
  // Falling silent costs Ann her connection but not yet her seat, which is held for a rejoin.
  EXPECT_TRUE(server.LogShows("lost the connection, waiting 90 s")) << server.Log();
}

TEST(TlsServer, AKeyOthersCanReadIsWarnedOfButServed) {
  const Certificates files;
  // Mode 0644 adds reading by the group and by everyone else to what openssl gave the file; the
  // same number must come back in the warning.
  ASSERT_EQ(chmod(files.Key("a").c_str(), 0644), 0);
  ServerProcess server(files.Arguments());
  EXPECT_TRUE(server.LogShows("warning: the TLS key " + files.Key("a") +
                              " can be read by others (mode 0644)"));
  // Unlike a missing or mismatched key, this is no reason to stop: the server must still take
  // players.
  ExpectServing(server, Endpoint(server.Port(), files.Certificate("a")));
  const std::string log = server.Log();
  // The warning names the key's file, and the log of a server that did start must not show the
  // contents either.
  for (const std::string& secret : files.BodyLines(files.Key("a"))) {
    EXPECT_EQ(log.find(secret), std::string::npos) << "the key shows in the log";
  }
}

}  // namespace
