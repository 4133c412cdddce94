/*
 * Checks room codes and tokens through a byte source passed to each generator, which one test
 * scripts to reach the bytes that must be skipped and others take from the system to see that the
 * letters come up evenly.
 */
#include "net/room_code.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace net;

TEST(RoomCode, TheAlphabetHasNoLookAlikes) {
  for (char c : std::string_view("ILOQ0123456789")) {
    EXPECT_EQ(ROOM_CODE_ALPHABET.find(c), std::string_view::npos) << c;
  }
  // The 26 letters less I, L, O and Q leave 22.
  EXPECT_EQ(ROOM_CODE_ALPHABET.size(), 22u);
}

TEST(RoomCode, BytesThatWouldFavourSomeLettersAreSkipped) {
  // 242 = 11 x 22 is the first byte that would be folded onto "A" again.
  int calls = 0;
  const RandomBytes source = [&](std::span<unsigned char> bytes) {
    // The first call fills the buffer with values from 242 to 255, all to be skipped, so a second
    // call is needed; its 23s give 23 - 22 = 1, the second letter, B.
    for (unsigned char& byte : bytes) byte = calls == 0 ? 242 + (&byte - bytes.data()) % 14 : 23;
    ++calls;
  };
  EXPECT_EQ(NewRoomCode(source), "BBBBBB");
  EXPECT_EQ(calls, 2);
}

TEST(RoomCode, SystemCodesUseEveryLetterAlike) {
  std::map<char, int> counts;
  const int codes = 20000;
  for (int i = 0; i < codes; ++i) {
    const RoomCode code = NewRoomCode(SecureRandomBytes);
    ASSERT_TRUE(IsValidRoomCode(code)) << code;
    for (char c : code) ++counts[c];
  }
  // A letter that never came up has no entry in the map, so the loop below would miss it.
  ASSERT_EQ(counts.size(), ROOM_CODE_ALPHABET.size());
  // 120000 letters over 22 give about 5455 each, so a count may stray by about 545.
  const double expected = codes * 6.0 / ROOM_CODE_ALPHABET.size();
  for (const auto& [letter, count] : counts) {
    // Ten percent is more than seven standard deviations here.
    EXPECT_NEAR(count, expected, expected * 0.1) << letter;
  }
}

TEST(RoomCode, TokensAreLongSecretHex) {
  const Token first = NewToken(SecureRandomBytes);
  const Token second = NewToken(SecureRandomBytes);
  EXPECT_TRUE(IsValidToken(first)) << first;
  EXPECT_NE(first, second);
  EXPECT_FALSE(IsValidToken(first.substr(1)));
  EXPECT_FALSE(IsValidRoomCode("ABCDEf"));
  EXPECT_TRUE(IsValidRoomCode("ZYXWVU"));
}

}  // namespace
