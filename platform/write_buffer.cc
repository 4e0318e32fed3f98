// Collecting written bytes into large writes (see write_buffer.h).
#include "platform/write_buffer.h"

namespace vellport {

bool WriteBuffer::Flush(ByteSink& sink) {
  const bool ok = used_ == 0 || sink.Write(buffer_.data(), used_);
  // Emptied even when the write failed, so those bytes are not offered again.
  used_ = 0;
  return ok;
}

// Append calls this only when `bytes` exceeds the room left, so `room` bytes can be taken.
bool WriteBuffer::Spill(std::string_view bytes, ByteSink& sink) {
  const std::size_t room = kIoBufferSize - used_;
  std::memcpy(buffer_.data() + used_, bytes.data(), room);
  used_ = kIoBufferSize;
  bytes.remove_prefix(room);
  if (!Flush(sink)) return false;
  // Flush has emptied the buffer, so writing directly keeps the order.
  if (bytes.size() >= kIoBufferSize) return sink.Write(bytes.data(), bytes.size());
  std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  used_ = bytes.size();
  return true;
}

}  // namespace vellport
