#include "pc/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace {

const char* const NOT_A_REGULAR_FILE = "Not a regular file";
constexpr std::size_t READ_BLOCK = 1 << 20;

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw FileError(name, reason);
}

[[noreturn]] void Fail(const std::string& name, int error) {
  Fail(name, std::strerror(error));
}

[[noreturn]] void FailErrno(const std::string& name) {
  Fail(name, errno);
}

// A descriptor that is closed on every path; Close() reports a failure, the
// destructor (reached only when something else already failed) does not.
class Descriptor {
 public:
  Descriptor(const std::string& name, int fd) : name_(name), fd_(fd) {
    if (fd_ < 0) FailErrno(name_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  void Close() {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) FailErrno(name_);
  }

 private:
  const std::string& name_;
  int fd_;
};

int OpenFile(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Files are opened without waiting (a FIFO would wait for a partner for
// ever), then anything but a regular file is refused before it is used.
int OpenWithoutWaiting(const std::string& name, int flags) {
  return OpenFile(name, flags | O_NONBLOCK);
}

void RefuseIrregular(const std::string& name, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) FailErrno(name);
  if (S_ISDIR(info.st_mode)) Fail(name, EISDIR);
  if (!S_ISREG(info.st_mode)) Fail(name, NOT_A_REGULAR_FILE);
}

void WriteAll(const std::string& name, int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      FailErrno(name);
    }
    if (written == 0) Fail(name, EIO);
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
}

std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// fsync, again when a signal interrupted it.
int SyncDescriptor(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

// After the rename the change is made; a folder that cannot be forced to the
// disk only leaves it less sure to survive a power cut, and is reported so.
void SyncFolderOf(const std::string& name, const std::string& target) {
  const std::string folder = FolderOf(target);
  const int fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  int error = fd < 0 ? errno : 0;
  // Some file systems cannot sync a folder (EINVAL); the rename itself has
  // then been done as well as that file system allows.
  if (fd >= 0 && SyncDescriptor(fd) != 0 && errno != EINVAL) error = errno;
  if (fd >= 0) ::close(fd);
  if (error != 0) {
    Fail(name, std::string("saved, but its folder could not be forced to the disk (") +
                   std::strerror(error) + "); the change may not survive a power cut");
  }
}

// The file a name finally stands for, following symbolic links (a link's
// relative destination counts from the link's folder). A name that is no link,
// or does not exist, stands for itself.
std::string FinalDestination(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string destination(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), destination.data(), destination.size());
    if (length < 0) FailErrno(path);
    destination.resize(static_cast<std::size_t>(length));
    if (destination.front() != '/' && path.find('/') != std::string::npos) {
      destination.insert(0, FolderOf(path) + "/");
    }
    path = destination;
  }
  Fail(name, ELOOP);
}

// The permission bits of a file about to be replaced, or nothing when it does
// not exist yet. A file that is not a regular file, or that may not be
// written, is refused before anything is written.
std::optional<mode_t> ModeToKeep(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    FailErrno(target);
  }
  if (S_ISDIR(info.st_mode)) Fail(target, EISDIR);
  if (!S_ISREG(info.st_mode)) Fail(target, NOT_A_REGULAR_FILE);
  if (::access(target.c_str(), W_OK) != 0) FailErrno(target);
  return info.st_mode & 0777;
}

// Creating exclusively and without following a link is what keeps any other
// file from being written through the scratch name.
int CreateNew(const std::string& name) {
  return OpenFile(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

const char* const SCRATCH_ENDING = ".tmp";

// A scratch file beside `target` of a name no other process uses: whatever
// holds a name already (a leftover of a process that had this id before) is
// passed over, never removed.
int CreateScratch(const std::string& target, std::string& scratch) {
  const std::string prefix = target + "." + std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    scratch = prefix + std::to_string(attempt) + SCRATCH_ENDING;
    const int fd = CreateNew(scratch);
    if (fd >= 0 || errno != EEXIST || attempt == 99) return fd;
  }
}

// Writes in blocks of READ_BLOCK at most, so that a streamed replace holds
// little in memory.
class BufferedScratch : public ScratchWriter {
 public:
  BufferedScratch(const std::string& name, int fd) : name_(name), fd_(fd) {}
  void Write(const void* data, std::size_t size) override {
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > READ_BLOCK) Flush();
    if (size >= READ_BLOCK) {
      WriteAll(name_, fd_, bytes, size, offset_);
      offset_ += static_cast<off_t>(size);
      return;
    }
    buffer_.append(bytes, size);
  }
  void Flush() {
    WriteAll(name_, fd_, buffer_.data(), buffer_.size(), offset_);
    offset_ += static_cast<off_t>(buffer_.size());
    buffer_.clear();
  }

 private:
  const std::string& name_;
  int fd_;
  off_t offset_ = 0;
  std::string buffer_;
};

