// Tests of the temporary-file writer on scripted operating system calls:
// its success and failure paths, and the names of its temporary files.
#include "platform/temp_file_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/io_buffer.h"

namespace vellport {
namespace {

constexpr std::size_t kFull = kIoBufferSize;

// A temporary-file writer whose operating system calls log themselves and
// fail on a chosen call ("write 2": the second write; "close"; "move"). A
// write is logged by its size ("write 262144"), its bytes kept in `written`.
class ScriptedWriter final : public TempFileWriter {
 public:
  ScriptedWriter(std::vector<std::string>& log, std::string& written, std::string failOn)
      : log_(log), written_(written), failOn_(std::move(failOn)) {}
  ~ScriptedWriter() override { Abandon(); }

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    ++writes_;
    written_.append(data, size);
    return Call("write " + std::to_string(writes_), "write " + std::to_string(size));
  }
  FsResult CloseFile() override {
    if (closed_) return FsResult::Ok();
    closed_ = true;
    return Call("close", "close");
  }
  FsResult MoveOverTarget() override { return Call("move", "move"); }
  void RemoveTemporary() override { log_.push_back("remove"); }
  void RemoveLeftovers() override { log_.push_back("leftovers"); }

  FsResult Call(const std::string& name, const std::string& entry) {
    log_.push_back(entry);
    if (name != failOn_) return FsResult::Ok();
    log_.back() += " (fails)";
    return FsResult{FsStatus::kOther, "scripted " + name};
  }

  std::vector<std::string>& log_;
  std::string& written_;
  std::string failOn_;
  int writes_ = 0;
  bool closed_ = false;
};

// The log entry of a write of `size` bytes.
std::string Write(std::size_t size) { return "write " + std::to_string(size); }

TEST(TempFileWriterTest, CallsAndFailures) {
  // Every case writes the same: three lines of a buffer less one byte each
  // (the buffer fills in each of them), an empty line and a short piece. The
  // bytes reach the file in four writes, the last one at Commit.
  const std::string line1(kFull - 1, '1');
  const std::string line2(kFull - 1, '2');
  const std::string line3(kFull - 1, '3');
  const std::string all = line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n" + "line4\r\n";
  const std::string full = Write(kFull);
  struct Case {
    const char* what;
    std::string failOn;
    int commits;         // 0: the writer is destroyed without Commit
    std::string status;  // the message of what Commit returns; "" for success
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"everything works", "", 1, "", {full, full, full, Write(10), "close", "move", "leftovers"}},
      {"a write fails on the second flush: nothing is written after it, nothing moved",
       "write 2",
       1,
       "scripted write 2",
       {full, full + " (fails)", "close", "remove"}},
      {"the close fails: nothing moved",
       "close",
       1,
       "scripted close",
       {full, full, full, Write(10), "close (fails)", "remove"}},
      {"the move fails: the temporary file goes",
       "move",
       1,
       "scripted move",
       {full, full, full, Write(10), "close", "move (fails)", "remove"}},
      {"destroyed without Commit: closed and removed, nothing flushed or moved",
       "",
       0,
       "",
       {full, full, full, "close", "remove"}},
      {"Commit twice: the second does nothing and says the same",
       "",
       2,
       "",
       {full, full, full, Write(10), "close", "move", "leftovers"}},
      {"Commit twice after a failure: the same failure, removed once",
       "move",
       2,
       "scripted move",
       {full, full, full, Write(10), "close", "move (fails)", "remove"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> log;
    std::string written;
    {
      ScriptedWriter writer(log, written, row.failOn);
      writer.WriteLine(line1);
      writer.WriteLine(line2);
      writer.WriteBytes(line3);
      writer.WriteLine("");
      writer.WriteBytes("line4\r\n");
      for (int i = 0; i < row.commits; ++i) {
        SCOPED_TRACE("commit " + std::to_string(i + 1));
        const FsResult result = writer.Commit();
        EXPECT_EQ(result.ok(), row.status.empty());
        EXPECT_EQ(result.status, row.status.empty() ? FsStatus::kOk : FsStatus::kOther);
        EXPECT_EQ(result.message, row.status);
      }
      // Whatever comes after Commit is not written.
      if (row.commits > 0) writer.WriteLine(std::string(20, 'z'));
    }
    EXPECT_EQ(log, row.log);
    // The writes, the failing one too, hold the bytes in order.
    EXPECT_TRUE(written == all.substr(0, written.size())) << "the bytes arrive as given";
  }
}

TEST(TempFileWriterTest, FieldsGoInOnePieceOrSpillLikeThePieces) {
  // With 8 bytes of room left: the first line fits whole, the second not in
  // the room left, the third (a field of a buffer and more) not even in an
  // empty buffer, the last is only the between byte and CR LF (its fields
  // empty views with no data at all); the bytes reach the file in order
  // either way. After a failure or Commit nothing more is written.
  const std::string start(kFull - 8, 's');
  const std::string big(kFull + 2, 'b');
  const std::string all = start + "a\tb\r\n" + "cd\te\r\n" + big + ":xy\r\n" + ":\r\n";
  struct Case {
    const char* what;
    std::string failOn;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      // The third line's field fills the second write and its last 5 bytes
      // go into the buffer, with the rest, for the write at Commit.
      {"everything works",
       "",
       {Write(kFull), Write(kFull), Write(13), "close", "move", "leftovers"}},
      {"the first write fails", "write 1", {Write(kFull) + " (fails)", "close", "remove"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> log;
    std::string written;
    ScriptedWriter writer(log, written, row.failOn);
    writer.WriteBytes(start);
    writer.WriteFields("a", '\t', "b");
    writer.WriteFields("cd", '\t', "e");
    writer.WriteFields(big, ':', "xy");
    writer.WriteFields({}, ':', {});  // views without data
    writer.Commit();
    writer.WriteFields("z", '\t', "z");
    EXPECT_EQ(log, row.log);
    EXPECT_TRUE(written == all.substr(0, written.size())) << "the bytes arrive as given";
  }
}

TEST(TempFileNameTest, ShapeOfTheNames) {
  EXPECT_EQ(TempFileName(0x0123abcdu), "~vp0123abcd.tmp");
  EXPECT_EQ(TempFileName(0u), "~vp00000000.tmp");
  EXPECT_EQ(TempFileName(0xFFFFFFFFu), "~vpffffffff.tmp");
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {"~vp0123abcd.tmp", true},
      {"~vp89ABCDEF.tmp", true},  // Windows names ignore case; the
                                  // digits may too
      {"~vp123.tmp", false},      // too few digits
      {"~vp0123abcde.tmp", false},
      {"x~vp0123abcd.tmp", false},
      {"~vp0123abcd.tmp.bak", false},
      {"~vp0123abcg.tmp", false},
      {"~vp0123abcd.TMP", false},
      {"~VP0123abcd.tmp", false},
      {"vp0123abcd.tmp", false},
      {"~vp0123abc .tmp", false},
      {"", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsTempFileName(row.name), row.temporary);
  }
  EXPECT_TRUE(IsTempFileName(TempFileName(MixTempValue(12345))));
}

}  // namespace
}  // namespace vellport
