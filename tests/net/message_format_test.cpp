/*
 * Pins down the text form of the messages that client and server exchange, one line of
 * space-separated fields per message. Tables pair message values with their exact text and are
 * checked in both directions, through Serialize and through the parser for that side. Further
 * tables hold near misses that the parsers must refuse, so each value keeps a single accepted
 * spelling. The last tests cover the size limit and the name rules, which the message parsers also
 * rely on. The tests share only constants and can run in any order.
 */
#include "net/message_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace net;

// Exactly 32 lower-case hex digits; the refusal table shows that the upper-case form and a
// 16-digit one are turned away.
const std::string TOKEN = "0123456789abcdef0123456789abcdef";
const SetSettings DEFAULTS;
// Every field sits at its lower bound: going lower in any of the first three (8, 0, 0) is refused
// below.
const SetSettings EGA_LOWEST{9, 1, 1, 0, 0};
// Every field sits at its upper bound: 13, 4, 3, 100 and 2 in the same places are refused below.
const SetSettings HIGHEST{12, 3, 2, 99, 1};

TEST(MessageFormat, ClientMessagesHaveOneSpellingBothWays) {
  // Values sit at the edges where they can: 4294967295 is the largest 32-bit number, and mouse 639
  // 479 7 is one step inside the refused 640, 480 and 8. A hash of 1 is padded to sixteen digits.
  // The literal "\x81\xFF" is split before "a" because a hex escape would otherwise take the a as
  // another digit.
  const std::vector<std::pair<ClientMessage, std::string>> cases = {
      {Create{1, DEFAULTS, "Ann"}, "create 1 12-1-1-50-1 Ann"},
      {Create{1, EGA_LOWEST, "Mr X%"}, "create 1 9-1-1-0-0 Mr%20X%25"},
      {Create{1, HIGHEST,
              "\x81\xFF"
              "a"},
       "create 1 12-3-2-99-1 %81%FFa"},
      {Join{1, "ABCDEF", "Bob"}, "join 1 ABCDEF Bob"},
      {Watch{1, "ZZZZZZ"}, "watch 1 ZZZZZZ"},
      {Rejoin{1, "KMNPRS", TOKEN}, "rejoin 1 KMNPRS " + TOKEN},
      {InputEvent{0, InputKind::Character, 32}, "input 0 char 32"},
      {InputEvent{4294967295u, InputKind::Extended, 72}, "input 4294967295 ext 72"},
      {InputEvent{17, InputKind::Mouse, 639, 479, 7}, "input 17 mouse 639 479 7"},
      {InputEvent{18, InputKind::Idle, 65535}, "input 18 idle 65535"},
      {InputEvent{19, InputKind::StreamEnd, 1234567}, "input 19 clock 1234567"},
      {ShotHash{0, 0xfedcba9876543210u, 2}, "hash 0 fedcba9876543210 2"},
      {ShotHash{65535, 1, 1}, "hash 65535 0000000000000001 1"},
      {SetOver{{6, 4}}, "over 6 4"},
      {Leave{}, "leave"},
  };
  for (const auto& [message, text] : cases) {
    EXPECT_EQ(Serialize(message), text);
    // Parsing starts from the table's text, not from Serialize's output, so matching mistakes in
    // the two functions cannot cancel out.
    const auto parsed = ParseClientMessage(text);
    // ASSERT, not EXPECT, because the next line dereferences the optional; a failure ends the test
    // and skips the remaining cases.
    ASSERT_TRUE(parsed.message.has_value()) << text << ": " << parsed.problem;
    EXPECT_EQ(*parsed.message, message) << text;
  }
}

