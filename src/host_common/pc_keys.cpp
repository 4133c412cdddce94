/*
 * Translates a host key into the key the PC would see: first the extended keys, then the keypad as
 * cursor block, then the few keys that type a control character. A key found in none of these
 * gives nullopt.
 */
#include "host_common/pc_keys.h"

#include <array>

namespace {

struct ScanCodeEntry {
  HostKey host;
  std::uint8_t pc;
};

// Host keys and the PC scan codes of their extended keys.
constexpr std::array<ScanCodeEntry, 20> EXTENDED_KEYS{{
    {HostKey::F1, 59},      {HostKey::F2, 60},        {HostKey::F3, 61},     {HostKey::F4, 62},
    {HostKey::F5, 63},      {HostKey::F6, 64},        {HostKey::F7, 65},     {HostKey::F8, 66},
    {HostKey::F9, 67},      {HostKey::F10, 68},       {HostKey::HOME, 71},   {HostKey::UP, 72},
    {HostKey::PAGE_UP, 73}, {HostKey::LEFT, 75},      {HostKey::RIGHT, 77},  {HostKey::END, 79},
    {HostKey::DOWN, 80},    {HostKey::PAGE_DOWN, 81}, {HostKey::INSERT, 82}, {HostKey::DELETE, 83},
}};

// The keypad without Num Lock is the cursor block, as on the PC.
constexpr std::array<ScanCodeEntry, 10> KEYPAD_KEYS{{
    {HostKey::KP_7, 71},
    {HostKey::KP_8, 72},
    {HostKey::KP_9, 73},
    {HostKey::KP_4, 75},
    {HostKey::KP_6, 77},
    {HostKey::KP_1, 79},
    {HostKey::KP_2, 80},
    {HostKey::KP_3, 81},
    {HostKey::KP_0, 82},
    {HostKey::KP_PERIOD, 83},
}};

}  // namespace

std::optional<PcKey> PcKeyOf(HostKey key, bool numLock) {
  for (const ScanCodeEntry& entry : EXTENDED_KEYS) {
    if (entry.host == key) return PcKey{PcKey::Kind::EXTENDED, entry.pc};
  }
  // With Num Lock on, the keypad keys match nothing below and give nullopt: KP_7 is extended 71,
  // the same as HOME, only while `numLock` is false.
  if (!numLock) {
    for (const ScanCodeEntry& entry : KEYPAD_KEYS) {
      if (entry.host == key) return PcKey{PcKey::Kind::EXTENDED, entry.pc};
    }
  }
  // These keys carry a character code instead of a scan code, so their kind must be CHARACTER; 13
  // as EXTENDED would be a different key.
  switch (key) {
    case HostKey::ENTER:
      return PcKey{PcKey::Kind::CHARACTER, 13};
    case HostKey::ESCAPE:
      return PcKey{PcKey::Kind::CHARACTER, 27};
    case HostKey::BACKSPACE:
      return PcKey{PcKey::Kind::CHARACTER, 8};
    case HostKey::TAB:
      return PcKey{PcKey::Kind::CHARACTER, 9};
    default:
      return std::nullopt;
  }
}
