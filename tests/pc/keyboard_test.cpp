/*
 * Pushes keys into a Keyboard and reads them back as strings: one byte for a character, a zero
 * byte and a code for an extended key, and an empty string when nothing waits.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <string>

TEST(Keyboard, EmptyBufferReadsNothing) {
  Keyboard keyboard;
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), "");
}

TEST(Keyboard, CharactersAndExtendedKeysComeOutInOrder) {
  Keyboard keyboard;
  keyboard.PushCharacter('a');
  keyboard.PushExtended(72);
  keyboard.PushCharacter(0xE1);
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), "a");
  // The length is given because the string begins with a zero byte, which would otherwise end it
  // at once.
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0\x48", 2));
  EXPECT_EQ(keyboard.ReadKey(), "\xE1");
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST(Keyboard, KeysBeyondCapacityAreDroppedNotTheOldest) {
  Keyboard keyboard;
  for (int i = 0; i < 20; ++i) keyboard.PushCharacter(static_cast<std::uint8_t>('A' + i));
  std::string read;
  for (std::string key = keyboard.ReadKey(); !key.empty(); key = keyboard.ReadKey()) read += key;
  // Of 20 letters the first 15 fit.
  EXPECT_EQ(read, "ABCDEFGHIJKLMNO");
}

TEST(Keyboard, FlushEmptiesTheBufferAndMakesRoomAgain) {
  Keyboard keyboard;
  for (int i = 0; i < 15; ++i) keyboard.PushCharacter('x');
  keyboard.Flush();
  EXPECT_FALSE(keyboard.KeyWaiting());
  keyboard.PushExtended(59);
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0\x3B", 2));
}
