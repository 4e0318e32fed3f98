// The part of a LineReader that both file system halves share: the line
// splitting over the pieces of the file a half hands over, and the reader's
// error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/io_buffer.h"
#include "platform/line_splitter.h"

namespace vellport {

/// A LineReader over a LineSplitter: a half supplies ReadSome, read into a buffer borrowed from
/// `home` at the first read, or hands over bytes where they lie (a mapped window) by NextPiece.
class BufferedLineReader : public LineReader {
 public:
  explicit BufferedLineReader(BufferHome* home) : home_(home) {}

  ReadStatus ReadLine(std::string_view& line) final;
  ReadStatus ReadBlock(std::string_view& block) final;
  /// The file in pieces of at most kIoBufferSize bytes read into the buffer by ReadSome, never
  /// through a half's own NextPiece.
  ReadStatus ReadPiece(std::string_view& piece) final;
  const FsResult& error() const final { return error_; }

 protected:
  /// Sets `data` and `size` to the next piece of the file, valid until the
  /// next call (`size` 0 at the end). By default read with ReadSome.
  virtual FsResult NextPiece(const char*& data, std::size_t& size);

  /// Reads at most `capacity` bytes into `data` and sets `got` (0 at the end).
  virtual FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) = 0;

  /// Asked after each call that did not fail: true, with `why`, when bytes of the current piece
  /// were lost since it was handed over (a mapped file shortened); that and every later call fail.
  virtual bool PiecesLost(FsResult& /*why*/) { return false; }

 private:
  // What the splitter calls for the next piece: NextPiece, its failure kept.
  class Source final : public PieceSource {
   public:
    explicit Source(BufferedLineReader& reader) : reader_(reader) {}
    bool NextPiece(const char*& data, std::size_t& size) override;

   private:
    BufferedLineReader& reader_;
  };

  // A line over the limit is this reader's own error; a failed read has
  // kept the system's already; lost bytes fail this and every later call.
  ReadStatus Checked(ReadStatus status);

  BufferHome* home_;
  std::optional<IoBuffer> buffer_;
  LineSplitter splitter_;
  Source source_{*this};
  FsResult error_;
  bool lost_ = false;
};

}  // namespace vellport
