// Buffering shared by both halves of the file system: splitting a stream of
// bytes into lines handed out as views of the read buffer, collecting written
// bytes into large writes, the buffers the real file systems reuse across
// files, and the temporary-file writer. The operating system calls are passed
// in, so both halves behave the same way and all of it can be tested on any
// byte source.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/line_scan.h"

namespace vellport {

/// The size of one read or write of the real file systems.
inline constexpr std::size_t kIoBufferSize = 256 * 1024;

/// One I/O buffer of kIoBufferSize kept for reuse: a reader or writer borrows
/// it while it is open, so opening one file after another allocates nothing.
/// Made on the first loan and kept until the home ends.
class BufferHome {
 public:
  BufferHome() = default;
  BufferHome(const BufferHome&) = delete;
  BufferHome& operator=(const BufferHome&) = delete;

  /// The buffer, or nullptr while it is lent out.
  char* Lend() {
    if (lent_.exchange(true)) return nullptr;
    if (!storage_) storage_.reset(new char[kIoBufferSize]);
    return storage_.get();
  }
  void GiveBack() { lent_.store(false); }

 private:
  std::unique_ptr<char[]> storage_;
  std::atomic<bool> lent_{false};
};

/// The buffer of one reader or writer: the home's buffer when `home` is given,
/// `size` is kIoBufferSize and the buffer is free; else one of its own; none
/// at all for size 0.
class IoBuffer {
 public:
  explicit IoBuffer(std::size_t size, BufferHome* home = nullptr) : size_(size) {
    if (size == 0) return;  // holds nothing
    if (home != nullptr && size == kIoBufferSize) data_ = home->Lend();
    if (data_ != nullptr) {
      home_ = home;
    } else {
      own_.reset(new char[size]);
      data_ = own_.get();
    }
  }
  ~IoBuffer() {
    if (home_ != nullptr) home_->GiveBack();
  }
  IoBuffer(const IoBuffer&) = delete;
  IoBuffer& operator=(const IoBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  BufferHome* home_ = nullptr;
  std::unique_ptr<char[]> own_;
  char* data_ = nullptr;
};

/// Splits a byte stream into lines: a line ends at LF, a CR right before that
/// LF is dropped (also when the two come in different pieces), the last line
/// counts even without a line end, and every other byte (NUL, TAB, a lone CR)
/// is kept. The stream comes in pieces, read into the splitter's buffer or
/// handed over where they are (a mapped window of a file). A line is handed
/// out as a view into its piece; only a line that spans two pieces is
/// assembled, in a string reused for every line. A line longer than `maxLine`
/// bytes (without its line end) is a read error, so at most one piece and
/// `maxLine` + 1 bytes are held.
class LineSplitter {
 public:
  /// `capacity` is the size of the buffer that the `fill` forms read into;
  /// 0 for a splitter used only with the `source` forms.
  explicit LineSplitter(std::size_t capacity = kIoBufferSize, std::size_t maxLine = kMaxLineLength,
                        BufferHome* home = nullptr)
      : buffer_(capacity, home), maxLine_(maxLine) {}

  /// Reads the next line: on kLine `line` views it until the next call.
  /// `source(data, size)` must set `data` and `size` to the next piece of
  /// the stream, valid until its next call (`size` 0 at the end of the
  /// stream), and return false on a read error. A line over the limit is
  /// kError with `lineTooLong()` true. After kEnd or kError every further
  /// call returns the same without calling `source` again.
  template <typename Source>
  ReadStatus NextFrom(std::string_view& line, Source&& source) {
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
      if (!source(data, size)) return Fail(false);
      data_ = data;
      pos_ = 0;
      end_ = size;
      if (size == 0) atEnd_ = true;
    }
  }

