#pragma once

// Shared by the fuzz targets: a private scratch directory as the current
// directory, file helpers, and a check that stops the fuzzer with a message.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#define FUZZ_REQUIRE(condition)                                                                \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: requirement failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (false)

namespace fuzz {

// Each fuzzing process works in a directory of its own, so that parallel jobs
// and the real game files never meet.
inline void EnterScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ballista-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror("ballista-fuzz scratch directory");
    std::exit(1);
  }
  // Removed again when the fuzzer ends normally.
  static const std::filesystem::path scratch = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::current_path(scratch.parent_path(), ignored);
    std::filesystem::remove_all(scratch, ignored);
  });
}

inline void RemoveAll() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path());
  }
}

inline void WriteBytes(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline bool Exists(const std::string& name) {
  return std::filesystem::exists(name);
}

inline std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
