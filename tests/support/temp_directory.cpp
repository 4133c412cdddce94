/*
 * Moves the process into a new temporary directory and back, and builds scratch names of the form
 * target.pid-attempt.tmp. The current directory belongs to the whole process, so nested objects
 * must end in reverse order.
 */
#include "support/temp_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

TempDirectory::TempDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ballista-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's in `pattern`.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
  // The error_code overloads report failures without throwing from a destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string FirstScratchName(const std::string& target) {
  return target + "." + std::to_string(::getpid()) + "-0.tmp";
}

void BlockScratchNames(const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::create_directory(target + "." + std::to_string(::getpid()) + "-" +
                                      std::to_string(attempt) + ".tmp");
  }
}
