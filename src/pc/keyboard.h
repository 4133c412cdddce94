#pragma once

#include <cstdint>
#include <deque>
#include <string>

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

  // A key typed: a character, or an extended key by its scan code. Hosts
  // type through Pc::Receive, which brings the key here.
  void PushCharacter(std::uint8_t code);
  void PushExtended(std::uint8_t scanCode);

 private:
  void Push(std::string key);
  std::deque<std::string> buffer_;
};
