/*
 * Draws room codes and tokens from a caller's source of random bytes, and checks the form of those
 * that arrive as text. The checks look at length and alphabet alone, so passing them does not show
 * that a room or seat exists.
 */
#include "net/room_code.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace net {

namespace {

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

void SecureRandomBytes(std::span<unsigned char> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may give fewer bytes than asked, so the loop asks again for the remainder. A
    // signal that interrupts the call (EINTR) just repeats it; another error throws, leaving the
    // span partly filled.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
}

bool IsValidRoomCode(std::string_view code) {
  if (code.size() != ROOM_CODE_LENGTH) return false;
  for (char c : code) {
    if (ROOM_CODE_ALPHABET.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool IsValidToken(std::string_view token) {
  if (token.size() != TOKEN_LENGTH) return false;
  for (char c : token) {
    if (!IsLowerHex(c)) return false;
  }
  return true;
}

RoomCode NewRoomCode(const RandomBytes& random) {
  // The largest multiple of the alphabet's size within a byte: bytes at or
  // above it would make the first letters likelier.
  const unsigned limit = 256 / ROOM_CODE_ALPHABET.size() * ROOM_CODE_ALPHABET.size();
  RoomCode code;
  std::array<unsigned char, 16> bytes{};
  while (code.size() < ROOM_CODE_LENGTH) {
    random(bytes);
    for (unsigned char byte : bytes) {
      // 256 / 22 is 11, so the limit is 242: byte 30 gives letter 8, J, while 242 to 255 are
      // skipped and may cost another batch.
      if (byte < limit && code.size() < ROOM_CODE_LENGTH) {
        code += ROOM_CODE_ALPHABET[byte % ROOM_CODE_ALPHABET.size()];
      }
    }
  }
  return code;
}

Token NewToken(const RandomBytes& random) {
  std::array<unsigned char, TOKEN_LENGTH / 2> bytes{};
  random(bytes);
  static constexpr char HEX[] = "0123456789abcdef";
  Token token;
  for (unsigned char byte : bytes) {
    // High half first: byte 0xA7 becomes "a7".
    token += HEX[byte >> 4];
    token += HEX[byte & 15];
  }
  return token;
}

}  // namespace net
