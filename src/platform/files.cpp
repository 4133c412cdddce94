#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

[[noreturn]] void Fail(const std::string& name, int error) {
  throw FileError(name, std::strerror(error));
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

// Opening a directory for reading succeeds on POSIX; the reading would fail
// later with a less helpful message, so refuse it at once.
void RefuseDirectory(const std::string& name, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) FailErrno(name);
  if (S_ISDIR(info.st_mode)) Fail(name, EISDIR);
}

void WriteAll(const std::string& name, int fd, const char* data, std::size_t size, off_t offset,
              bool positioned) {
  while (size > 0) {
    const ssize_t written = positioned ? ::pwrite(fd, data, size, offset) : ::write(fd, data, size);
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

void SyncDirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  Descriptor dir(directory, OpenFile(directory, O_RDONLY | O_DIRECTORY));
  // Some file systems cannot sync a directory (EINVAL); the rename itself has
  // then been done as well as that file system allows.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) FailErrno(directory);
  dir.Close();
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

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(from);
  SyncDirectoryOf(to);
}

std::vector<std::string> ReadTextLines(const std::string& name) {
  Descriptor file(name, OpenFile(name, O_RDONLY));
  RefuseDirectory(name, file.Get());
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

  // CR LF, LF and a lone CR each end one line.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    if (end == content.size()) break;
    start = end + 1;
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

namespace {

void WriteWhole(const std::string& name, int fd, const std::string& content) {
  Descriptor file(name, fd);
  WriteAll(name, file.Get(), content.data(), content.size(), 0, false);
  if (::fsync(file.Get()) != 0) FailErrno(name);
  file.Close();
}

}  // namespace

// The lines go to a scratch copy that then replaces the file in one rename, so
// a failure part-way (a full disk) leaves the old file whole. Errors name the
// file itself, and the scratch copy is removed. A directory that refuses new
// files may still let the file itself be rewritten: then it is, in place.
void WriteTextLines(const std::string& name, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  const std::string scratch = name + ".tmp";
  const int fd = OpenFile(scratch, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0 && errno == EACCES) {
    WriteWhole(name, OpenFile(name, O_WRONLY | O_CREAT | O_TRUNC), content);
    return;
  }
  try {
    WriteWhole(scratch, fd, content);
    RenameFile(scratch, name);
  } catch (const FileError& error) {
    ::unlink(scratch.c_str());
    throw FileError(name, error.reason);
  }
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

void RecordFile::Open(const std::string& name, int recordSize, bool truncate) {
  if (IsOpen()) Close();
  const int fd = OpenFile(name, O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0));
  if (fd < 0) FailErrno(name);
  fd_ = fd;
  name_ = name;
  recordSize_ = recordSize;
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

void RecordFile::Put(std::int64_t record, const std::vector<std::uint8_t>& bytes) {
  // Exactly one record is written: short data is padded with zero bytes,
  // longer data cut to the record size.
  std::vector<std::uint8_t> data(bytes);
  data.resize(static_cast<std::size_t>(recordSize_), 0);
  WriteAll(name_, fd_, reinterpret_cast<const char*>(data.data()), data.size(),
           static_cast<off_t>((record - 1) * recordSize_), true);
}

void RecordFile::Sync() {
  if (::fsync(fd_) != 0) FailErrno(name_);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) FailErrno(name_);
}
