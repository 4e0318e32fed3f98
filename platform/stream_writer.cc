// The standard-output writer both file system halves share (see
// stream_writer.h).
#include "platform/stream_writer.h"

namespace vellport {

// Both write calls go through Put into the buffer, which reaches WriteAll by way of Out::Write; a
// failure kept in result_ ends all further writing.
void StreamWriter::WriteLine(std::string_view text) {
  Put(text);
  Put("\r\n");
}

void StreamWriter::WriteBytes(std::string_view bytes) { Put(bytes); }

FsResult StreamWriter::Commit() {
  if (!committed_ && result_.ok()) buffer_.Flush(out_);
  // Set after a failure too, so a repeated Commit only returns result_.
  committed_ = true;
  return result_;
}

bool StreamWriter::Out::Write(const char* data, std::size_t size) {
  if (!writer_.result_.ok()) return false;
  writer_.result_ = writer_.WriteAll(data, size);
  return writer_.result_.ok();
}

void StreamWriter::Put(std::string_view bytes) {
  if (committed_ || !result_.ok()) return;
  buffer_.Append(bytes, out_);
}

}  // namespace vellport
