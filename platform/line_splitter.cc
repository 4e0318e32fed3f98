// Splitting a byte stream into lines (see line_splitter.h).
#include "platform/line_splitter.h"

#include "platform/line_scan.h"

namespace vellport {

ReadStatus LineSplitter::NextFrom(std::string_view& line, PieceSource& source) {
  line = {};
  if (failed_) return ReadStatus::kError;
  bool spanning = false;  // the line so far is in carry_
  carry_.clear();
  for (;;) {
    if (pos_ < end_) {
      const char* start = data_ + pos_;
      const std::size_t available = end_ - pos_;
      std::string_view found;
      const char* rest = nullptr;
      if (SplitLines(start, start + available, &found, 1, rest) == 1) {
        const std::size_t length = static_cast<std::size_t>(rest - 1 - start);  // up to the LF
        pos_ += length + 1;
        if (spanning) {
          if (!Carry(start, length)) return Fail(true);
          // The CR may have come with the previous piece.
          if (!carry_.empty() && carry_.back() == '\r') carry_.pop_back();
          if (carry_.size() > maxLine_) return Fail(true);
          line = carry_;
        } else {
          if (found.size() > maxLine_) return Fail(true);
          line = found;
        }
        return ReadStatus::kLine;
      }
      pos_ = end_;
      spanning = true;
      if (!Carry(start, available)) return Fail(true);
    }
    if (atEnd_) {
      if (!spanning) return ReadStatus::kEnd;
      if (carry_.size() > maxLine_) return Fail(true);  // a final CR stays in the line
      line = carry_;
      return ReadStatus::kLine;
    }
    const char* data = nullptr;
    std::size_t size = 0;
    if (!source.NextPiece(data, size)) return Fail(false);
    data_ = data;
    pos_ = 0;
    end_ = size;
    if (size == 0) atEnd_ = true;
  }
}

ReadStatus LineSplitter::NextBlockFrom(std::string_view& block, PieceSource& source) {
  std::string_view first;
  const ReadStatus status = NextFrom(first, source);
  block = {};
  if (status != ReadStatus::kLine) return status;
  if (first.data() == carry_.data()) {
    carry_ += "\r\n";  // a CR at the line's end stays: only the one before the LF goes
    block = carry_;
    return status;
  }
  const char* stop = data_ + pos_;  // after the first line's LF
  if (maxLine_ >= end_) {
    const char* last = data_ + end_;
    while (last != stop && last[-1] != '\n') --last;
    stop = last;
    pos_ = static_cast<std::size_t>(stop - data_);
  }
  block = std::string_view(first.data(), static_cast<std::size_t>(stop - first.data()));
  return status;
}

bool LineSplitter::Carry(const char* data, std::size_t size) {
  if (size > maxLine_ + 1 - carry_.size()) return false;
  carry_.append(data, size);
  return true;
}

ReadStatus LineSplitter::Fail(bool tooLong) {
  failed_ = true;
  tooLong_ = tooLong;
  carry_.clear();
  carry_.shrink_to_fit();
  return ReadStatus::kError;
}

}  // namespace vellport
