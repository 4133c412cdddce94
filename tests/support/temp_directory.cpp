/*
 * Moves the whole process into a new mkdtemp directory and back, so nested objects must be
 * destroyed in reverse order of creation.
 */
#include "support/temp_directory.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

TempDirectory::TempDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ballista-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, leaving the real name in pattern.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}
