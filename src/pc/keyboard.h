#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "pc/host_input.h"

// A BIOS-style type-ahead buffer. A key is a code page 437 character, or an
// extended key: a zero byte followed by its scan code.
class Keyboard {
 public:
  static constexpr std::size_t CAPACITY = 15;  // keys beyond it are dropped, as on the PC

  bool KeyWaiting() const { return !buffer_.empty(); }
  // "" when no key waits; one character; or "\0" + scan code for an extended key.
  std::string ReadKey();
  void Flush() { buffer_.clear(); }

  // The keys typed ahead and not read yet, oldest first.
  const std::deque<std::string>& Buffered() const { return buffer_; }

  // Host side, through the tap when there is one.
  void PushCharacter(std::uint8_t code);
  void PushExtended(std::uint8_t scanCode);
  void SetTap(HostInputTap* tap) { tap_ = tap; }
  // Past the tap: what a tap delivers.
  void Push(std::string key);

 private:
  std::deque<std::string> buffer_;
  HostInputTap* tap_ = nullptr;
};
