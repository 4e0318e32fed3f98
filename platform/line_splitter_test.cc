// Tests of the line splitter on chunked byte sources: the lines of the rule
// whatever the sizes of the pieces, one by one or in blocks, views into the
// pieces, the line limit, and read errors.
#include "platform/line_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/line_scan.h"
#include "tests/line_rule_cases.h"

namespace vellport {
namespace {

// `bytes` read into one buffer of `capacity` bytes, `chunk(capacity)` bytes
// a read, so that each read overwrites what the earlier pieces held.
class ChunkedSource final : public PieceSource {
 public:
  ChunkedSource(std::string bytes, std::size_t capacity,
                std::function<std::size_t(std::size_t)> chunk)
      : bytes_(std::move(bytes)), buffer_(capacity, '\0'), chunk_(std::move(chunk)) {}

  bool NextPiece(const char*& data, std::size_t& size) override {
    ++calls;
    size = std::min(chunk_(buffer_.size()), bytes_.size() - pos_);
    std::copy_n(bytes_.data() + pos_, size, buffer_.data());
    pos_ += size;
    data = buffer_.data();
    return true;
  }

  int calls = 0;

 private:
  std::string bytes_;
  std::string buffer_;
  std::function<std::size_t(std::size_t)> chunk_;
  std::size_t pos_ = 0;
};

// What a splitter made of `bytes`: the lines, then what ended them.
struct Split {
  std::vector<std::string> lines;
  ReadStatus status;
  bool tooLong;
};

// Every line of `bytes` through a splitter with a line limit of `maxLine`
// over a ChunkedSource; one line per NextFrom call, or with `blocks` a block
// per NextBlockFrom call, split with ForEachLine. Checks that the end or
// error repeats with no further read.
Split SplitAll(const std::string& bytes, std::size_t capacity, std::size_t maxLine,
               std::function<std::size_t(std::size_t)> chunk, bool blocks = false) {
  LineSplitter splitter(maxLine);
  ChunkedSource source(bytes, capacity, std::move(chunk));
  Split split;
  std::string_view line;
  std::string_view block;
  if (!blocks) {
    while ((split.status = splitter.NextFrom(line, source)) == ReadStatus::kLine) {
      split.lines.emplace_back(line);
    }
  } else {
    while ((split.status = splitter.NextBlockFrom(block, source)) == ReadStatus::kLine) {
      EXPECT_FALSE(block.empty());
      EXPECT_EQ(block.back(), '\n') << "a block is whole lines";
      const char* rest =
          ForEachLine(block.data(), block.data() + block.size(), [&](std::string_view l) {
            split.lines.emplace_back(l);
            return true;
          });
      EXPECT_EQ(rest, block.data() + block.size());
    }
    EXPECT_TRUE(block.empty());
  }
  split.tooLong = splitter.lineTooLong();
  const int before = source.calls;
  EXPECT_EQ(splitter.NextFrom(line, source), split.status) << "the outcome repeats";
  EXPECT_TRUE(line.empty());
  EXPECT_EQ(splitter.NextBlockFrom(block, source), split.status) << "also in blocks";
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(source.calls, before) << "no more reads";
  return split;
}

// The lines of `bytes` split the plain way.
std::vector<std::string> PlainSplit(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1) {
    std::string line = bytes.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::size_t WholeRoom(std::size_t room) { return room; }

// The splitting itself, on sources that hand out a few bytes at a time, so
// that every line end falls across a buffer boundary somewhere.
TEST(LineSplitterTest, SplitsLinesWhateverTheChunkSize) {
  for (const SplitCase& row : SplitCases()) {
    for (std::size_t capacity : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE(std::string(row.what) + ", buffer " + std::to_string(capacity));
      const Split split = SplitAll(row.bytes, capacity, kMaxLineLength, WholeRoom);
      EXPECT_EQ(split.status, ReadStatus::kEnd);
      EXPECT_EQ(split.lines, row.lines);
    }
  }
}

// Reads of random sizes into buffers of random sizes, over the cases and over
// random text made of the bytes that matter (CR, LF, NUL, text), checked
// against a plain split of the whole text.
TEST(LineSplitterTest, SplitsLinesWhateverTheReadSizes) {
  std::mt19937 random(20261220);
  std::vector<SplitCase> rows = SplitCases();
  for (int n = 0; n < 200; ++n) {
    std::string bytes;
    const std::size_t size = random() % 40;
    for (std::size_t i = 0; i < size; ++i) bytes += "\r\n\0ab"[random() % 5];
    rows.push_back({"random text", bytes, PlainSplit(bytes)});
  }
  for (const SplitCase& row : rows) {
    for (int round = 0; round < 5; ++round) {
      const std::size_t capacity = 1 + random() % 12;
      SCOPED_TRACE(std::string(row.what) + " \"" + row.bytes + "\", buffer " +
                   std::to_string(capacity) + ", round " + std::to_string(round));
      const Split split = SplitAll(row.bytes, capacity, kMaxLineLength,
                                   [&](std::size_t room) { return 1 + random() % room; });
      EXPECT_EQ(split.status, ReadStatus::kEnd);
      EXPECT_EQ(split.lines, row.lines);
    }
  }
}

// Blocks give the lines one by one reading gives: lines of every length
// around the blocks the line scan takes at a time (several line ends in one
// block, none in many), reads of random size, CR LF split between reads,
// lines longer than the buffer, the last line with or without a line end.
TEST(LineSplitterTest, BlocksGiveTheSameLinesAsOneByOne) {
  std::mt19937 random(1220);
  std::vector<SplitCase> rows = SplitCases();
  for (int n = 0; n < 300; ++n) {
    std::string bytes;
    const int lines = static_cast<int>(random() % 30);
    for (int k = 0; k < lines; ++k) {
      // Mostly short lines, some around and past a block or a buffer.
      const std::size_t length = random() % 4 == 0 ? random() % 80 : random() % 6;
      for (std::size_t i = 0; i < length; ++i) bytes += "ab\r\0\x8E"[random() % 5];
      bytes += random() % 2 == 0 ? "\r\n" : "\n";
    }
    if (random() % 2 == 0) bytes += "tail";
    rows.push_back({"random lines", bytes, PlainSplit(bytes)});
  }
  for (const SplitCase& row : rows) {
    for (const bool blocks : {false, true}) {
      const std::size_t capacity = 1 + random() % 70;
      SCOPED_TRACE(std::string(row.what) + ", " + std::to_string(row.bytes.size()) +
                   " bytes, buffer " + std::to_string(capacity) + (blocks ? ", blocks" : ""));
      const Split split = SplitAll(
          row.bytes, capacity, kMaxLineLength,
          [&](std::size_t room) { return random() % 3 == 0 ? room : 1 + random() % room; }, blocks);
      EXPECT_EQ(split.status, ReadStatus::kEnd);
      EXPECT_EQ(split.lines, row.lines);
    }
  }
}

TEST(LineSplitterTest, ABlockHoldsTheLinesOfOneReadAsViews) {
  // One read of 40 bytes: the first block is every line that ends inside
  // it, viewing the buffer; the line that goes on past the read comes alone
  // in the next block, assembled, and then the lines of the next read.
  const std::string bytes =
      "a\r\nbb\ncccccccccccccccccccc\r\ndddddddd\r\ne\r"
      "\nf\n";
  LineSplitter splitter;
  ChunkedSource source(bytes, 40, WholeRoom);
  std::string_view block;
  ASSERT_EQ(splitter.NextBlockFrom(block, source), ReadStatus::kLine);
  EXPECT_EQ(block, "a\r\nbb\ncccccccccccccccccccc\r\ndddddddd\r\n");
  EXPECT_EQ(source.calls, 1) << "one read only";
  const char* buffer = block.data();
  ASSERT_EQ(splitter.NextBlockFrom(block, source), ReadStatus::kLine);
  EXPECT_EQ(block, "e\r\n") << "its CR came with the first read, its LF with the second";
  ASSERT_EQ(splitter.NextBlockFrom(block, source), ReadStatus::kLine);
  EXPECT_EQ(block, "f\n");
  EXPECT_EQ(block.data(), buffer + 1) << "a view of the second read, after its LF";
  EXPECT_EQ(splitter.NextBlockFrom(block, source), ReadStatus::kEnd);
  EXPECT_TRUE(block.empty());
}

TEST(LineSplitterTest, LinesWithinOneReadAreViewsOfTheBuffer) {
  // Nothing is copied per line: the lines of one read follow one another in
  // the read buffer, each view starting right after the previous line end.
  LineSplitter splitter;
  ChunkedSource source("first\r\nsecond\nthird", 64, WholeRoom);
  std::string_view line;
  ASSERT_EQ(splitter.NextFrom(line, source), ReadStatus::kLine);
  EXPECT_EQ(line, "first");
  const char* first = line.data();
  ASSERT_EQ(splitter.NextFrom(line, source), ReadStatus::kLine);
  EXPECT_EQ(line, "second");
  EXPECT_EQ(line.data(), first + 7);
  ASSERT_EQ(splitter.NextFrom(line, source), ReadStatus::kLine);
  EXPECT_EQ(line, "third");
}

TEST(LineSplitterTest, ALineOverTheLimitIsAReadError) {
  // The limit is 4 bytes without the line end; each case is split with
  // buffers of several sizes, so the limit is met inside one read and
  // across reads.
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // the lines before the end or the error
    bool tooLong;
  };
  const Case cases[] = {
      {"exactly the limit with LF", "abcd\nx\n", {"abcd", "x"}, false},
      {"exactly the limit with CR LF: the CR does not count", "abcd\r\nx", {"abcd", "x"}, false},
      {"exactly the limit without a line end", "a\nabcd", {"a", "abcd"}, false},
      {"one byte over with LF", "ab\nabcde\nx\n", {"ab"}, true},
      {"one byte over with CR LF", "abcde\r\n", {}, true},
      {"one byte over at the end", "ab\nabcde", {"ab"}, true},
      {"a CR kept at the end counts", "abcd\r", {}, true},
      {"a lone CR inside counts", "ab\rcd\n", {}, true},
      {"NUL bytes count", "\0\0\0\0\0"s, {}, true},
  };
  for (const Case& row : cases) {
    for (std::size_t capacity : {1, 2, 3, 5, 64}) {
      for (const bool blocks : {false, true}) {
        SCOPED_TRACE(std::string(row.what) + ", buffer " + std::to_string(capacity) +
                     (blocks ? ", blocks" : ""));
        const Split split = SplitAll(row.bytes, capacity, 4, WholeRoom, blocks);
        EXPECT_EQ(split.lines, row.lines);
        EXPECT_EQ(split.status, row.tooLong ? ReadStatus::kError : ReadStatus::kEnd);
        EXPECT_EQ(split.tooLong, row.tooLong);
      }
    }
  }
}

// A source that never ends and has no line end, like /dev/zero.
class EndlessZeros final : public PieceSource {
 public:
  explicit EndlessZeros(std::size_t capacity) : buffer_(capacity, '\0') {}
  bool NextPiece(const char*& data, std::size_t& size) override {
    data = buffer_.data();
    size = buffer_.size();
    read += size;
    return true;
  }
  std::size_t read = 0;

