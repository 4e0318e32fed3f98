// The part of the standard-output writer that both file system halves share:
// bytes collected in a WriteBuffer and written straight to an open stream,
// with no temporary file and nothing to move.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file_system.h"
#include "platform/io_buffer.h"
#include "platform/write_buffer.h"

namespace vellport {

/// A LineWriter over a stream that is written as it goes: Commit flushes the
/// buffer and returns the first failure of any write; after a failure nothing
/// more is written. A half supplies the write of the operating system.
class StreamWriter : public LineWriter {
 public:
  void WriteLine(std::string_view text) final;
  void WriteBytes(std::string_view bytes) final;
  FsResult Commit() final;

 protected:
  /// Writes all `size` bytes to the stream.
  virtual FsResult WriteAll(const char* data, std::size_t size) = 0;

 private:
  // What the buffer calls to write: WriteAll, its failure kept.
  class Out final : public ByteSink {
   public:
    explicit Out(StreamWriter& writer) : writer_(writer) {}
    bool Write(const char* data, std::size_t size) override;

   private:
    StreamWriter& writer_;
  };

  void Put(std::string_view bytes);

  WriteBuffer buffer_;
  Out out_{*this};
  FsResult result_;
  bool committed_ = false;
};

}  // namespace vellport
