// The POSIX interrupt's hold on the writers' temporary files: each writer of
// the real file system holds its file while it is open and gives the hold
// back however it ends, so that every writer of a long run is held (an
// interrupt removes the files of those it holds, and only those).
#include "platform/interrupt_posix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

// How many holds are free now, found by taking all of them and giving them
// back.
int FreeHolds() {
  static const char kPath[] = "unused";
  std::vector<int> taken;
  for (int slot; (slot = posix::HoldTemporary(kPath)) >= 0;) taken.push_back(slot);
  for (const int slot : taken) posix::ReleaseTemporary(slot);
  return static_cast<int>(taken.size());
}

TEST(InterruptPosixTest, EveryWriterGivesItsHoldBackHoweverItEnds) {
  const fakes::ScopedTempDir temp;
  const std::string folder = temp.Folder();
  std::filesystem::create_directory(temp.path() / "a folder");
  FileSystem& fs = RealFileSystem();
  const int free = FreeHolds();
  ASSERT_GT(free, 0);
  struct Case {
    const char* what;
    std::string target;
    std::function<void(LineWriter&)> end;
  } cases[] = {
      {"committed", folder + "Item.dat", [](LineWriter& w) { EXPECT_TRUE(w.Commit().ok()); }},
      {"dropped uncommitted", folder + "Item.dat", [](LineWriter&) {}},
      // The move over a folder fails, and the temporary file is removed.
      {"a commit that fails", folder + "a folder",
       [](LineWriter& w) { EXPECT_FALSE(w.Commit().ok()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // More writers, one after another, than there are holds.
    for (int i = 0; i <= free; ++i) {
      std::unique_ptr<LineWriter> writer;
      ASSERT_TRUE(fs.CreateForWrite(c.target, writer).ok());
      writer->WriteLine("line");
      EXPECT_EQ(FreeHolds(), free - 1) << "writer " << i << " is not held";
      c.end(*writer);
      writer.reset();
      EXPECT_EQ(FreeHolds(), free) << "writer " << i << " kept its hold";
    }
  }
}

}  // namespace
}  // namespace vellport
