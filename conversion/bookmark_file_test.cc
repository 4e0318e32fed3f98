// Tests of the bookmark-file rule: the bookmarks its lines hold, read through
// a line splitter whose every read overwrites the lines read before.
#include "conversion/bookmark_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/line_splitter.h"
#include "tests/fake_file_system.h"

namespace vellport {
namespace {

using fakes::Failed;

// A reader over `bytes` through a LineSplitter whose reads go into one
// buffer of `capacity` bytes, at most `chunk` bytes each, giving lines in
// blocks as the real readers do: every read overwrites the buffer the
// earlier lines viewed. With `failAtEnd` the read that would find the end
// fails instead.
class SplittingReader : public LineReader {
 public:
  SplittingReader(std::string bytes, std::size_t capacity, std::size_t chunk,
                  bool failAtEnd = false)
      : source_(std::move(bytes), capacity, chunk, failAtEnd) {}
  ReadStatus ReadLine(std::string_view& line) override { return splitter_.NextFrom(line, source_); }
  ReadStatus ReadBlock(std::string_view& block) override {
    return splitter_.NextBlockFrom(block, source_);
  }
  const FsResult& error() const override { return source_.error; }

 private:
  class Source final : public PieceSource {
   public:
    Source(std::string bytes, std::size_t capacity, std::size_t chunk, bool failAtEnd)
        : bytes_(std::move(bytes)), buffer_(capacity, '\0'), chunk_(chunk), failAtEnd_(failAtEnd) {}
    bool NextPiece(const char*& data, std::size_t& size) override {
      if (failAtEnd_ && pos_ == bytes_.size()) {
        error = Failed("gone");
        return false;
      }
      size = std::min({buffer_.size(), chunk_, bytes_.size() - pos_});
      std::copy_n(bytes_.data() + pos_, size, buffer_.data());
      pos_ += size;
      data = buffer_.data();
      return true;
    }

    FsResult error;

   private:
    std::string bytes_;
    std::string buffer_;
    std::size_t chunk_;
    bool failAtEnd_;
    std::size_t pos_ = 0;
  };

  Source source_;
  LineSplitter splitter_;
};

TEST(ForEachBookmarkTest, EmitsEachBookmarkWithAnAddressInFileOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool failAtEnd;
    std::vector<std::string> emitted;  // "title|address"
    ReadStatus status;
  } cases[] = {
      {"title and address kept past later reads",
       {"name=A", "memo=x", "URL=a", "junk", "name=B", "URL=b1", "URL=b2", "other"},
       false,
       {"A|a", "B|b2"},
       ReadStatus::kEnd},
      {"empty title at the start", {"URL=u", "name=T"}, false, {"|u"}, ReadStatus::kEnd},
      {"no address, empty address",
       {"name=A", "name=B", "URL=", "name=C"},
       false,
       {},
       ReadStatus::kEnd},
      {"a read error drops the pending bookmark",
       {"name=A", "URL=a", "name=B", "URL=b"},
       true,
       {"A|a"},
       ReadStatus::kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (const std::string& line : c.lines) bytes += line + "\r\n";
    // Reads of three bytes: every line spans reads, each overwriting the last.
    SplittingReader reader(bytes, 3, 3, c.failAtEnd);
    std::vector<std::string> emitted;
    const ReadStatus status =
        ForEachBookmark(reader, [&](std::string_view title, std::string_view address) {
          emitted.push_back(std::string(title) + "|" + std::string(address));
        });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(emitted, c.emitted);
  }
}

TEST(ForEachBookmarkTest, TitlesAndAddressesOutliveTheReadsOfTheirLines) {
  // Read in blocks through buffers of every size from 1 byte: keys split
  // between reads, a title read several buffers before its address, a
  // bookmark still open at the end of a block, lines longer than the buffer.
  const std::string bytes =
      "name=Title one\r\nURL=http://a.example/\r\ndate=2004/01/01\r\n"
      "name=T2\r\nmemo=a long memo line of many bytes, longer than most buffers\r\n"
      "URL=u2\r\nURL=u3\r\nname=\r\nURL=u4\nname=no address\r\nnam=x\r\nURL\r\n"
      "name=Last\r\nURL=last";
  const std::vector<std::string> expected = {"Title one|http://a.example/", "T2|u3", "|u4",
                                             "Last|last"};
  for (std::size_t capacity = 1; capacity <= 64; ++capacity) {
    for (std::size_t chunk : {capacity, std::size_t{3}}) {
      SCOPED_TRACE("buffer " + std::to_string(capacity) + ", reads of " + std::to_string(chunk));
      SplittingReader reader(bytes, capacity, chunk);
      std::vector<std::string> emitted;
      const ReadStatus status =
          ForEachBookmark(reader, [&](std::string_view title, std::string_view address) {
            emitted.push_back(std::string(title) + "|" + std::string(address));
          });
      EXPECT_EQ(status, ReadStatus::kEnd);
      EXPECT_EQ(emitted, expected);
    }
  }
}

}  // namespace
}  // namespace vellport
