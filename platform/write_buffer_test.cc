// Tests of the write buffer on a recording sink: the pieces it hands on, a
// failed write, and the inline copy of short pieces.
#include "platform/write_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(WriteBufferTest, PiecesReachTheSinkInOrderAndWhole) {
  // Short pieces are collected, a long one fills the buffer and goes on
  // straight through, and what each write receives adds up to the input.
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> writes;  // before the final Flush, then after it
  };
  const Case cases[] = {
      {"short pieces stay in the buffer", {"ab", "cd"}, {"abcd"}},
      {"an exact fit is kept until more comes", {"abcd", "efgh", "i"}, {"abcdefgh", "i"}},
      {"a piece across the edge fills the buffer first", {"abcdef", "ghijk"}, {"abcdefgh", "ijk"}},
      {"a piece longer than the buffer goes straight through after the full buffer",
       {"ab", "0123456789abcdefghij", "x"},
       {"ab012345", "6789abcdefghij", "x"}},
      {"empty pieces change nothing", {"", "ab", ""}, {"ab"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    WriteBuffer buffer(8);
    RecordingSink sink;
    for (const std::string& piece : row.pieces) EXPECT_TRUE(buffer.Append(piece, sink));
    EXPECT_TRUE(buffer.Flush(sink));
    EXPECT_EQ(sink.writes, row.writes);
    EXPECT_TRUE(buffer.Flush(sink));
    EXPECT_EQ(sink.writes, row.writes) << "an empty buffer writes nothing";
  }
}

TEST(WriteBufferTest, AFailedWriteIsReported) {
  WriteBuffer buffer(4);
  RecordingSink sink;
  sink.fail = true;
  EXPECT_TRUE(buffer.Append("ab", sink));
  EXPECT_FALSE(buffer.Append("cdef", sink));
  EXPECT_EQ(sink.calls, 1);
  EXPECT_FALSE(buffer.Append("0123456789", sink)) << "a later piece fails too";
}

TEST(WriteBufferTest, FieldsGoInWholeOrNotAtAll) {
  // 8 bytes: "a\tb\r\n" fits, then "cd:e\r\n" does not fit in the 3 left
  // and leaves the buffer as it was; empty fields without data fit too.
  WriteBuffer buffer(8);
  RecordingSink sink;
  EXPECT_TRUE(buffer.AppendFields("a", '\t', "b"));
  EXPECT_FALSE(buffer.AppendFields("cd", ':', "e"));
  EXPECT_TRUE(buffer.AppendFields({}, ':', {}));
  EXPECT_TRUE(buffer.Flush(sink));
  EXPECT_EQ(sink.writes, std::vector<std::string>{"a\tb\r\n:\r\n"});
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
