#pragma once

#include <cstdint>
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

// What a replace does when the folder refuses the scratch file.
enum class LockedFolder {
  Fail,          // report the scratch file's failure
  WriteInPlace,  // write the file itself, which the folder may still allow
};

// Replaces the file `name` with `content` so that at every moment the file is
// either the whole old content or the whole new one: the content goes into a
// scratch file created new (never through an existing name), is forced to the
// disk and renamed over the file, and the folder is forced to the disk.
// A `name` that is a symbolic link stays one: the link's final destination is
// replaced, through a scratch file of a name of its own beside it. Otherwise
// the scratch file is `scratchName`, and whatever a stopped run left there
// (a file, a link, a FIFO) is removed first. A file that exists keeps its
// permission bits, and one that may not be written is refused.
void ReplaceFile(const std::string& name, const std::string& content,
                 const std::string& scratchName, LockedFolder lockedFolder = LockedFolder::Fail);

// Text files whose lines end in CR LF. Reading also accepts a bare LF, a lone
// CR and a last line without an ending.
std::vector<std::string> ReadTextLines(const std::string& name);
// Replaces the file with the lines, each followed by CR LF, through the
// scratch file `name` + ".tmp"; in a folder that refuses new files, the file
// itself is rewritten.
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
  // Forces written records to the disk.
  void Sync();
  void Close();

 private:
  int fd_ = -1;
  int recordSize_ = 0;
  std::string name_;
};
