// Tests of the standard-output writer on a scripted stream: the bytes arrive
// as given, in buffer-sized writes, and the first failure is kept.
#include "platform/stream_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellport {
namespace {

// A stream that keeps what it is given, one entry per write, and fails the
// write numbered `failOn` (0: none).
class ScriptedStream final : public StreamWriter {
 public:
  ScriptedStream(std::vector<std::string>& writes, int failOn, std::size_t capacity)
      : StreamWriter(capacity), writes_(writes), failOn_(failOn) {}

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    writes_.emplace_back(data, size);
    if (static_cast<int>(writes_.size()) != failOn_) return FsResult::Ok();
    writes_.back() += " (fails)";
    return FsResult{FsStatus::kOther, "closed pipe"};
  }

  std::vector<std::string>& writes_;
  int failOn_;
};

TEST(StreamWriterTest, WritesTheBytesAsGivenAndKeepsTheFirstFailure) {
  // Every case writes the same with a buffer of 8 bytes: "ab" + CR LF, then
  // 18 bytes in one piece (what does not fit goes straight through), then
  // "z" + CR LF, left in the buffer until Commit.
  struct Case {
    const char* what;
    int failOn;
    std::string status;  // the message Commit returns; "" for success
    std::vector<std::string> writes;
  } cases[] = {
      {"everything works", 0, "", {"ab\r\n0123", "456789ABCDEFGH", "z\r\n"}},
      // Nothing is written after a failure, the last buffer neither.
      {"the first write fails", 1, "closed pipe", {"ab\r\n0123 (fails)"}},
      {"the piece written straight fails",
       2,
       "closed pipe",
       {"ab\r\n0123", "456789ABCDEFGH (fails)"}},
      {"the last write fails, at Commit",
       3,
       "closed pipe",
       {"ab\r\n0123", "456789ABCDEFGH", "z\r\n (fails)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> writes;
    ScriptedStream stream(writes, c.failOn, 8);
    stream.WriteLine("ab");
    stream.WriteBytes("0123456789ABCDEFGH");
    stream.WriteLine("z");
    EXPECT_EQ(stream.Commit().message, c.status);
    EXPECT_EQ(stream.Commit().message, c.status) << "a second Commit tells the same";
    stream.WriteLine("after");  // nothing more once committed
    EXPECT_EQ(stream.Commit().message, c.status);
    EXPECT_EQ(writes, c.writes);
  }
}

}  // namespace
}  // namespace vellport
