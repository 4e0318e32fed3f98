// The I/O buffers of the real file systems: the size of one read or write, a
// buffer kept for reuse across files, and the buffer one reader or writer
// holds while it is open.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace vellport {

/// The size of one read or write of the real file systems.
inline constexpr std::size_t kIoBufferSize = 256 * 1024;

/// One I/O buffer of kIoBufferSize for a reader or writer to borrow while it is open, so opening
/// one file after another allocates nothing; made on the first loan, kept until the home ends.
class BufferHome {
 public:
  BufferHome() = default;
  BufferHome(const BufferHome&) = delete;
  BufferHome& operator=(const BufferHome&) = delete;

  /// The buffer, or nullptr while it is lent out.
  char* Lend();
  void GiveBack();

 private:
  std::unique_ptr<char[]> storage_;
  std::atomic<bool> lent_{false};
};

/// The buffer of one reader or writer: the home's buffer when `home` is given,
/// `size` is kIoBufferSize and the buffer is free; else one of its own.
class IoBuffer {
 public:
  explicit IoBuffer(std::size_t size, BufferHome* home = nullptr);
  ~IoBuffer();
  IoBuffer(const IoBuffer&) = delete;
  IoBuffer& operator=(const IoBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  BufferHome* home_ = nullptr;
  std::unique_ptr<char[]> own_;
  char* data_ = nullptr;
};

}  // namespace vellport
