#pragma once

#include <filesystem>
#include <string>

// Makes a fresh empty directory the current directory for the lifetime of the
// object, then returns to the previous one and removes it.
class TempDirectory {
 public:
  TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory();

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Fills every scratch name a replace of `target` by this process may take
// with a folder, so that the replace cannot make its scratch file.
void BlockScratchNames(const std::string& target);
// The first scratch name a replace of `target` by this process takes.
std::string FirstScratchName(const std::string& target);