TEST(MessageFormat, ServerMessagesHaveOneSpellingBothWays) {
  // 4000000000 does not fit a signed 32-bit integer, so it catches a signed field. The space in
  // "Bob B" must travel as %20, or the name would split into two fields.
  const std::vector<std::pair<ServerMessage, std::string>> cases = {
      {Seated{"ABCDEF", 2, TOKEN}, "room ABCDEF 2 " + TOKEN},
      {Watching{"ABCDEF"}, "watching ABCDEF"},
      {PeerJoined{1, "Ann"}, "peer 1 Ann"},
      {PeerWaiting{2, 90}, "waiting 2 90"},
      {PeerBack{2}, "back 2"},
      {PeerLeft{1}, "left 1"},
      {SetStart{4000000000u, DEFAULTS, {"Ann", "Bob B"}},
       "start 4000000000 12-1-1-50-1 Ann Bob%20B"},
      {SetStart{0, EGA_LOWEST, {"A", "B"}}, "start 0 9-1-1-0-0 A B"},
      {SetStart{1, {12, 2, 1, 7, 0}, {"A", "B"}}, "start 1 12-2-1-7-0 A B"},
      {InputEvent{5, InputKind::Character, 13}, "input 5 char 13"},
      {ShotAgreed{3, 1}, "shot 3 1"},
      {Live{}, "live"},
      {Desync{7}, "desync 7"},
      {SetResult{{10, 0}}, "result 10 0"},
      {ShuttingDown{}, "shutdown"},
      {Error{ErrorReason::NotYourTurn}, "error not-your-turn"},
      {Error{ErrorReason::Timeout}, "error timeout"},
  };
  for (const auto& [message, text] : cases) {
    EXPECT_EQ(Serialize(message), text);
    const auto parsed = ParseServerMessage(text);
    ASSERT_TRUE(parsed.message.has_value()) << text << ": " << parsed.problem;
    EXPECT_EQ(*parsed.message, message) << text;
  }
}

TEST(MessageFormat, EveryErrorReasonTravels) {
  // Relies on the reasons being numbered from 0 without gaps and on Timeout being the last; a
  // reason added after it would not be tested.
  for (int reason = 0; reason <= static_cast<int>(ErrorReason::Timeout); ++reason) {
    const Error error{static_cast<ErrorReason>(reason)};
    // This is a round trip only: apart from the two reasons in the table above, the wording of a
    // reason is not fixed here.
    const auto parsed = ParseServerMessage(Serialize(error));
    ASSERT_TRUE(parsed.message.has_value()) << reason;
    EXPECT_EQ(*parsed.message, ServerMessage(error));
  }
}

