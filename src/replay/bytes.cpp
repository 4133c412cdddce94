/*
 * Turns numbers and text into the bytes of a replay and back, and hashes them. The reader must be
 * called in the order the writer was, since the bytes carry no types or names. Each read moves the
 * offset on, and failures go through Fail, which puts the caller's name for the value before the
 * reason.
 */
#include "replay/bytes.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& why) {
  throw ReplayError(std::string(what) + " " + why);
}

}  // namespace

void ByteWriter::Fixed(std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02,
// and 0 still takes one byte.
void ByteWriter::Varint(std::uint64_t value) {
  while (value >= 0x80) {
    Byte(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  Byte(static_cast<std::uint8_t>(value));
}

void ByteWriter::SignedVarint(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // Flipping every bit of a negative number moves the sign to bit 0: 1 becomes 2, -1 becomes 1, -2
  // becomes 3.
  Varint((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void ByteWriter::Text(std::string_view text) {
  Varint(text.size());
  bytes_.append(text);
}

std::uint8_t ByteReader::Byte(const char* what) {
  if (offset_ >= bytes_.size()) Fail(what, "is cut off (the file ends early)");
  return static_cast<std::uint8_t>(bytes_[offset_++]);
}

std::uint64_t ByteReader::Fixed(int size, const char* what) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= std::uint64_t{Byte(what)} << (8 * i);
  return value;
}

std::uint64_t ByteReader::Varint(const char* what, std::uint64_t max) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = Byte(what);
    // Nine bytes have filled 63 bits by now, so the tenth may add only the last one.
    if (shift == 63 && byte > 1) Fail(what, "is too large");
    value |= std::uint64_t{byte & 0x7fu} << shift;
    if ((byte & 0x80) == 0) break;
    if (shift == 63) Fail(what, "is too large");
  }
  if (value > max) Fail(what, "is out of range (" + std::to_string(value) + ")");
  return value;
}

std::int64_t ByteReader::SignedVarint(const char* what, std::int64_t min, std::int64_t max) {
  const std::uint64_t bits = Varint(what, ~std::uint64_t{0});
  // The second term is all ones for an odd number and 0 for an even one: 3 gives 1 flipped, which
  // is -2.
  const auto value = static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
  if (value < min || value > max) {
    Fail(what, "is out of range (" + std::to_string(value) + ")");
  }
  return value;
}

std::string ByteReader::Text(const char* what, std::size_t maxLength) {
  const std::uint64_t length = Varint(what, maxLength);
  // Compared with what is left, not added to the offset, so that a huge length cannot wrap round.
  if (length > bytes_.size() - offset_) Fail(what, "is cut off (the file ends early)");
  std::string text(bytes_.substr(offset_, length));
  offset_ += length;
  return text;
}

void Fnv1a::Add(std::string_view bytes) {
  for (const char c : bytes) {
    value_ ^= static_cast<std::uint8_t>(c);
    value_ *= 1099511628211ULL;
  }
}

// Takes the low byte first by shifting, so the hash does not depend on the machine's byte order.
void Fnv1a::Add(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    value_ ^= static_cast<std::uint8_t>(value >> (8 * i));
    value_ *= 1099511628211ULL;
  }
}