// The process id in a scratch name of `name` ("name.<pid>-<n>.tmp"), or 0
// when `entry` is no such name.
pid_t ScratchOwner(const std::string& entry, const std::string& name) {
  const std::string ending = SCRATCH_ENDING;
  if (entry.size() <= name.size() + 1 + ending.size() || entry.compare(0, name.size(), name) != 0 ||
      entry[name.size()] != '.' ||
      entry.compare(entry.size() - ending.size(), ending.size(), ending) != 0) {
    return 0;
  }
  const std::string middle =
      entry.substr(name.size() + 1, entry.size() - name.size() - 1 - ending.size());
  const auto dash = middle.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size() ||
      middle.find_first_not_of("0123456789-") != std::string::npos ||
      middle.find('-', dash + 1) != std::string::npos || dash > 9) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

bool ProcessRuns(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

FileError::FileError(std::string fileName_, std::string reason_)
    : std::runtime_error(fileName_ + ": " + reason_),
      fileName(std::move(fileName_)),
      reason(std::move(reason_)) {}

bool FileExists(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  FailErrno(name);
}

std::int64_t FileLength(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) FailErrno(name);
  if (S_ISDIR(info.st_mode)) Fail(name, EISDIR);
  return static_cast<std::int64_t>(info.st_size);
}

void DeleteFile(const std::string& name) {
  if (::unlink(name.c_str()) != 0) FailErrno(name);
}

void ReplaceFileWith(const std::string& name, const std::function<void(ScratchWriter&)>& write) {
  const std::string target = FinalDestination(name);
  const std::optional<mode_t> mode = ModeToKeep(target);
  std::string scratch;
  const int fd = CreateScratch(target, scratch);
  // The scratch file's name is this run's own detail: what failed is the
  // replace of the file, which is kept as it was.
  if (fd < 0) FailErrno(name);
  try {
    Descriptor file(name, fd);
    if (mode && ::fchmod(file.Get(), *mode) != 0) FailErrno(name);
    BufferedScratch out(name, file.Get());
    write(out);
    out.Flush();
    if (SyncDescriptor(file.Get()) != 0) FailErrno(name);
    file.Close();
    if (::rename(scratch.c_str(), target.c_str()) != 0) FailErrno(name);
  } catch (...) {
    ::unlink(scratch.c_str());
    throw;
  }
  SyncFolderOf(name, target);
}

void ReplaceFile(const std::string& name, const std::string& content) {
  ReplaceFileWith(name,
                  [&content](ScratchWriter& out) { out.Write(content.data(), content.size()); });
}

void RemoveLeftoverScratchFiles(const std::string& name) {
  const std::string target = FinalDestination(name);
  const std::string folder = FolderOf(target);
  const std::string base =
      target.find('/') == std::string::npos ? target : target.substr(target.find_last_of('/') + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) FailErrno(folder);
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = ScratchOwner(entry->d_name, base);
    if (owner > 0 && owner != ::getpid() && !ProcessRuns(owner)) leftovers.push_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) {
    std::string path = folder == "." ? std::string() : folder + '/';
    path += leftover;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailErrno(path);
  }
}

