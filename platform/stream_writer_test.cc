// Tests of the standard-output writer on a scripted stream: the bytes arrive
// as given, in writes of kIoBufferSize bytes, and the first failure is kept.
#include "platform/stream_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/io_buffer.h"

namespace vellport {
namespace {

constexpr std::size_t kFull = kIoBufferSize;

// A stream that keeps what it is given, logging each write by its size
// ("write 262144") with the bytes kept in `written`, and fails the write
// numbered `failOn` (0: none).
class ScriptedStream final : public StreamWriter {
 public:
  ScriptedStream(std::vector<std::string>& writes, std::string& written, int failOn)
      : writes_(writes), written_(written), failOn_(failOn) {}

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    writes_.push_back("write " + std::to_string(size));
    written_.append(data, size);
    if (static_cast<int>(writes_.size()) != failOn_) return FsResult::Ok();
    writes_.back() += " (fails)";
    return FsResult{FsStatus::kOther, "closed pipe"};
  }

  std::vector<std::string>& writes_;
  std::string& written_;
  int failOn_;
};

TEST(StreamWriterTest, WritesTheBytesAsGivenAndKeepsTheFirstFailure) {
  // Every case writes the same: "ab" + CR LF, then two buffers' worth in one
  // piece (what does not fit, more than a buffer, goes straight through),
  // then "z" + CR LF, left in the buffer until Commit.
  std::string piece(2 * kFull, '\0');
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('0' + i % 43);
  const std::string all = "ab\r\n" + piece + "z\r\n";
  const std::string first = "write " + std::to_string(kFull);
  const std::string straight = "write " + std::to_string(kFull + 4);
  struct Case {
    const char* what;
    int failOn;
    std::string status;  // the message Commit returns; "" for success
    std::vector<std::string> writes;
  } cases[] = {
      {"everything works", 0, "", {first, straight, "write 3"}},
      // Nothing is written after a failure, the last buffer neither.
      {"the first write fails", 1, "closed pipe", {first + " (fails)"}},
      {"the piece written straight fails", 2, "closed pipe", {first, straight + " (fails)"}},
      {"the last write fails, at Commit", 3, "closed pipe", {first, straight, "write 3 (fails)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> writes;
    std::string written;
    ScriptedStream stream(writes, written, c.failOn);
    stream.WriteLine("ab");
    stream.WriteBytes(piece);
    stream.WriteLine("z");
    EXPECT_EQ(stream.Commit().message, c.status);
    EXPECT_EQ(stream.Commit().message, c.status) << "a second Commit tells the same";
    stream.WriteLine("after");  // nothing more once committed
    EXPECT_EQ(stream.Commit().message, c.status);
    EXPECT_EQ(writes, c.writes);
    // The writes, the failing one too, hold the bytes in order.
    EXPECT_TRUE(written == all.substr(0, written.size())) << "the bytes arrive as given";
  }
}

}  // namespace
}  // namespace vellport
