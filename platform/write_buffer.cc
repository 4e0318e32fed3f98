// Collecting written bytes into large writes (see write_buffer.h).
#include "platform/write_buffer.h"

namespace vellport {

void CopyPiece(char* to, const char* from, std::size_t size) {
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

bool WriteBuffer::AppendFields(std::string_view first, char between, std::string_view second) {
  const std::size_t size = first.size() + second.size() + 3;
  if (size > buffer_.size() - used_) return false;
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

bool WriteBuffer::Flush(ByteSink& sink) {
  const bool ok = used_ == 0 || sink.Write(buffer_.data(), used_);
  used_ = 0;
  return ok;
}

bool WriteBuffer::Spill(std::string_view bytes, ByteSink& sink) {
  const std::size_t room = buffer_.size() - used_;
  std::memcpy(buffer_.data() + used_, bytes.data(), room);
  used_ = buffer_.size();
  bytes.remove_prefix(room);
  if (!Flush(sink)) return false;
  if (bytes.size() >= buffer_.size()) return sink.Write(bytes.data(), bytes.size());
  std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  used_ = bytes.size();
  return true;
}

}  // namespace vellport