  /// Reads the next lines, at most `capacity` (at least 1), into `lines` and
  /// sets `count`. kLine with `count` >= 1: every view stays valid until the
  /// next call. kEnd and kError as NextFrom, with `count` 0. The first line
  /// is read as NextFrom reads it; the others are only lines that end inside
  /// the piece already there, so no read overwrites the earlier views.
  template <typename Source>
  ReadStatus NextBatchFrom(std::string_view* lines, std::size_t capacity, std::size_t& count,
                           Source&& source) {
    count = 0;
    const ReadStatus status = NextFrom(lines[0], source);
    if (status != ReadStatus::kLine) return status;
    std::size_t n = 1;
    if (capacity > 1) {
      const char* rest = nullptr;
      n += SplitLines(data_ + pos_, data_ + end_, lines + 1, capacity - 1, rest);
      pos_ = static_cast<std::size_t>(rest - data_);
      // A line within one piece is over the limit only with a limit below
      // the piece's size; the batch ends before it, for NextFrom to report.
      if (maxLine_ < end_) {
        for (std::size_t i = 1; i < n; ++i) {
          if (lines[i].size() > maxLine_) {
            pos_ = static_cast<std::size_t>(lines[i].data() - data_);
            n = i;
            break;
          }
        }
      }
    }
    count = n;
    return ReadStatus::kLine;
  }

  /// Reads the next lines as one block (see LineReader::ReadBlock): a line
  /// within the piece together with the lines after it up to the piece's
  /// last LF, as they stand; a line assembled from two pieces alone, in the
  /// splitter's own string, followed by CR LF. With a limit below the
  /// piece's size each line comes alone, so that NextFrom checks it.
  template <typename Source>
  ReadStatus NextBlockFrom(std::string_view& block, Source&& source) {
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

  /// NextFrom with the stream read into the splitter's buffer:
  /// `fill(data, capacity, got)` must read at most `capacity` bytes into
  /// `data`, set `got` (0 at the end of the stream) and return false on a
  /// read error.
  template <typename Fill>
  ReadStatus Next(std::string_view& line, Fill&& fill) {
    return NextFrom(line, Reading<Fill>{this, fill});
  }

  /// NextBlockFrom with the stream read into the splitter's buffer (see Next).
  template <typename Fill>
  ReadStatus NextBlock(std::string_view& block, Fill&& fill) {
    return NextBlockFrom(block, Reading<Fill>{this, fill});
  }

  /// NextBatchFrom with the stream read into the splitter's buffer (see Next).
  template <typename Fill>
  ReadStatus NextBatch(std::string_view* lines, std::size_t capacity, std::size_t& count,
                       Fill&& fill) {
    return NextBatchFrom(lines, capacity, count, Reading<Fill>{this, fill});
  }

  /// True once a line over the limit stopped the reading.
  bool lineTooLong() const { return tooLong_; }

 private:
  // Appends to the line being assembled; false once it is certainly too
  // long (a byte more than the limit may be the CR of a CR LF).
  bool Carry(const char* data, std::size_t size) {
    if (size > maxLine_ + 1 - carry_.size()) return false;
    carry_.append(data, size);
    return true;
  }

  ReadStatus Fail(bool tooLong) {
    failed_ = true;
    tooLong_ = tooLong;
    carry_.clear();
    carry_.shrink_to_fit();
    return ReadStatus::kError;
  }

  // A source that reads the stream into the buffer with `fill`.
  template <typename Fill>
  struct Reading {
    LineSplitter* splitter;
    Fill& fill;
    bool operator()(const char*& data, std::size_t& size) const {
      char* buffer = splitter->buffer_.data();
      if (!fill(buffer, splitter->buffer_.size(), size)) return false;
      data = buffer;
      return true;
    }
  };

  IoBuffer buffer_;
  std::size_t maxLine_;
  std::string carry_;
  const char* data_ = nullptr;  // the piece being split
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  bool tooLong_ = false;
};

/// The part of a LineReader that both halves share: a LineSplitter over the
/// pieces of the file that a half hands over. By default a half supplies the
/// read call, and the pieces are read into a buffer borrowed from `home` once
/// the first read is made; a half that has the bytes where they are (a
/// mapped window of the file) hands them over itself with NextPiece.
class BufferedLineReader : public LineReader {
 public:
  explicit BufferedLineReader(BufferHome* home) : home_(home), splitter_(0, kMaxLineLength) {}

