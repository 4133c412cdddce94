#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown for bytes that do not read as a replay: the reason, without the file's name.
struct ReplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Little-endian integers and unsigned LEB128 varints appended to a string.
class ByteWriter {
 public:
  void Byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void Fixed(std::uint64_t value, int size);
  void Varint(std::uint64_t value);
  // Zigzag: small negative numbers stay short.
  void SignedVarint(std::int64_t value);
  void Text(std::string_view text);
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Reads what ByteWriter writes; every read past the end or out of its range
// throws ReplayError naming what was being read.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  // Reads on from `offset`, which offsets still count from the start of.
  ByteReader(std::string_view bytes, std::size_t offset) : bytes_(bytes), offset_(offset) {}
  std::uint8_t Byte(const char* what);
  std::uint64_t Fixed(int size, const char* what);
  std::uint64_t Varint(const char* what, std::uint64_t max);
  std::int64_t SignedVarint(const char* what, std::int64_t min, std::int64_t max);
  std::string Text(const char* what, std::size_t maxLength);
  std::size_t Offset() const { return offset_; }
  bool AtEnd() const { return offset_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
};

// 64-bit FNV-1a, for the file's checksum and the state hash.
class Fnv1a {
 public:
  void Add(std::string_view bytes);
  void Add(std::uint64_t value);
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ULL;
};