FileLock::FileLock(const std::string& name, const std::string& changing, double patienceSeconds,
                   const std::function<void(double)>& waiting) {
  fd_ = OpenWithoutWaiting(name, O_RDWR | O_CREAT | O_NOFOLLOW);
  const int error = errno;
  // A lock file this user may not write can still be locked.
  if (fd_ < 0 && error == EACCES) fd_ = OpenWithoutWaiting(name, O_RDONLY | O_NOFOLLOW);
  if (fd_ < 0) {
    // A folder that refuses the lock file refuses the change too.
    if (error == EACCES || error == EROFS || error == EPERM) Fail(changing, error);
    Fail(name, error);
  }
  try {
    RefuseIrregular(name, fd_);
    const auto start = std::chrono::steady_clock::now();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) FailErrno(name);
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (waited >= patienceSeconds) {
        Fail(changing, "another running Ballista has held " + name + " for " +
                           std::to_string(static_cast<int>(patienceSeconds)) +
                           " seconds; nothing was changed");
      }
      waiting(waited);
      const timespec pause{0, 20 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  } catch (...) {
    ::close(std::exchange(fd_, -1));
    throw;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> ReadTextLines(const std::string& name) {
  Descriptor file(name, OpenWithoutWaiting(name, O_RDONLY));
  RefuseIrregular(name, file.Get());
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailErrno(name);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  file.Close();

  // LF, CR LF and a lone CR each end one line, and so do CRs before an LF
  // however many there are: a file converted to CR LF twice (CR CR LF) keeps
  // its lines. CRs not followed by an LF end one line each.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    if (end == content.size()) break;
    start = end + 1;
    if (content[end] == '\r') {
      const std::size_t afterCrs = content.find_first_not_of('\r', end);
      if (afterCrs != std::string::npos && content[afterCrs] == '\n') start = afterCrs + 1;
    }
  }
  return lines;
}

void WriteTextLines(const std::string& name, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  ReplaceFile(name, content);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      recordSize_(other.recordSize_),
      name_(std::move(other.name_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    recordSize_ = other.recordSize_;
    name_ = std::move(other.name_);
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::Open(const std::string& name, int recordSize) {
  if (IsOpen()) Close();
  const int fd = OpenWithoutWaiting(name, O_RDWR | O_CREAT);
  if (fd < 0) FailErrno(name);
  fd_ = fd;
  name_ = name;
  recordSize_ = recordSize;
  try {
    RefuseIrregular(name, fd);
  } catch (const FileError&) {
    ::close(std::exchange(fd_, -1));
    throw;
  }
}

std::int64_t RecordFile::RecordCount() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) FailErrno(name_);
  return static_cast<std::int64_t>(info.st_size) / recordSize_;
}

std::vector<std::uint8_t> RecordFile::Get(std::int64_t record) const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(recordSize_), 0);
  off_t offset = static_cast<off_t>((record - 1) * recordSize_);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::pread(fd_, bytes.data() + filled, bytes.size() - filled, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailErrno(name_);
    }
    if (got == 0) break;  // past the end: the rest stays zero
    filled += static_cast<std::size_t>(got);
    offset += got;
  }
  return bytes;
}

std::vector<std::uint8_t> RecordFile::GetAll() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) FailErrno(name_);
  // A small file is read into a buffer of its own size (and a little more, so
  // that one more read finds the end); a large one in blocks of a megabyte,
  // which measure faster than one buffer of the whole size.
  const std::size_t block = std::min(static_cast<std::size_t>(info.st_size) + 4096, READ_BLOCK);
  std::vector<std::uint8_t> bytes;
  std::size_t filled = 0;
  for (;;) {
    bytes.resize(filled + block);
    const ssize_t got = ::pread(fd_, bytes.data() + filled, block, static_cast<off_t>(filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailErrno(name_);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled - filled % static_cast<std::size_t>(recordSize_));
  return bytes;
}

std::size_t RecordFile::GetBlock(std::int64_t first, std::vector<std::uint8_t>& bytes) const {
  const std::size_t wanted = bytes.size() - bytes.size() % static_cast<std::size_t>(recordSize_);
  const off_t start = static_cast<off_t>((first - 1) * recordSize_);
  std::size_t filled = 0;
  while (filled < wanted) {
    const ssize_t got =
        ::pread(fd_, bytes.data() + filled, wanted - filled, start + static_cast<off_t>(filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailErrno(name_);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled - filled % static_cast<std::size_t>(recordSize_);
}

bool RecordFile::ReplacedOnDisk() const {
  struct stat open {};
  struct stat named {};
  if (::fstat(fd_, &open) != 0) FailErrno(name_);
  if (::stat(name_.c_str(), &named) != 0) {
    if (errno == ENOENT) return true;
    FailErrno(name_);
  }
  return open.st_dev != named.st_dev || open.st_ino != named.st_ino;
}

void RecordFile::Put(std::int64_t record, const std::vector<std::uint8_t>& bytes) {
  // Exactly one record is written: short data is padded with zero bytes,
  // longer data cut to the record size.
  std::vector<std::uint8_t> data(bytes);
  data.resize(static_cast<std::size_t>(recordSize_), 0);
  WriteAll(name_, fd_, reinterpret_cast<const char*>(data.data()), data.size(),
           static_cast<off_t>((record - 1) * recordSize_));
}

void RecordFile::Sync() {
  if (SyncDescriptor(fd_) != 0) FailErrno(name_);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) FailErrno(name_);
}
