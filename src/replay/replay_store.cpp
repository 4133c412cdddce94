#include "replay/replay_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool IsFolder(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// POSIX calls rather than std::filesystem, which would add a quarter of the
// browser's download for these three uses. None is found when the folder is not.
std::vector<std::string> KeptReplays() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(REPLAY_FOLDER);
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!name.ends_with(REPLAY_EXTENSION)) continue;
    // The entry's type saves a look at each file; a link is followed.
    struct stat info {};
    const bool regular = entry->d_type == DT_REG ||
                         ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                          ::stat((std::string(REPLAY_FOLDER) + "/" + name).c_str(), &info) == 0 &&
                          S_ISREG(info.st_mode));
    if (regular) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The oldest beyond the newest `kept` go; one that will not go is left for
// the next save to try again.
void RemoveOldest(std::size_t kept) {
  const std::vector<std::string> names = KeptReplays();
  if (names.size() <= kept) return;
  const std::size_t surplus = names.size() - kept;
  for (std::size_t i = 0; i < surplus; ++i) {
    ::unlink((std::string(REPLAY_FOLDER) + "/" + names[i]).c_str());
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

std::string SaveReplay(const std::string& bytes, const std::string& replacing) {
  const ReplayReader reader(bytes);
  if (::mkdir(REPLAY_FOLDER, 0777) != 0) {
    const int reason = errno;
    if (reason != EEXIST || !IsFolder(REPLAY_FOLDER)) {
      throw FileError(REPLAY_FOLDER, std::strerror(reason));
    }
  }
  // Games saving in this folder at once (two windows, an online set's two
  // sides) choose a free name and take it one at a time.
  const FileLock lock(std::string(REPLAY_FOLDER) + "/" + SAVE_LOCK, REPLAY_FOLDER,
                      SAVE_LOCK_PATIENCE_SECONDS, [](double) {});
  std::string name = replacing;
  if (name.empty()) {
    // Two sets started in one second keep both.
    const std::string base = ReplayFileName(reader.Header());
    const std::string stem = base.substr(0, base.size() - std::strlen(REPLAY_EXTENSION));
    name = base;
    for (int n = 2; FileExists(name); ++n) {
      name = stem + "-" + std::to_string(n) + REPLAY_EXTENSION;
    }
  }
  // Room is made first, so that a save stopped anywhere leaves no more than
  // the newest 200; a replay that takes its own earlier file's place needs none.
  if (!FileExists(name)) RemoveOldest(static_cast<std::size_t>(KEPT_REPLAYS) - 1);
  ReplaceFile(name, bytes);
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