TEST(MessageFormat, RefusesAnythingElse) {
  // Most entries spoil one detail of an otherwise good message, so a failure points at one rule.
  // For example, 4294967346 is 2^32 + 50 and would pass as 50 if the number wrapped to 32 bits.
  // The "leave\0" entry gives its length explicitly, since the string would otherwise stop at the
  // zero byte and become a valid "leave".
  const std::vector<std::string> refused = {
      "",
      " ",
      "leave ",
      " leave",
      "leave  ",
      "LEAVE",
      "leave now",
      "create 1  12-1-1-50-1 Ann",
      "create 01 12-1-1-50-1 Ann",
      "create +1 12-1-1-50-1 Ann",
      "create 0 12-1-1-50-1 Ann",
      "create 65536 12-1-1-50-1 Ann",
      "create 1 12-1-1-50-1",
      "create 1 Ann",  // no settings
      "create 1 12-1-1-50-1 Ann\n",
      "create 1 12-1-1-50-1 Ann\t",
      "create 1 12-1-1-50-1 Ann\x7f",
      "create 1 12-1-1-50-1 An\xc3\xa9",
      "create 1 12-1-1-50-1 Mr%2x",
      "create 1 12-1-1-50-1 Mr%2",
      "create 1 12-1-1-50-1 Mr%",
      "create 1 12-1-1-50-1 %41nn",  // 'A' needs no escape
      "create 1 12-1-1-50-1 %e9",    // escapes are upper-case
      "create 1 12-1-1-50-1 %00",    // no control codes
      "create 1 12-1-1-50-1 %0A",
      "create 1 12-1-1-50-1 ABCDEFGHIJK",  // eleven letters
      // Settings: five fields, each in range and in its one spelling.
      "create 1 10-1-1-50-1 Ann",  // video is 9 or 12 only
      "create 1 11-1-1-50-1 Ann",
      "create 1 8-1-1-50-1 Ann",
      "create 1 13-1-1-50-1 Ann",
      "create 1 12-0-1-50-1 Ann",
      "create 1 12-4-1-50-1 Ann",
      "create 1 12-1-0-50-1 Ann",
      "create 1 12-1-3-50-1 Ann",
      "create 1 12-1-1-100-1 Ann",
      "create 1 12-1-1-50-2 Ann",
      "create 1 012-1-1-50-1 Ann",
      "create 1 12-1-1-05-1 Ann",
      "create 1 12-1-1-+5-1 Ann",
      "create 1 12-1-1--5-1 Ann",
      "create 1 12-1-1-50 Ann",
      "create 1 12-1-1-50-1- Ann",
      "create 1 12-1-1-50-1-1 Ann",
      "create 1 12--1-50-1 Ann",
      "create 1 12_1_1_50_1 Ann",
      "create 1 -12-1-1-50-1 Ann",
      "create 1 12-1-1-4294967346-1 Ann",
      "join 1 ABCDE Bob",
      "join 1 ABCDEFG Bob",
      "join 1 abcdef Bob",
      "join 1 ABCDEI Bob",  // I is not in the alphabet
      "join 1 ABCDE0 Bob",
      "watch 1 ABCDEF extra",
      "rejoin 1 ABCDEF 0123456789ABCDEF0123456789ABCDEF",
      "rejoin 1 ABCDEF 0123456789abcdef",
      "input 1 char 0",
      "input 1 char 256",
      "input 1 ext 0",
      "input 1 mouse 640 0 0",
      "input 1 mouse 0 480 0",
      "input 1 mouse 0 0 8",
      "input 1 mouse 0 0",
      "input 1 idle 0",
      "input 1 idle 65536",
      "input 4294967296 char 32",
      "input -1 char 32",
      "input 1 key 32",
      "input 1 char 32 1",
      "input 1 clock 4294967296",
      "hash 0 fedcba987654321 1",
      "hash 0 fedcba98765432100 1",
      "hash 0 FEDCBA9876543210 1",
      "hash 0 fedcba987654321g 1",
      "hash 0 fedcba9876543210 0",
      "hash 0 fedcba9876543210 3",
      "hash 65536 fedcba9876543210 1",
      "over 100 0",
      "over 1",
      // The other direction's messages.
      "room ABCDEF 1 " + TOKEN,
      "shot 1 1",
      "error malformed",
      "live",
      std::string("leave\0", 6),
      std::string(300, 'a'),
  };
  for (const std::string& text : refused) {
    const auto parsed = ParseClientMessage(text);
    EXPECT_FALSE(parsed.message.has_value()) << "'" << text << "'";
    // A refusal must also give a reason, which the tests above print when a parse fails.
    EXPECT_FALSE(parsed.problem.empty()) << "'" << text << "'";
  }
  // The first five are valid only from a client. The others break server rules: a wait of 3601, an
  // unknown reason, player 0, and start lines with missing or misspelt settings or a missing name.
  for (const char* text :
       {"create 1 12-1-1-50-1 Ann", "join 1 ABCDEF Bob", "hash 0 fedcba9876543210 1", "over 1 1",
        "leave", "waiting 1 3601", "error nonsense", "peer 0 Ann", "start 1 Ann", "start 1 Ann Bob",
        "start 1 12-1-1-50-1 Ann", "start 1 10-1-1-50-1 Ann Bob", "start 1 12-1-1-050-1 Ann Bob"}) {
    EXPECT_FALSE(ParseServerMessage(text).message.has_value()) << text;
  }
}

TEST(MessageFormat, TheSizeCapComesFirst) {
  // A message one byte over the cap is refused even when it would otherwise
  // be well formed up to the cap.
  std::string text = "create 1 12-1-1-50-1 A";
  text.resize(MAX_MESSAGE_SIZE + 1, 'A');
  // The padded name is also far beyond ten bytes, so refusal alone would prove little; the exact
  // problem text shows which check fired first.
  EXPECT_EQ(ParseClientMessage(text).problem, "longer than the limit");
}

TEST(MessageFormat, NamesAreOneToTenBytesWithoutControlCodes) {
  EXPECT_TRUE(IsValidName("A"));
  EXPECT_TRUE(IsValidName("ABCDEFGHIJ"));
  EXPECT_TRUE(IsValidName(" x "));
  // Bytes above 0x7F are legal in a name, though on the wire they must be escaped.
  EXPECT_TRUE(IsValidName("\xDB\xB0"));
  EXPECT_FALSE(IsValidName(""));
  EXPECT_FALSE(IsValidName("ABCDEFGHIJK"));
  EXPECT_FALSE(IsValidName("a\x1b"));
  // The explicit length keeps the zero byte; without it the string would be "a", which is valid.
  EXPECT_FALSE(IsValidName(std::string("a\0", 2)));
  // The last name is ten bytes but grows to twenty once its five spaces become %20, so a ten-byte
  // limit has to apply to the decoded form.
  for (const std::string name : {" x ", "%%", "\xDB\xB0\xFF", "a b c d e "}) {
    EXPECT_EQ(DecodeName(EncodeName(name)), name);
  }
}

}  // namespace
