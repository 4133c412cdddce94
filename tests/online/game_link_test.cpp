// The links players pass each other: what reads, what is refused and why.

#include "online/game_link.h"

#include <gtest/gtest.h>

namespace {

// The rows show what may be left out or changed in reading: no port means 80, the scheme may be
// missing, and an IPv6 host loses its brackets.
TEST(GameLink, LinksAndAddressesRead) {
  const struct {
    const char* text;
    const char* host;
    const char* port;
    const char* code;
    bool watch;
  } cases[] = {
      {"http://192.168.1.20:8765/#ABCDEF", "192.168.1.20", "8765", "ABCDEF", false},
      {"http://example.org/#ZZZZZZ-watch", "example.org", "80", "ZZZZZZ", true},
      {"ws://[::1]:9000/play#HJKMNP", "::1", "9000", "HJKMNP", false},
      {"localhost:1#ABCDEF", "localhost", "1", "ABCDEF", false},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto link = online::ParseGameLink(c.text, problem);
    ASSERT_TRUE(link.has_value()) << c.text << ": " << problem;
    EXPECT_EQ(link->server.host, c.host) << c.text;
    EXPECT_EQ(link->server.port, c.port) << c.text;
    EXPECT_EQ(link->code, c.code) << c.text;
    EXPECT_EQ(link->watch, c.watch) << c.text;
    EXPECT_EQ(online::LinkText(link->server, link->code, link->watch).find("http://"), 0u);
  }
  std::string problem;
  // The host is given without brackets, so the link written must still let the reader tell the
  // address's colons from the port's.
  const auto back =
      online::ParseGameLink(online::LinkText({"::1", "8765"}, "ABCDEF", true), problem);
  ASSERT_TRUE(back.has_value()) << problem;
  EXPECT_EQ(back->server.host, "::1");
  EXPECT_TRUE(back->watch);
}

TEST(GameLink, WhatDoesNotReadIsRefusedWithItsReason) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"http://example.org:8765/", "no game code after #"},
      {"http://example.org/#ABCDE", "not a game code: six letters"},
      {"http://example.org/#ABCDEI", "not a game code: six letters"},
      {"https://example.org/#ABCDEF", "secure links (https, wss) are for browsers"},
      {"http://example.org:0/#ABCDEF", "a port that is not a number from 1 to 65535"},
      {"http://example.org:99999/#ABCDEF", "a port that is not a number from 1 to 65535"},
      {"http://example.org:+80/#ABCDEF", "a port that is not a number from 1 to 65535"},
      {"http://exa mple.org/#ABCDEF", "no host name"},
      {"http://[::1/#ABCDEF", "an IPv6 address without its closing ]"},
      {"http://example.org/other#ABCDEF", "a path the server does not serve"},
      {"http://:80/#ABCDEF", "no host name"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(online::ParseGameLink(c.text, problem).has_value()) << c.text;
    // Only the start of the message is fixed here; it may go on with details.
    EXPECT_EQ(problem.find(c.problem), 0u) << c.text << ": " << problem;
  }
}

// What follows a link's '#', read and written in one place for the
// desktop, the browser's program and its page.
TEST(GameLink, AFragmentNamesTheGameToJoinOrWatch) {
  const struct {
    const char* text;
    const char* code;
    bool watch;
  } cases[] = {{"ABCDEF", "ABCDEF", false}, {"HJKMNP-watch", "HJKMNP", true}};
  for (const auto& c : cases) {
    std::string problem;
    const auto fragment = online::ParseGameFragment(c.text, problem);
    ASSERT_TRUE(fragment.has_value()) << c.text << ": " << problem;
    EXPECT_EQ(fragment->code, c.code) << c.text;
    EXPECT_EQ(fragment->watch, c.watch) << c.text;
    // Writing must give back the very text that was read, so the two directions cannot drift
    // apart.
    EXPECT_EQ(online::FragmentText(c.code, c.watch), c.text);
  }
  // Case counts in both the code and the suffix, the suffix may come only once, and seven letters
  // are refused just as none are.
  for (const char* text :
       {"", "-watch", "ABCDEF-", "abcdef", "ABCDEF-watch-watch", "ABCDEFG", "ABCDEF-WATCH"}) {
    std::string problem;
    EXPECT_FALSE(online::ParseGameFragment(text, problem).has_value()) << text;
    EXPECT_EQ(problem, "not a game code: six letters") << text;
  }
  // The cut is at the first '#', and what follows is not judged: A#B comes back although it is no
  // game code. An empty string means a '#' with nothing after it, while no value means there was
  // no '#'.
  EXPECT_EQ(online::LinkFragment("http://example.org/#ABCDEF-watch"), "ABCDEF-watch");
  EXPECT_EQ(online::LinkFragment("http://example.org/#"), "");
  EXPECT_EQ(online::LinkFragment("http://example.org/#A#B"), "A#B");
  EXPECT_FALSE(online::LinkFragment("http://example.org/").has_value());
  // Unlike LinkText, this keeps the address it is given, with its https and its folder.
  EXPECT_EQ(online::PageLinkText("https://example.org/games/", "ABCDEF"),
            "https://example.org/games/#ABCDEF");
  EXPECT_EQ(online::PageLinkText("https://example.org/games/", "ABCDEF", true),
            "https://example.org/games/#ABCDEF-watch");
}

// A browser's page: its links are its own address with #CODE, and its game
// is the server that served it, over wss when the page came over https.
TEST(GameLink, APagesAddressNamesItsLinksAndItsServer) {
  // `page` is the address up to the '#', path and query included, while `play` keeps only the host
  // and port and puts /play after them. So /games/index.html?x=1 stays in `page` and is gone from
  // `play`.
  const struct {
    const char* text;
    const char* page;  // nullptr: refused
    const char* play;
  } cases[] = {
      {"http://127.0.0.1:8765/", "http://127.0.0.1:8765/", "ws://127.0.0.1:8765/play"},
      {"http://127.0.0.1:8765/#ABCDEF", "http://127.0.0.1:8765/", "ws://127.0.0.1:8765/play"},
      {"https://example.org/games/index.html?x=1#ABCDEF-watch",
       "https://example.org/games/index.html?x=1", "wss://example.org/play"},
      {"http://[::1]:9000", "http://[::1]:9000", "ws://[::1]:9000/play"},
      {"https://example.org?x", "https://example.org?x", "wss://example.org/play"},
      {"file:///home/ann/site/index.html", nullptr, nullptr},
      {"http:///index.html", nullptr, nullptr},
      {"ws://example.org/", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto page = online::ParsePageAddress(c.text, problem);
    // A refused row must give some reason, but its wording is left open. The loop moves on here
    // because `page` holds no value to compare.
    if (c.page == nullptr) {
      EXPECT_FALSE(page.has_value()) << c.text;
      EXPECT_FALSE(problem.empty()) << c.text;
      continue;
    }
    ASSERT_TRUE(page.has_value()) << c.text << ": " << problem;
    EXPECT_EQ(page->page, c.page) << c.text;
    EXPECT_EQ(page->play, c.play) << c.text;
  }
}

}  // namespace
