#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// File services in the current directory. Every failure throws FileError,
// naming the file that failed and the system's reason; the program reports it
// and ends.
struct FileError : std::runtime_error {
  FileError(std::string fileName, std::string reason);
  std::string fileName;
  std::string reason;
};

bool FileExists(const std::string& name);
// Length in bytes; the file must exist.
std::int64_t FileLength(const std::string& name);
void DeleteFile(const std::string& name);
// Replaces `to` atomically when it exists.
void RenameFile(const std::string& from, const std::string& to);

// Where a replace writes its content: in pieces, buffered, so that a large
// file never has to be held in memory whole.
class ScratchWriter {
 public:
  virtual void Write(const void* data, std::size_t size) = 0;

 protected:
  ~ScratchWriter() = default;
};

// Replaces the file `name` with `content` so that at every moment the file is
// either the whole old content or the whole new one: the content goes into a
// scratch file created new (never through an existing name), is forced to the
// disk and renamed over the file, and the folder is forced to the disk.
// The scratch file belongs to this process: the file's name, the process id
// and a counter ("Ballista.Dat.4711-0.tmp"), created exclusively beside the
// file, so two processes never share one and nothing of another process is
// ever removed. A `name` that is a symbolic link stays one: the link's final
// destination is replaced. A file that exists keeps its permission bits, and
// one that may not be written is refused. Failures name the file being
// replaced, and the old file stays as it was; a folder that cannot be forced
// to the disk after the rename is reported as a change that was made but may
// not survive a power cut.
void ReplaceFile(const std::string& name, const std::string& content);
// The same, with the content written by `write`.
void ReplaceFileWith(const std::string& name, const std::function<void(ScratchWriter&)>& write);

// Removes the scratch files of `name` that processes no longer running left
// behind (a kill or a power cut during a replace). A scratch file of a live
// process, which may be writing it, is left alone; a folder is never removed,
// a link only itself. Meant to be called under the lock of the files' folder.
void RemoveLeftoverScratchFiles(const std::string& name);

// An exclusive advisory lock on the lock file `name` (created when missing),
// held while the object lives and released when it ends or the process dies.
// While another process holds it, `waiting` is called every few milliseconds
// with the seconds waited so far; after `patienceSeconds` the wait is given
// up with a FileError naming `changing`, the file the lock was wanted for.
// A folder that refuses to create the lock file is reported the same way.
class FileLock {
 public:
  FileLock(const std::string& name, const std::string& changing, double patienceSeconds,
           const std::function<void(double)>& waiting);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  int fd_ = -1;
};

// Text files whose lines end in CR LF. Reading also accepts a bare LF, a lone
// CR and a last line without an ending.
std::vector<std::string> ReadTextLines(const std::string& name);
// Replaces the file with the lines, each followed by CR LF (see ReplaceFile).
void WriteTextLines(const std::string& name, const std::vector<std::string>& lines);

// A file of fixed-size records, numbered from 1. Opening creates the file when
// it is missing. Reading past the end yields zero bytes.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // Only a regular file (or a link to one) is opened.
  void Open(const std::string& name, int recordSize);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  int RecordSize() const { return recordSize_; }
  // Whole records in the file; a trailing partial record is not counted.
  std::int64_t RecordCount() const;
  std::vector<std::uint8_t> Get(std::int64_t record) const;
  // The whole records of the file, read in large blocks.
  std::vector<std::uint8_t> GetAll() const;
  void Put(std::int64_t record, const std::vector<std::uint8_t>& bytes);
  // Reads records first, first + 1, ... into `bytes` (whole records only, at
  // most its size) and returns how many bytes were read: 0 at the end.
  std::size_t GetBlock(std::int64_t first, std::vector<std::uint8_t>& bytes) const;
  // Whether the name now stands for another file than the open one (another
  // process replaced or removed it).
  bool ReplacedOnDisk() const;
  // Forces written records to the disk.
  void Sync();
  void Close();

 private:
  int fd_ = -1;
  int recordSize_ = 0;
  std::string name_;
};
