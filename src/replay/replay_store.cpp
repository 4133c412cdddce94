#include "replay/replay_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "pc/files.h"

namespace {

constexpr std::size_t NAME_LENGTH = 20;
// Not a replay's name, so that no listing shows it.
constexpr const char* SAVE_LOCK = ".saving";
constexpr double SAVE_LOCK_PATIENCE_SECONDS = 10;

std::string Tidy(const std::string& name) {
  std::string tidy;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (c == ' ' && (tidy.empty() || tidy.back() == '_')) continue;
    tidy += plain ? c : '_';
    if (tidy.size() == NAME_LENGTH) break;
  }
  while (!tidy.empty() && tidy.back() == '_') tidy.pop_back();
  return tidy.empty() ? "player" : tidy;
}

std::vector<std::string> KeptReplays() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(REPLAY_EXTENSION) && entry.is_regular_file(error)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The oldest beyond the newest 200 go; one that will not go is left for the
// next save to try again.
void RemoveOldest() {
  const std::vector<std::string> names = KeptReplays();
  if (names.size() <= static_cast<std::size_t>(KEPT_REPLAYS)) return;
  const std::size_t surplus = names.size() - KEPT_REPLAYS;
  for (std::size_t i = 0; i < surplus; ++i) {
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(REPLAY_FOLDER) / names[i], error);
  }
}

}  // namespace

std::string ReplayFileName(const ReplayHeader& header) {
  const ReplayClock& t = header.start;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return std::string(REPLAY_FOLDER) + "/" + stamp + "_" + Tidy(header.names[0]) + "_vs_" +
         Tidy(header.names[1]) + REPLAY_EXTENSION;
}

std::string SaveReplay(const std::string& bytes) {
  const ReplayReader reader(bytes);
  std::error_code error;
  std::filesystem::create_directory(REPLAY_FOLDER, error);
  if (error) throw FileError(REPLAY_FOLDER, error.message());
  // Games saving in this folder at once (two windows, an online set's two
  // sides) choose a free name and take it one at a time.
  const FileLock lock(std::string(REPLAY_FOLDER) + "/" + SAVE_LOCK, REPLAY_FOLDER,
                      SAVE_LOCK_PATIENCE_SECONDS, [](double) {});
  // Two sets started in one second keep both.
  const std::string base = ReplayFileName(reader.Header());
  const std::string stem = base.substr(0, base.size() - std::strlen(REPLAY_EXTENSION));
  std::string name = base;
  for (int n = 2; FileExists(name); ++n) {
    name = stem + "-" + std::to_string(n) + REPLAY_EXTENSION;
  }
  ReplaceFile(name, bytes);
  RemoveOldest();
  return name;
}

std::string ReadReplayFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ReplayError(std::string("cannot be opened: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw ReplayError(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw ReplayError("is not a regular file");
  if (info.st_size > MAX_REPLAY_BYTES) throw ReplayError("is larger than 16 MiB");
  std::string bytes;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ReplayError(std::string("cannot be read: ") + std::strerror(errno));
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
    // A file that grows while it is read is still held to the limit.
    if (static_cast<std::int64_t>(bytes.size()) > MAX_REPLAY_BYTES) {
      throw ReplayError("is larger than 16 MiB");
    }
  }
  return bytes;
}