  ReadStatus ReadLine(std::string_view& line) final {
    const ReadStatus status = Checked(splitter_.NextFrom(line, Source{this}));
    if (status != ReadStatus::kLine) line = {};
    return status;
  }

  ReadStatus ReadLines(std::string_view* lines, std::size_t capacity, std::size_t& count) final {
    const ReadStatus status =
        Checked(splitter_.NextBatchFrom(lines, capacity, count, Source{this}));
    if (status != ReadStatus::kLine) count = 0;
    return status;
  }

  ReadStatus ReadBlock(std::string_view& block, std::string& /*scratch*/) final {
    const ReadStatus status = Checked(splitter_.NextBlockFrom(block, Source{this}));
    if (status != ReadStatus::kLine) block = {};
    return status;
  }

  const FsResult& error() const final { return error_; }

 protected:
  /// Sets `data` and `size` to the next piece of the file, valid until the
  /// next call (`size` 0 at the end). By default read with ReadSome.
  virtual FsResult NextPiece(const char*& data, std::size_t& size) {
    if (!buffer_) buffer_.emplace(kIoBufferSize, home_);
    data = buffer_->data();
    return ReadSome(buffer_->data(), buffer_->size(), size);
  }

  /// Reads at most `capacity` bytes into `data` and sets `got` (0 at the end).
  virtual FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) = 0;

  /// Asked after every call: true, with the reason in `why`, when bytes
  /// already handed over were lost since (a mapped file shortened by another
  /// program); the reader then fails.
  virtual bool PiecesLost(FsResult& /*why*/) { return false; }

 private:
  // What the splitter calls for the next piece: its failure kept.
  struct Source {
    BufferedLineReader* reader;
    bool operator()(const char*& data, std::size_t& size) const {
      FsResult result = reader->NextPiece(data, size);
      if (result.ok()) return true;
      reader->error_ = std::move(result);
      return false;
    }
  };

  // A line over the limit is this reader's own error; a failed read has
  // kept the system's already; lost bytes fail this and every later call.
  ReadStatus Checked(ReadStatus status) {
    if (status == ReadStatus::kError && splitter_.lineTooLong()) {
      error_ = FsResult{FsStatus::kLineTooLong, {}};
    }
    if (!lost_ && status != ReadStatus::kError) {
      FsResult why;
      lost_ = PiecesLost(why);
      if (lost_) error_ = std::move(why);
    }
    return lost_ ? ReadStatus::kError : status;
  }

