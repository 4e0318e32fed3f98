// Tests of the write buffer on a recording sink: the pieces of its
// kIoBufferSize bytes it hands on, a failed write, and the inline copy of
// short pieces.
#include "platform/write_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/io_buffer.h"

namespace vellport {
namespace {

// Keeps every write as a string; fails every write once `fail` is set.
class RecordingSink final : public ByteSink {
 public:
  bool Write(const char* data, std::size_t size) override {
    ++calls;
    if (fail) return false;
    writes.emplace_back(data, size);
    return true;
  }
  std::vector<std::string> writes;
  int calls = 0;
  bool fail = false;
};

constexpr std::size_t kFull = kIoBufferSize;

// `size` bytes of a pattern that differs from one position to the next (a
// piece moved by a byte does not match), starting at position `from`.
std::string Pattern(std::size_t from, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('!' + (from + i) % 89);
  return bytes;
}

std::vector<std::size_t> Sizes(const std::vector<std::string>& writes) {
  std::vector<std::size_t> sizes;
  for (const std::string& write : writes) sizes.push_back(write.size());
  return sizes;
}

TEST(WriteBufferTest, PiecesReachTheSinkInOrderAndWhole) {
  // Short pieces are collected, a long one fills the buffer and goes on
  // straight through, and what the writes receive adds up to the input.
  struct Case {
    const char* what;
    std::vector<std::size_t> pieces;
    std::vector<std::size_t> writes;  // before the final Flush, then after it
  };
  const Case cases[] = {
      {"short pieces stay in the buffer", {2, 2}, {4}},
      {"an exact fit is kept until more comes", {kFull / 2, kFull / 2, 1}, {kFull, 1}},
      {"a piece across the edge fills the buffer first", {kFull - 2, 5}, {kFull, 3}},
      {"a piece longer than the buffer goes straight through after the full buffer",
       {2, 2 * kFull, 1},
       {kFull, kFull + 2, 1}},
      // What remains after the full buffer is exactly one buffer's worth.
      {"a whole buffer's worth after the full buffer goes straight through",
       {2, 2 * kFull - 2, 1},
       {kFull, kFull, 1}},
      {"empty pieces change nothing", {0, 2, 0}, {2}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    WriteBuffer buffer;
    RecordingSink sink;
    std::string input;
    for (const std::size_t size : row.pieces) {
      const std::string piece = Pattern(input.size(), size);
      input += piece;
      EXPECT_TRUE(buffer.Append(piece, sink));
    }
    EXPECT_TRUE(buffer.Flush(sink));
    EXPECT_EQ(Sizes(sink.writes), row.writes);
    std::string written;
    for (const std::string& write : sink.writes) written += write;
    EXPECT_TRUE(written == input) << "the bytes arrive as given, in order";
    EXPECT_TRUE(buffer.Flush(sink));
    EXPECT_EQ(Sizes(sink.writes), row.writes) << "an empty buffer writes nothing";
  }
}

TEST(WriteBufferTest, AFailedWriteIsReported) {
  WriteBuffer buffer;
  RecordingSink sink;
  sink.fail = true;
  EXPECT_TRUE(buffer.Append("ab", sink));
  EXPECT_FALSE(buffer.Append(Pattern(0, kFull), sink));
  EXPECT_EQ(sink.calls, 1);
  EXPECT_FALSE(buffer.Append(Pattern(0, 2 * kFull), sink)) << "a later piece fails too";
}

TEST(WriteBufferTest, FieldsGoInWholeOrNotAtAll) {
  // With 8 bytes of room left: "a\tb\r\n" fits, then "cd:e\r\n" does not
  // fit in the 3 left and leaves the buffer as it was; empty fields without
  // data fit exactly.
  WriteBuffer buffer;
  RecordingSink sink;
  const std::string start = Pattern(0, kFull - 8);
  EXPECT_TRUE(buffer.Append(start, sink));
  EXPECT_TRUE(buffer.AppendFields("a", '\t', "b"));
  EXPECT_FALSE(buffer.AppendFields("cd", ':', "e"));
  EXPECT_TRUE(buffer.AppendFields({}, ':', {}));
  EXPECT_FALSE(buffer.AppendFields({}, ':', {})) << "the buffer is full";
  EXPECT_TRUE(sink.writes.empty()) << "fields never write";
  EXPECT_TRUE(buffer.Flush(sink));
  ASSERT_EQ(sink.writes.size(), 1u);
  EXPECT_TRUE(sink.writes[0] == start + "a\tb\r\n:\r\n");
  EXPECT_EQ(sink.writes[0].substr(start.size()), "a\tb\r\n:\r\n");
}

// Every size of piece, up to and past the sizes copied inline: exactly the
// bytes of the piece arrive and nothing around them is touched.
TEST(CopyPieceTest, CopiesExactlyThePieceWhateverItsSize) {
  std::string source(300, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('!' + i % 90);
  for (std::size_t size = 0; size <= 260; ++size) {
    for (std::size_t offset : {0u, 1u, 3u}) {
      std::string target(size + 2 * 8, '#');
      CopyPiece(target.data() + 8, source.data() + offset, size);
      EXPECT_EQ(target.substr(0, 8), std::string(8, '#')) << size << " at " << offset;
      EXPECT_EQ(target.substr(8, size), source.substr(offset, size)) << size << " at " << offset;
      EXPECT_EQ(target.substr(8 + size), std::string(8, '#')) << size << " at " << offset;
    }
  }
}

}  // namespace
}  // namespace vellport
