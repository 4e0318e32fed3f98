// Tests of the line reading both file system halves share, over scripted
// reads: reads into the borrowed buffer, pieces handed over in place, a
// failed read, the line limit of 16 MiB, and bytes lost after the fact.
#include "platform/buffered_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vellport {
namespace {

// A reader whose file is `bytes`, read `chunk` bytes at a time with
// ReadSome; read number `failAt` (from 1) fails, and PiecesLost reports a
// loss from call number `lostAt` on (0: never).
class ScriptedReader final : public BufferedLineReader {
 public:
  ScriptedReader(std::string bytes, std::size_t chunk, BufferHome* home = nullptr)
      : BufferedLineReader(home), bytes_(std::move(bytes)), chunk_(chunk) {}

  int failAt = 0;
  int lostAt = 0;
  int reads = 0;
  std::vector<const char*> buffers;  // where each read went

 private:
  FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) override {
    buffers.push_back(data);
    if (++reads == failAt) return FsResult{FsStatus::kOther, "scripted read failure"};
    got = std::min({capacity, chunk_, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, got, data);
    pos_ += got;
    return FsResult::Ok();
  }

  bool PiecesLost(FsResult& why) override {
    if (lostAt == 0 || ++checks_ < lostAt) return false;
    why = FsResult{FsStatus::kOther, "scripted loss"};
    return true;
  }

  std::string bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
  int checks_ = 0;
};

std::vector<std::string> AllLines(LineReader& reader, ReadStatus& status) {
  std::vector<std::string> lines;
  std::string line;
  while ((status = reader.ReadLine(line)) == ReadStatus::kLine) lines.push_back(line);
  return lines;
}

TEST(BufferedLineReaderTest, ReadsIntoTheBorrowedBufferAcrossReads) {
  BufferHome home;
  const char* lent = nullptr;
  {
    IoBuffer probe(kIoBufferSize, &home);  // the home's buffer, given back below
    lent = probe.data();
  }
  ScriptedReader reader("one\r\ntwo\nthr", 3, &home);
  ReadStatus status;
  EXPECT_EQ(AllLines(reader, status), (std::vector<std::string>{"one", "two", "thr"}));
  EXPECT_EQ(status, ReadStatus::kEnd);
  EXPECT_TRUE(reader.error().ok());
  ASSERT_FALSE(reader.buffers.empty());
  for (const char* buffer : reader.buffers) EXPECT_EQ(buffer, lent);
  const int reads = reader.reads;
  std::string_view block;
  EXPECT_EQ(reader.ReadBlock(block), ReadStatus::kEnd);
  EXPECT_EQ(reader.reads, reads) << "no read after the end";
}

TEST(BufferedLineReaderTest, AFailedReadIsKeptAndRepeats) {
  for (const bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "blocks" : "lines");
    ScriptedReader reader("a\nb\nc\nd\n", 4);
    reader.failAt = 2;
    std::string_view view;
    auto next = [&] { return blocks ? reader.ReadBlock(view) : reader.ReadLine(view); };
    ASSERT_EQ(next(), ReadStatus::kLine);
    EXPECT_EQ(view, blocks ? "a\nb\n" : "a");
    if (!blocks) {
      ASSERT_EQ(next(), ReadStatus::kLine);
    }
    EXPECT_EQ(next(), ReadStatus::kError);
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(reader.error().status, FsStatus::kOther);
    EXPECT_EQ(reader.error().message, "scripted read failure");
    EXPECT_EQ(next(), ReadStatus::kError);
    EXPECT_EQ(reader.reads, 2) << "no read after the failure";
  }
}

// The limit is 16 MiB, 16777216 bytes: a line of exactly that many bytes
// is read, one byte more is kLineTooLong with no message of the system's.
TEST(BufferedLineReaderTest, TheLineLimitIsSixteenMebibytes) {
  EXPECT_EQ(kMaxLineLength, std::size_t{16777216});
  for (const std::size_t length : {std::size_t{16777216}, std::size_t{16777217}}) {
    SCOPED_TRACE(length);
    ScriptedReader reader("a\r\n" + std::string(length, 'x') + "\r\nz\r\n", kIoBufferSize);
    std::string_view line;
    ASSERT_EQ(reader.ReadLine(line), ReadStatus::kLine);
    EXPECT_EQ(line, "a");
    if (length == 16777216) {
      ASSERT_EQ(reader.ReadLine(line), ReadStatus::kLine);
      EXPECT_EQ(line.size(), length);
      ASSERT_EQ(reader.ReadLine(line), ReadStatus::kLine);
      EXPECT_EQ(line, "z");
      EXPECT_EQ(reader.ReadLine(line), ReadStatus::kEnd);
    } else {
      EXPECT_EQ(reader.ReadLine(line), ReadStatus::kError);
      EXPECT_EQ(reader.error().status, FsStatus::kLineTooLong);
      EXPECT_EQ(reader.error().message, "");
    }
  }
}

