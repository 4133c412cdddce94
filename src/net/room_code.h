#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "net/messages.h"

namespace net {

// Upper-case letters a reader cannot mistake for another letter or a digit
// (no I, L, O, Q): 22^6, about 113 million codes.
constexpr std::string_view ROOM_CODE_ALPHABET = "ABCDEFGHJKMNPRSTUVWXYZ";

// Fills its span with unpredictable bytes.
using RandomBytes = std::function<void(std::span<unsigned char>)>;

// The system's cryptographic random source (getrandom).
void SecureRandomBytes(std::span<unsigned char> bytes);

bool IsValidRoomCode(std::string_view code);
bool IsValidToken(std::string_view token);

// A uniformly drawn code; bytes that would favour some letters are skipped.
RoomCode NewRoomCode(const RandomBytes& random);
// TOKEN_LENGTH lower-case hex digits.
Token NewToken(const RandomBytes& random);

}  // namespace net
