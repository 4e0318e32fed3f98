// The I/O buffers of the real file systems (see io_buffer.h).
#include "platform/io_buffer.h"

namespace vellport {

char* BufferHome::Lend() {
  if (lent_.exchange(true)) return nullptr;
  if (!storage_) storage_.reset(new char[kIoBufferSize]);
  return storage_.get();
}

void BufferHome::GiveBack() { lent_.store(false); }

IoBuffer::IoBuffer(std::size_t size, BufferHome* home) : size_(size) {
  if (home != nullptr && size == kIoBufferSize) data_ = home->Lend();
  if (data_ != nullptr) {
    home_ = home;
  } else {
    own_.reset(new char[size]);
    data_ = own_.get();
  }
}

IoBuffer::~IoBuffer() {
  if (home_ != nullptr) home_->GiveBack();
}

}  // namespace vellport
