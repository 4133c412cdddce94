#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// File services in the current directory. Every failure throws FileError,
// naming the file and the system's reason; the program reports it and ends.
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

// Text files whose lines end in CR LF. Reading also accepts a bare LF, a lone
// CR and a last line without an ending.
std::vector<std::string> ReadTextLines(const std::string& name);
// Creates the file anew and writes each line followed by CR LF.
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

  // `truncate` empties an existing file first.
  void Open(const std::string& name, int recordSize, bool truncate = false);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  int RecordSize() const { return recordSize_; }
  // Whole records in the file; a trailing partial record is not counted.
  std::int64_t RecordCount() const;
  std::vector<std::uint8_t> Get(std::int64_t record) const;
  void Put(std::int64_t record, const std::vector<std::uint8_t>& bytes);
  // Forces written records to the disk.
  void Sync();
  void Close();

 private:
  int fd_ = -1;
  int recordSize_ = 0;
  std::string name_;
};
