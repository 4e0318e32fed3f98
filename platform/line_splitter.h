// Splitting a byte stream into lines, handed out as views of the pieces the
// stream comes in: the line rule of every reader of both file system halves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vellport {

/// Where a LineSplitter gets its stream from, a piece at a time.
class PieceSource {
 public:
  virtual ~PieceSource() = default;
  /// Sets `data` and `size` to the next piece of the stream, valid until the
  /// next call (`size` 0 at the end of the stream); false on a read error.
  virtual bool NextPiece(const char*& data, std::size_t& size) = 0;
};

/// Splits a byte stream into lines by LineReader's rule (a CR LF split between pieces included),
/// each a view into its piece; only a line spanning pieces is assembled, in one reused string. A
/// line over `maxLine` bytes is a read error, so at most a piece and `maxLine` + 1 bytes are held.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t maxLine = kMaxLineLength) : maxLine_(maxLine) {}

  /// kLine: `line` views the next line until the next call; kError on a failed read or a line
  /// over the limit (`lineTooLong()`). After kEnd or kError, the same again, `source` not asked.
  ReadStatus NextFrom(std::string_view& line, PieceSource& source);

  /// The next lines as one block (LineReader::ReadBlock): the piece's lines up to its last LF as
  /// they stand, or a line assembled from two pieces alone, with CR LF; one line at a time when
  /// `maxLine` is below the piece's size. kEnd and kError as NextFrom, with `block` empty.
  ReadStatus NextBlockFrom(std::string_view& block, PieceSource& source);

  /// True once a line over the limit stopped the reading.
  bool lineTooLong() const { return tooLong_; }

 private:
  // Appends to the line being assembled; false once it is certainly too
  // long (a byte more than the limit may be the CR of a CR LF).
  bool Carry(const char* data, std::size_t size);
  ReadStatus Fail(bool tooLong);

  std::size_t maxLine_;
  std::string carry_;
  const char* data_ = nullptr;  // the piece being split
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  bool tooLong_ = false;
};

}  // namespace vellport
