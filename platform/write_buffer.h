// Collecting written bytes into large writes, for the temporary-file writer
// of both file system halves.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/io_buffer.h"

namespace vellport {

/// Where a WriteBuffer hands its pieces on.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all `size` bytes; false on failure.
  virtual bool Write(const char* data, std::size_t size) = 0;
};

/// Copies `size` bytes from `from` to `to` (an empty piece may have no data
/// at all). The pieces of a line, a title or an address, are short. The
/// Windows C library under Wine copies short pieces a byte at a time, so the
/// Windows build copies them inline, 16 bytes a step, the last step
/// overlapping; elsewhere the C library's copy measured faster than that.
void CopyPiece(char* to, const char* from, std::size_t size);

/// Collects written bytes and hands them on in pieces of the buffer's size;
/// a piece larger than the room left fills the buffer and what remains
/// beyond a whole buffer goes straight through.
class WriteBuffer {
 public:
  explicit WriteBuffer(std::size_t capacity = kIoBufferSize, BufferHome* home = nullptr)
      : buffer_(capacity, home) {}

  /// Appends `bytes`, handing full buffers to `sink`; false when a write
  /// failed.
  bool Append(std::string_view bytes, ByteSink& sink) {
    if (bytes.size() <= buffer_.size() - used_) {
      if (!bytes.empty()) std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return true;
    }
    return Spill(bytes, sink);
  }

  /// Appends `first`, `between`, `second` and CR LF when all of it fits in
  /// the room left; false, with nothing appended, when it does not.
  bool AppendFields(std::string_view first, char between, std::string_view second);

  /// Hands what the buffer holds to `sink` (nothing when it is empty) and
  /// empties it; false when the write failed.
  bool Flush(ByteSink& sink);

 private:
  bool Spill(std::string_view bytes, ByteSink& sink);

  IoBuffer buffer_;
  std::size_t used_ = 0;
};

}  // namespace vellport
