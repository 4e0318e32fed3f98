// The line reading both file system halves share (see buffered_line_reader.h).
#include "platform/buffered_line_reader.h"

#include <utility>

namespace vellport {

ReadStatus BufferedLineReader::ReadLine(std::string_view& line) {
  const ReadStatus status = Checked(splitter_.NextFrom(line, source_));
  // Checked can turn a line that was found into kError when bytes were lost, so the view the
  // splitter has set is emptied again.
  if (status != ReadStatus::kLine) line = {};
  return status;
}

ReadStatus BufferedLineReader::ReadBlock(std::string_view& block) {
  const ReadStatus status = Checked(splitter_.NextBlockFrom(block, source_));
  if (status != ReadStatus::kLine) block = {};
  return status;
}

ReadStatus BufferedLineReader::ReadPiece(std::string_view& piece) {
  piece = {};
  // A failure kept by any earlier call ends the reading here, without another read.
  if (!error_.ok()) return ReadStatus::kError;
  const char* data = nullptr;
  std::size_t size = 0;
  // The qualified name bypasses virtual dispatch, so a half that overrides NextPiece still has its
  // bytes read by ReadSome into the buffer.
  if (FsResult read = BufferedLineReader::NextPiece(data, size); !read.ok()) {
    error_ = std::move(read);
    return ReadStatus::kError;
  }
  if (size == 0) return ReadStatus::kEnd;
  piece = std::string_view(data, size);
  return ReadStatus::kLine;
}

FsResult BufferedLineReader::NextPiece(const char*& data, std::size_t& size) {
  if (!buffer_) buffer_.emplace(kIoBufferSize, home_);
  data = buffer_->data();
  return ReadSome(buffer_->data(), buffer_->size(), size);
}

bool BufferedLineReader::Source::NextPiece(const char*& data, std::size_t& size) {
  FsResult result = reader_.NextPiece(data, size);
  if (result.ok()) return true;
  // The splitter learns only that the piece failed; the reason stays in error_ for error().
  reader_.error_ = std::move(result);
  return false;
}

ReadStatus BufferedLineReader::Checked(ReadStatus status) {
  if (status == ReadStatus::kError && splitter_.lineTooLong()) {
    error_ = FsResult{FsStatus::kLineTooLong, {}};
  }
  // Once lost_ is set, PiecesLost is not asked again, and the last line turns every later status
  // into kError, even kEnd.
  if (!lost_ && status != ReadStatus::kError) {
    FsResult why;
    lost_ = PiecesLost(why);
    if (lost_) error_ = std::move(why);
  }
  return lost_ ? ReadStatus::kError : status;
}

}  // namespace vellport
