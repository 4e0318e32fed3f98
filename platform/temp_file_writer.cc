// The temporary-file writer both file system halves share, and the names of
// its temporary files (see temp_file_writer.h).
#include "platform/temp_file_writer.h"

#include <charconv>

namespace vellport {

// Makes and recognises temporary file names, and carries written bytes through Put, the buffer and
// Out::Write to WriteAll until Commit or Abandon ends the writer. Once result_ holds a failure or
// committed_ is set, further writes do nothing.
std::string TempFileName(std::uint32_t value) {
  char digits[8];
  const char* const end = std::to_chars(digits, digits + 8, value, 16).ptr;
  // Eight digits, the leading ones zero.
  std::string name = "~vp00000000.tmp";
  const auto count = static_cast<std::size_t>(end - digits);
  // For 0x1A2 count is 3, so the digits replace positions 8 to 10: "~vp000001a2.tmp".
  name.replace(3 + 8 - count, count, digits, count);
  return name;
}

bool IsTempFileName(std::string_view name) {
  if (name.size() != 15 || name.substr(0, 3) != "~vp" || name.substr(11) != ".tmp") return false;
  for (std::size_t i = 3; i < 11; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

// Each step can be undone modulo 2^32 (the multiplier is odd), so different seeds never give the
// same value.
std::uint32_t MixTempValue(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x85EBCA6Bu;
  value ^= value >> 13;
  return value;
}

void TempFileWriter::WriteLine(std::string_view text) {
  Put(text);
  Put("\r\n");
}

void TempFileWriter::WriteBytes(std::string_view bytes) { Put(bytes); }

void TempFileWriter::WriteFields(std::string_view first, char between, std::string_view second) {
  if (committed_ || !result_.ok()) return;
  // False must mean that nothing was appended, as the whole line is then written piece by piece.
  if (!buffer_.AppendFields(first, between, second)) {
    Put(first);
    Put(std::string_view(&between, 1));
    WriteLine(second);
  }
}

FsResult TempFileWriter::Commit() {
  if (committed_) return result_;
  committed_ = true;
  if (result_.ok()) buffer_.Flush(out_);
  // Closes after a failed write too; Keep then holds on to the earlier failure.
  Keep(CloseFile());
  if (result_.ok()) Keep(MoveOverTarget());
  if (!result_.ok()) {
    RemoveTemporary();
    return result_;
  }
  RemoveLeftovers();
  return result_;
}

void TempFileWriter::Abandon() {
  // After a Commit the temporary file is already moved or removed, so the destructor's call does
  // nothing.
  if (committed_) return;
  committed_ = true;
  CloseFile();
  RemoveTemporary();
}

bool TempFileWriter::Out::Write(const char* data, std::size_t size) {
  return writer_.Keep(writer_.WriteAll(data, size));
}

void TempFileWriter::Put(std::string_view bytes) {
  if (committed_ || !result_.ok()) return;
  buffer_.Append(bytes, out_);
}

bool TempFileWriter::Keep(const FsResult& result) {
  if (result_.ok() && !result.ok()) result_ = result;
  return result_.ok();
}

}  // namespace vellport
