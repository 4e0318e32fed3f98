// Tests of the temporary-file writer on scripted operating system calls:
// its success and failure paths, and the names of its temporary files.
#include "platform/temp_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellport {
namespace {

// A temporary-file writer whose operating system calls log themselves and
// fail on a chosen call ("write 2": the second write; "close"; "move").
class ScriptedWriter final : public TempFileWriter {
 public:
  ScriptedWriter(std::vector<std::string>& log, std::string failOn, std::size_t capacity)
      : TempFileWriter(nullptr, capacity), log_(log), failOn_(std::move(failOn)) {}
  ~ScriptedWriter() override { Abandon(); }

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    ++writes_;
    return Call("write " + std::to_string(writes_), "write " + std::string(data, size));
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
  std::string failOn_;
  int writes_ = 0;
  bool closed_ = false;
};

TEST(TempFileWriterTest, CallsAndFailures) {
  // Every case writes the same lines with an 8-byte buffer, so the bytes
  // reach the file in four writes, the last one at Commit.
  struct Case {
    const char* what;
    std::string failOn;
    int commits;         // 0: the writer is destroyed without Commit
    std::string status;  // the message of what Commit returns; "" for success
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"everything works",
       "",
       1,
       "",
       {"write line1\r\nl", "write ine2\r\nli", "write ne3\r\nlin", "write e4\r\n", "close", "move",
        "leftovers"}},
      {"a write fails on the second flush: nothing is written after it, nothing moved",
       "write 2",
       1,
       "scripted write 2",
       {"write line1\r\nl", "write ine2\r\nli (fails)", "close", "remove"}},
      {"the close fails: nothing moved",
       "close",
       1,
       "scripted close",
       {"write line1\r\nl", "write ine2\r\nli", "write ne3\r\nlin", "write e4\r\n", "close (fails)",
        "remove"}},
      {"the move fails: the temporary file goes",
       "move",
       1,
       "scripted move",
       {"write line1\r\nl", "write ine2\r\nli", "write ne3\r\nlin", "write e4\r\n", "close",
        "move (fails)", "remove"}},
      {"destroyed without Commit: closed and removed, nothing flushed or moved",
       "",
       0,
       "",
       {"write line1\r\nl", "write ine2\r\nli", "write ne3\r\nlin", "close", "remove"}},
      {"Commit twice: the second does nothing and says the same",
       "",
       2,
       "",
       {"write line1\r\nl", "write ine2\r\nli", "write ne3\r\nlin", "write e4\r\n", "close", "move",
        "leftovers"}},
      {"Commit twice after a failure: the same failure, removed once",
       "move",
       2,
       "scripted move",
       {"write line1\r\nl", "write ine2\r\nli", "write ne3\r\nlin", "write e4\r\n", "close",
        "move (fails)", "remove"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> log;
    {
      ScriptedWriter writer(log, row.failOn, 8);
      writer.WriteLine("line1");
      writer.WriteLine("line2");
      writer.WriteBytes("line3");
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
  }
}

TEST(TempFileWriterTest, FieldsGoInOnePieceOrSpillLikeThePieces) {
  // An 8-byte buffer: the first line fits whole, the second not in the room
  // left, the third not even in an empty buffer, the last is only the
  // between byte and CR LF (its fields empty views with no data at all);
  // the bytes reach the file in order either way. After a failure or Commit
  // nothing more is written.
  struct Case {
    const char* what;
    std::string failOn;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"everything works",
       "",
       {"write a\tb\r\ncd\t", "write e\r\n01234", "write 56789:xy", "write \r\n:\r\n", "close",
        "move", "leftovers"}},
      {"the first write fails", "write 1", {"write a\tb\r\ncd\t (fails)", "close", "remove"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> log;
    ScriptedWriter writer(log, row.failOn, 8);
    writer.WriteFields("a", '\t', "b");
    writer.WriteFields("cd", '\t', "e");
    writer.WriteFields("0123456789", ':', "xy");
    writer.WriteFields({}, ':', {});  // views without data
    writer.Commit();
    writer.WriteFields("z", '\t', "z");
    EXPECT_EQ(log, row.log);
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