// Bytes lost after they were handed over fail the call that notices, even
// one that found a line, and every call after it.
TEST(BufferedLineReaderTest, LostPiecesFailFromTheCallThatNotices) {
  for (const bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "blocks" : "lines");
    ScriptedReader reader("a\nb\nc\n", 64);
    reader.lostAt = 2;
    std::string_view view;
    auto next = [&] { return blocks ? reader.ReadBlock(view) : reader.ReadLine(view); };
    ASSERT_EQ(next(), ReadStatus::kLine);
    EXPECT_EQ(next(), ReadStatus::kError);
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(reader.error().message, "scripted loss");
    EXPECT_EQ(next(), ReadStatus::kError);
  }
}

// ReadPiece gives the bytes read, CRs, a lone LF and a last line without its
// line end as they stand, in the borrowed buffer; a failed read is an error
// from then on.
TEST(BufferedLineReaderTest, PiecesAreTheBytesAsReadIntoTheBuffer) {
  BufferHome home;
  const char* lent = home.Lend();
  home.GiveBack();
  ScriptedReader reader("a\r\nb\nc\r", 3, &home);
  std::string_view piece;
  std::string all;
  ReadStatus status;
  while ((status = reader.ReadPiece(piece)) == ReadStatus::kLine) {
    EXPECT_EQ(piece.data(), lent);
    all += piece;
  }
  EXPECT_EQ(status, ReadStatus::kEnd);
  EXPECT_EQ(all, "a\r\nb\nc\r");
  EXPECT_EQ(reader.reads, 4);

  ScriptedReader failing("abcdef", 3);
  failing.failAt = 2;
  ASSERT_EQ(failing.ReadPiece(piece), ReadStatus::kLine);
  EXPECT_EQ(piece, "abc");
  EXPECT_EQ(failing.ReadPiece(piece), ReadStatus::kError);
  EXPECT_TRUE(piece.empty());
  EXPECT_EQ(failing.error().message, "scripted read failure");
  EXPECT_EQ(failing.ReadPiece(piece), ReadStatus::kError);
  EXPECT_EQ(failing.reads, 2);
}

// A half that has the file where it is hands its pieces over itself: the
// lines view them, and ReadSome is never called.
class InPlaceReader final : public BufferedLineReader {
 public:
  explicit InPlaceReader(std::vector<std::string> pieces)
      : BufferedLineReader(nullptr), pieces_(std::move(pieces)) {}

  const std::string& piece(std::size_t i) const { return pieces_[i]; }

 private:
  FsResult NextPiece(const char*& data, std::size_t& size) override {
    if (next_ == pieces_.size()) {
      size = 0;
      return FsResult::Ok();
    }
    data = pieces_[next_].data();
    size = pieces_[next_].size();
    ++next_;
    return FsResult::Ok();
  }
  FsResult ReadSome(char*, std::size_t, std::size_t&) override {
    ADD_FAILURE() << "ReadSome called";
    return FsResult{FsStatus::kOther, "unexpected"};
  }

  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
};

TEST(BufferedLineReaderTest, PiecesHandedOverInPlaceAreViewed) {
  InPlaceReader reader({"first\r\nsec", "ond\r\nlast\n"});
  std::string_view line;
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::kLine);
  EXPECT_EQ(line, "first");
  EXPECT_EQ(line.data(), reader.piece(0).data());
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::kLine);
  EXPECT_EQ(line, "second");
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::kLine);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(line.data(), reader.piece(1).data() + 5);
  EXPECT_EQ(reader.ReadLine(line), ReadStatus::kEnd);
}

}  // namespace
}  // namespace vellport
