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

/// Splits a byte stream into lines: a line ends at LF, a CR right before that
/// LF is dropped (also when the two come in different pieces), the last line
/// counts even without a line end, and every other byte (NUL, TAB, a lone CR)
/// is kept. A line is handed out as a view into its piece; only a line that
/// spans two pieces is assembled, in a string reused for every line. A line
/// longer than `maxLine` bytes (without its line end) is a read error, so at
/// most one piece and `maxLine` + 1 bytes are held.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t maxLine = kMaxLineLength) : maxLine_(maxLine) {}

  /// Reads the next line from the pieces of `source`: on kLine `line` views
  /// it until the next call. A failed read is kError; a line over the limit
  /// is kError with `lineTooLong()` true. After kEnd or kError every further
  /// call returns the same without asking `source` again.
  ReadStatus NextFrom(std::string_view& line, PieceSource& source);

  /// Reads the next lines as one block (see LineReader::ReadBlock): a line
  /// within the piece together with the lines after it up to the piece's
  /// last LF, as they stand; a line assembled from two pieces alone, in the
  /// splitter's own string, followed by CR LF. With a limit below the
  /// piece's size each line comes alone, so that each is checked against it.
  /// kEnd and kError as NextFrom, with `block` empty.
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
