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
/// Inline, as it is called twice for every line of an Item.dat.
inline void CopyPiece(char* to, const char* from, std::size_t size) {
#if !defined(_WIN32)
  if (size != 0) std::memcpy(to, from, size);
#else
  // 16 bytes a step (four machine words, no library call), the last step
  // overlapping; shorter pieces in two overlapping halves.
  constexpr std::size_t kStep = 16;
  char step[kStep];
  if (size > 128) {
    std::memcpy(to, from, size);
  } else if (size >= kStep) {
    for (std::size_t i = 0; i + kStep < size; i += kStep) {
      std::memcpy(step, from + i, kStep);
      std::memcpy(to + i, step, kStep);
    }
    std::memcpy(step, from + size - kStep, kStep);
    std::memcpy(to + size - kStep, step, kStep);
  } else if (size >= 8) {
    std::memcpy(step, from, 8);
    std::memcpy(step + 8, from + size - 8, 8);
    std::memcpy(to, step, 8);
    std::memcpy(to + size - 8, step + 8, 8);
  } else if (size >= 4) {
    std::memcpy(step, from, 4);
    std::memcpy(step + 4, from + size - 4, 4);
    std::memcpy(to, step, 4);
    std::memcpy(to + size - 4, step + 4, 4);
  } else if (size > 0) {
    // One to three bytes: the first, the middle and the last.
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
#endif
}

/// Collects written bytes and hands them on in pieces of kIoBufferSize bytes
/// (the home's buffer when it is free); a piece larger than the room left
/// fills the buffer and what remains beyond a whole buffer goes straight
/// through.
class WriteBuffer {
 public:
  explicit WriteBuffer(BufferHome* home = nullptr) : buffer_(kIoBufferSize, home) {}

  /// Appends `bytes`, handing full buffers to `sink`; false when a write
  /// failed.
  bool Append(std::string_view bytes, ByteSink& sink) {
    if (bytes.size() <= kIoBufferSize - used_) {
      if (!bytes.empty()) std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return true;
    }
    return Spill(bytes, sink);
  }

  /// Appends `first`, `between`, `second` and CR LF when all of it fits in
  /// the room left; false, with nothing appended, when it does not. Inline,
  /// as it is called for every line of an Item.dat: a call of its own
  /// measured a tenth more instructions for the whole conversion.
  bool AppendFields(std::string_view first, char between, std::string_view second) {
    const std::size_t size = first.size() + second.size() + 3;
    if (size > kIoBufferSize - used_) return false;
    char* out = buffer_.data() + used_;
    CopyPiece(out, first.data(), first.size());
    out[first.size()] = between;
    out += first.size() + 1;
    CopyPiece(out, second.data(), second.size());
    out[second.size()] = '\r';
    out[second.size() + 1] = '\n';
    used_ += size;
    return true;
  }

  /// Hands what the buffer holds to `sink` (nothing when it is empty) and
  /// empties it; false when the write failed.
  bool Flush(ByteSink& sink);

 private:
  bool Spill(std::string_view bytes, ByteSink& sink);

  IoBuffer buffer_;
  std::size_t used_ = 0;
};

}  // namespace vellport