 private:
  std::string buffer_;
};

TEST(LineSplitterTest, AnEndlessLineStopsAfterTheLimitAndOneBuffer) {
  // The splitter gives up having read at most the limit, one byte and one
  // buffer.
  for (std::size_t capacity : {1, 7, 4096}) {
    SCOPED_TRACE("buffer " + std::to_string(capacity));
    const std::size_t limit = 10000;
    LineSplitter splitter(limit);
    EndlessZeros source(capacity);
    std::string_view line;
    EXPECT_EQ(splitter.NextFrom(line, source), ReadStatus::kError);
    EXPECT_TRUE(splitter.lineTooLong());
    EXPECT_GT(source.read, limit);
    EXPECT_LE(source.read, limit + 1 + capacity);
  }
}

// Hands out "ab\nc", then "d\ne", then fails every read.
class FailingThirdRead final : public PieceSource {
 public:
  bool NextPiece(const char*& data, std::size_t& size) override {
    if (++calls > 2) return false;
    data = calls == 1 ? "ab\nc" : "d\ne";
    size = calls == 1 ? 4 : 3;
    return true;
  }
  int calls = 0;
};

TEST(LineSplitterTest, ReadErrorStopsAfterTheCompleteLines) {
  LineSplitter splitter;
  FailingThirdRead source;
  std::string_view line;
  ASSERT_EQ(splitter.NextFrom(line, source), ReadStatus::kLine);
  EXPECT_EQ(line, "ab");
  ASSERT_EQ(splitter.NextFrom(line, source), ReadStatus::kLine);
  EXPECT_EQ(line, "cd");
  // "e" was read but its line never ended: the failed read decides.
  EXPECT_EQ(splitter.NextFrom(line, source), ReadStatus::kError);
  EXPECT_EQ(line, "");
  EXPECT_FALSE(splitter.lineTooLong());
  EXPECT_EQ(splitter.NextFrom(line, source), ReadStatus::kError);
  EXPECT_EQ(source.calls, 3) << "no more reads after the failure";
}

}  // namespace
}  // namespace vellport
