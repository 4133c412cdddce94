/*
 * Checks PcKeyOf, which turns a host key and the Num Lock state into the PC's key: an extended key
 * with a scan code, a character, or nothing. A single parameterised test runs over a table of
 * cases, and two small helpers build the expected keys.
 */
#include "host_common/pc_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct KeyCase {
  const char* name;
  HostKey key;
  bool numLock;
  // Empty when the host key is expected to give no PC key from this mapping.
  std::optional<PcKey> expected;
};

// Builds the expected value for a key that has a scan code and no character, such as 59 for F1.
constexpr PcKey Extended(std::uint8_t scan) {
  return {PcKey::Kind::EXTENDED, scan};
}

// Builds the expected value for a key that gives a character code, such as 13 for Enter.
constexpr PcKey Character(std::uint8_t code) {
  return {PcKey::Kind::CHARACTER, code};
}

class PcKeysTest : public testing::TestWithParam<KeyCase> {};

// The table both window hosts share: the PC's scan codes for the function
// keys and the cursor block, the keypad as the cursor block only without Num
// Lock, and the control keys as their characters.
TEST_P(PcKeysTest, MapsTheHostKeyToThePcKey) {
  const KeyCase& c = GetParam();
  const std::optional<PcKey> got = PcKeyOf(c.key, c.numLock);
  // Stops the test when only one side has a key. After this line both are present or both are
  // empty, so the early return covers the empty case and the dereferences below have a value.
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  if (!got) return;
  EXPECT_EQ(got->kind, c.expected->kind);
  EXPECT_EQ(got->code, c.expected->code);
}

// Num Lock decides only for the keypad: KP_8 gives 72, the code of Up, without it and nothing with
// it, while F10, Insert and Delete are tried with it on and keep their codes. KP_5 gives nothing
// even without Num Lock. The titles become test names, so they have to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeysTest,
    testing::Values(KeyCase{"F1", HostKey::F1, false, Extended(59)},
                    KeyCase{"F10", HostKey::F10, true, Extended(68)},
                    KeyCase{"Home", HostKey::HOME, false, Extended(71)},
                    KeyCase{"Up", HostKey::UP, false, Extended(72)},
                    KeyCase{"PageUp", HostKey::PAGE_UP, false, Extended(73)},
                    KeyCase{"Left", HostKey::LEFT, false, Extended(75)},
                    KeyCase{"Right", HostKey::RIGHT, false, Extended(77)},
                    KeyCase{"End", HostKey::END, false, Extended(79)},
                    KeyCase{"Down", HostKey::DOWN, false, Extended(80)},
                    KeyCase{"PageDown", HostKey::PAGE_DOWN, false, Extended(81)},
                    KeyCase{"Insert", HostKey::INSERT, true, Extended(82)},
                    KeyCase{"Delete", HostKey::DELETE, true, Extended(83)},
                    KeyCase{"Keypad8WithoutNumLock", HostKey::KP_8, false, Extended(72)},
                    KeyCase{"Keypad0WithoutNumLock", HostKey::KP_0, false, Extended(82)},
                    KeyCase{"KeypadPointWithoutNumLock", HostKey::KP_PERIOD, false, Extended(83)},
                    KeyCase{"Keypad5WithoutNumLock", HostKey::KP_5, false, std::nullopt},
                    KeyCase{"Keypad8WithNumLockTypes", HostKey::KP_8, true, std::nullopt},
                    KeyCase{"Enter", HostKey::ENTER, false, Character(13)},
                    KeyCase{"Escape", HostKey::ESCAPE, false, Character(27)},
                    KeyCase{"Backspace", HostKey::BACKSPACE, false, Character(8)},
                    KeyCase{"Tab", HostKey::TAB, false, Character(9)},
                    KeyCase{"None", HostKey::NONE, false, std::nullopt}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
