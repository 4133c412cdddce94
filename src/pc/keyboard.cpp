#include "pc/keyboard.h"

#include <utility>

std::string Keyboard::ReadKey() {
  if (buffer_.empty()) return "";
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

void Keyboard::PushCharacter(std::uint8_t code) {
  Push(std::string(1, static_cast<char>(code)));
}

void Keyboard::PushExtended(std::uint8_t scanCode) {
  Push(std::string{'\0', static_cast<char>(scanCode)});
}

void Keyboard::Push(std::string key) {
  // A full buffer drops the new key, as the BIOS does (it beeps; we stay quiet).
  if (buffer_.size() >= CAPACITY) return;
  buffer_.push_back(std::move(key));
}