  BufferHome* home_;
  std::optional<IoBuffer> buffer_;
  LineSplitter splitter_;
  FsResult error_;
  bool lost_ = false;
};

/// Copies `size` bytes from `from` to `to` (an empty piece may have no data
/// at all). The pieces of a line, a title or an address, are short. The
/// Windows C library under Wine copies short pieces a byte at a time, so the
/// Windows build copies them inline, 16 bytes a step, the last step
/// overlapping; elsewhere the C library's copy measured faster than that.
inline void CopyPiece(char* to, const char* from, std::size_t size) {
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

/// Collects written bytes and hands them on in pieces of the buffer's size;
/// a piece larger than the room left fills the buffer and what remains
/// beyond a whole buffer goes straight through. `write(data, size)` must
/// write all `size` bytes and return false on failure.
class WriteBuffer {
 public:
  explicit WriteBuffer(std::size_t capacity = kIoBufferSize, BufferHome* home = nullptr)
      : buffer_(capacity, home) {}

  template <typename Write>
  bool Append(std::string_view bytes, Write&& write) {
    if (bytes.size() <= buffer_.size() - used_) {
      if (!bytes.empty()) std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return true;
    }
    return Spill(bytes, write);
  }

  /// Appends `first`, `between`, `second` and CR LF when all of it fits in
  /// the room left; false, with nothing appended, when it does not.
  bool AppendFields(std::string_view first, char between, std::string_view second) {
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

  template <typename Write>
  bool Flush(Write&& write) {
    const bool ok = used_ == 0 || write(static_cast<const char*>(buffer_.data()), used_);
    used_ = 0;
    return ok;
  }

 private:
  template <typename Write>
  bool Spill(std::string_view bytes, Write&& write) {
    const std::size_t room = buffer_.size() - used_;
    std::memcpy(buffer_.data() + used_, bytes.data(), room);
    used_ = buffer_.size();
    bytes.remove_prefix(room);
    if (!Flush(write)) return false;
    if (bytes.size() >= buffer_.size()) return write(bytes.data(), bytes.size());
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
    return true;
  }

  IoBuffer buffer_;
  std::size_t used_ = 0;
};

/// The name of a temporary file of a writer: "~vp" + `value` as 8 lowercase
/// hex digits + ".tmp".
inline std::string TempFileName(std::uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string name = "~vp00000000.tmp";
  for (int i = 0; i < 8; ++i) name[3 + i] = kDigits[(value >> (28 - 4 * i)) & 0xF];
  return name;
}

/// True for a name of exactly the shape TempFileName makes (8 hex digits of
/// either case); such files left behind by a killed run are removed.
inline bool IsTempFileName(std::string_view name) {
  if (name.size() != 15 || name.substr(0, 3) != "~vp" || name.substr(11) != ".tmp") return false;
  for (std::size_t i = 3; i < 11; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

/// Mixes the bits of a counter-based seed, so that temporary names of
/// consecutive writers and of different processes differ in every digit.
inline std::uint32_t MixTempValue(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x85EBCA6Bu;
  value ^= value >> 13;
  return value;
}

/// The part of a LineWriter that both halves share: bytes are collected in a
/// WriteBuffer and written to an open temporary file; Commit flushes, closes
/// and moves it over the target, and on any failure removes it. After a
/// failure nothing more is written; the first failure is kept and returned by
/// Commit. After a successful move, leftover temporary files of killed runs
/// in the target's folder are removed. A half supplies the operating system
/// calls, and its destructor calls Abandon (a base destructor cannot reach
/// them).
class TempFileWriter : public LineWriter {
 public:
  explicit TempFileWriter(BufferHome* home = nullptr, std::size_t capacity = kIoBufferSize)
      : buffer_(capacity, home) {}

  void WriteLine(std::string_view text) final {
    Put(text);
    Put("\r\n");
  }

  void WriteBytes(std::string_view bytes) final { Put(bytes); }

  void WriteFields(std::string_view first, char between, std::string_view second) final {
    if (committed_ || !result_.ok()) return;
    if (!buffer_.AppendFields(first, between, second)) {
      Put(first);
      Put(std::string_view(&between, 1));
      WriteLine(second);
    }
  }

  FsResult Commit() final {
    if (committed_) return result_;
    committed_ = true;
    if (result_.ok()) buffer_.Flush(Out{this});
    Keep(CloseFile());
    if (result_.ok()) Keep(MoveOverTarget());
    if (!result_.ok()) {
      RemoveTemporary();
      return result_;
    }
    RemoveLeftovers();
    return result_;
  }

 protected:
  /// Writes all `size` bytes to the temporary file.
  virtual FsResult WriteAll(const char* data, std::size_t size) = 0;
  /// Closes the temporary file; a second call does nothing.
  virtual FsResult CloseFile() = 0;
  virtual FsResult MoveOverTarget() = 0;
  virtual void RemoveTemporary() = 0;
  /// Removes the temporary files (IsTempFileName) in the target's folder
  /// that no live writer holds; best effort.
  virtual void RemoveLeftovers() = 0;

  /// Closes and removes the temporary file of a writer never committed.
  void Abandon() {
    if (committed_) return;
    committed_ = true;
    CloseFile();
    RemoveTemporary();
  }

 private:
  // What the buffer calls to write: the OS call, its failure kept.
  struct Out {
    TempFileWriter* writer;
    bool operator()(const char* data, std::size_t size) const {
      return writer->Keep(writer->WriteAll(data, size));
    }
  };

  void Put(std::string_view bytes) {
    if (committed_ || !result_.ok()) return;
    buffer_.Append(bytes, Out{this});
  }

  bool Keep(const FsResult& result) {
    if (result_.ok() && !result.ok()) result_ = result;
    return result_.ok();
  }

  WriteBuffer buffer_;
  FsResult result_;
  bool committed_ = false;
};

}  // namespace vellport
