// Buffering shared by both halves of the file system: splitting a stream of
// bytes into lines, and collecting written bytes into large writes. The
// operating system calls are passed in, so both halves split lines the same
// way and the splitting can be tested on any byte source.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vellport {

/// The size of one read or write of the real file systems.
inline constexpr std::size_t kIoBufferSize = 64 * 1024;

/// Splits a byte stream into lines: a line ends at LF, a CR right before that
/// LF is dropped, the last line counts even without a line end, and every
/// other byte (NUL, TAB, a lone CR) is kept. Only the current line and one
/// buffer are held in memory.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t capacity = kIoBufferSize) : buffer_(capacity) {}

  /// Reads the next line into `line`. `fill(data, capacity, got)` must read
  /// at most `capacity` bytes into `data`, set `got` (0 at the end of the
  /// stream) and return false on a read error. After kEnd or kError every
  /// further call returns the same without calling `fill` again.
  template <typename Fill>
  ReadStatus Next(std::string& line, Fill&& fill) {
    line.clear();
    if (failed_) return ReadStatus::kError;
    bool started = false;  // bytes of this line have been seen
    for (;;) {
      if (pos_ < end_) {
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const void* lf = std::memchr(start, '\n', available);
        if (lf != nullptr) {
          const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
          line.append(start, length);
          pos_ += length + 1;
          // The CR may have come with the previous buffer, so look at the line.
          if (!line.empty() && line.back() == '\r') line.pop_back();
          return ReadStatus::kLine;
        }
        line.append(start, available);
        pos_ = end_;
        started = true;
      }
      if (atEnd_) return started ? ReadStatus::kLine : ReadStatus::kEnd;
      std::size_t got = 0;
      if (!fill(buffer_.data(), buffer_.size(), got)) {
        failed_ = true;
        line.clear();
        return ReadStatus::kError;
      }
      pos_ = 0;
      end_ = got;
      if (got == 0) atEnd_ = true;
    }
  }

 private:
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};

/// Collects written bytes and hands them on in pieces of about kIoBufferSize.
/// `write(data, size)` must write all `size` bytes and return false on failure.
class WriteBuffer {
 public:
  WriteBuffer() { data_.reserve(kIoBufferSize); }

  template <typename Write>
  bool Append(std::string_view bytes, Write&& write) {
    data_.append(bytes.data(), bytes.size());
    return data_.size() < kIoBufferSize || Flush(write);
  }

  template <typename Write>
  bool Flush(Write&& write) {
    const bool ok = data_.empty() || write(data_.data(), data_.size());
    data_.clear();
    return ok;
  }

 private:
  std::string data_;
};

/// The part of a LineWriter that both halves share: bytes are collected in a
/// WriteBuffer and written to an open temporary file; Commit flushes, closes
/// and moves it over the target, and on any failure removes it. The first
/// failure is kept and returned by Commit. A half supplies the four
/// operating system calls, and its destructor calls Abandon (a base
/// destructor cannot reach them).
class TempFileWriter : public LineWriter {
 public:
  void WriteLine(std::string_view text) override {
    WriteBytes(text);
    WriteBytes("\r\n");
  }

  void WriteBytes(std::string_view bytes) override {
    if (committed_ || !result_.ok()) return;
    buffer_.Append(
        bytes, [this](const char* data, std::size_t size) { return Keep(WriteAll(data, size)); });
  }

  FsResult Commit() override {
    if (committed_) return result_;
    committed_ = true;
    if (result_.ok()) {
      buffer_.Flush(
          [this](const char* data, std::size_t size) { return Keep(WriteAll(data, size)); });
    }
    Keep(CloseFile());
    if (result_.ok()) Keep(MoveOverTarget());
    if (!result_.ok()) RemoveTemporary();
    return result_;
  }

 protected:
  /// Writes all `size` bytes to the temporary file.
  virtual FsResult WriteAll(const char* data, std::size_t size) = 0;
  /// Closes the temporary file; a second call does nothing.
  virtual FsResult CloseFile() = 0;
  virtual FsResult MoveOverTarget() = 0;
  virtual void RemoveTemporary() = 0;

  /// Closes and removes the temporary file of a writer never committed.
  void Abandon() {
    if (committed_) return;
    CloseFile();
    RemoveTemporary();
  }

 private:
  bool Keep(const FsResult& result) {
    if (result_.ok() && !result.ok()) result_ = result;
    return result_.ok();
  }

  WriteBuffer buffer_;
  FsResult result_;
  bool committed_ = false;
};

}  // namespace vellport
