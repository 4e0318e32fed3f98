// Tests of what only the Win32 half of the file system does, on a real disk:
// a commit that another program's open handle refuses is tried again for a
// few seconds and then named as in use, other refusals are told at once, and
// the mark that keeps a live writer's closed temporary file from being taken
// for a killed run's leftover.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/live_temp_file_win32.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace fs = std::filesystem;

using fakes::ReadBytes;
using fakes::Utf8;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file held open as another program would hold it: let go by a thread of
// its own `milliseconds` after it was opened, or at the end of the scope.
class HeldFile {
 public:
  HeldFile(const fs::path& path, DWORD access, DWORD share, DWORD milliseconds = INFINITE)
      : file_(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)),
        milliseconds_(milliseconds) {
    if (file_ != INVALID_HANDLE_VALUE && milliseconds != INFINITE) {
      thread_ = CreateThread(nullptr, 0, LetGo, this, 0, nullptr);
    }
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() {
    if (thread_ != nullptr) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    } else if (file_ != INVALID_HANDLE_VALUE) {
      CloseHandle(file_);
    }
  }
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  static DWORD WINAPI LetGo(void* self) {
    auto* held = static_cast<HeldFile*>(self);
    Sleep(held->milliseconds_);
    CloseHandle(held->file_);
    return 0;
  }

  HANDLE file_;
  DWORD milliseconds_;
  HANDLE thread_ = nullptr;
};

class Win32WriterTest : public ::testing::Test {
 protected:
  // The names in the temporary folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      names.push_back(Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes "new" to the target through the real file system; the result of
  // the commit and how long it took.
  FsResult CommitNew(std::chrono::milliseconds& took) {
    std::unique_ptr<LineWriter> writer;
    const FsResult created = RealFileSystem().CreateForWrite(Utf8(target_), writer);
    EXPECT_TRUE(created.ok()) << created.message;
    if (!writer) return created;
    writer->WriteLine("new");
    const auto start = std::chrono::steady_clock::now();
    const FsResult committed = writer->Commit();
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
    return committed;
  }

  fakes::ScopedTempDir temp_;
  const fs::path root_ = temp_.path();
  const fs::path target_ = root_ / "Item.dat";
};

// How other programs hold a target: each one refuses the replace, and each
// is waited for until it lets go.
struct Holder {
  const char* what;
  DWORD access;
  DWORD share;
  bool deleted;  // deleted by its holder while held: a delete is pending
};
const Holder kHolders[] = {
    {"reading, sharing only reading (a virus scanner)", GENERIC_READ, FILE_SHARE_READ, false},
    {"reading, sharing reading and writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
     false},
    {"reading, sharing everything", GENERIC_READ, kShareAll, false},
    {"its attributes only, sharing nothing", FILE_READ_ATTRIBUTES, 0, false},
    {"deleted while held: a delete pending", GENERIC_READ | DELETE, kShareAll, true},
};

TEST_F(Win32WriterTest, AHolderThatLetsGoWithinTheWaitsIsWaitedFor) {
  for (const Holder& holder : kHolders) {
    SCOPED_TRACE(holder.what);
    ASSERT_TRUE(fakes::WriteBytes(target_, "old\r\n"));
    std::chrono::milliseconds took{};
    FsResult committed;
    {
      const HeldFile held(target_, holder.access, holder.share, 700);
      ASSERT_TRUE(held.held());
      if (holder.deleted) {
        ASSERT_TRUE(DeleteFileW(target_.c_str()));
      }
      committed = CommitNew(took);
    }
    EXPECT_TRUE(committed.ok()) << committed.message;
    EXPECT_EQ(ReadBytes(target_), "new\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"Item.dat"});
  }
}

// Still held when the waits are over (about three seconds): the commit
// fails as in use, and the old file and nothing else is there.
TEST_F(Win32WriterTest, AHolderPastTheWaitsIsNamedInUse) {
  for (const Holder& holder : {kHolders[0], kHolders[4]}) {
    SCOPED_TRACE(holder.what);
    ASSERT_TRUE(fakes::WriteBytes(target_, "old\r\n"));
    std::chrono::milliseconds took{};
    FsResult committed;
    {
      const HeldFile held(target_, holder.access, holder.share);
      ASSERT_TRUE(held.held());
      if (holder.deleted) {
        ASSERT_TRUE(DeleteFileW(target_.c_str()));
      }
      committed = CommitNew(took);
      if (!holder.deleted) {
        EXPECT_EQ(ReadBytes(target_), "old\r\n");
      }
    }
    EXPECT_EQ(committed.status, FsStatus::kOther);
    EXPECT_EQ(committed.kind, FsErrorKind::kInUse) << committed.message;
    EXPECT_NE(committed.systemCode, 0u);
    EXPECT_GE(took.count(), 3000) << "50 + 100 + ... + 1600 ms of waits";
    EXPECT_LT(took.count(), 10000);
    // A delete pending removes the old file once its holder lets go.
    const std::vector<std::string> left =
        holder.deleted ? std::vector<std::string>{} : std::vector<std::string>{"Item.dat"};
    EXPECT_EQ(Names(), left);
  }
}

// What no other program's handle causes is told at once, without waits: a
// folder in the target's place, a read-only target.
TEST_F(Win32WriterTest, OtherRefusalsAreToldAtOnce) {
  struct Case {
    const char* what;
    bool folder;  // else a read-only file
    FsErrorKind kind;
  } cases[] = {
      {"a folder in the way", true, FsErrorKind::kAccessDenied},
      {"a read-only file", false, FsErrorKind::kReadOnlyFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder) {
      ASSERT_TRUE(fs::create_directory(target_));
    } else {
      ASSERT_TRUE(fakes::WriteBytes(target_, "old\r\n"));
      ASSERT_TRUE(SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    std::chrono::milliseconds took{};
    const FsResult committed = CommitNew(took);
    EXPECT_EQ(committed.status, FsStatus::kOther);
    EXPECT_EQ(committed.kind, c.kind) << committed.message;
    EXPECT_LT(took.count(), 1000);
    EXPECT_EQ(Names(), std::vector<std::string>{"Item.dat"});
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(target_));
      fs::remove(target_);
    } else {
      EXPECT_EQ(ReadBytes(target_), "old\r\n");
      SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
      fs::remove(target_);
    }
  }
}

// A temporary file is a leftover, and removed, only when no writer holds it
// open and none has marked it as live.
TEST_F(Win32WriterTest, OnlyATemporaryFileNeitherHeldNorMarkedIsALeftover) {
  const fs::path path = root_ / "~vp0123abcd.tmp";
  const fs::path other = root_ / "~vp89abcdef.tmp";
  // Opened as a writer opens its temporary file.
  const auto open = [](const fs::path& file) {
    return CreateFileW(file.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  enum class State {
    kLeft,           // nobody holds or marks it: a killed run's
    kOpen,           // its writer still writes it
    kMarked,         // closed by its writer, marked live
    kMarkReleased,   // marked, and the mark let go
    kMarkedAsOther,  // marked through another spelling of its name
    kOtherMarked,    // another file is marked, not this one
    kMarkedRenamed,  // marked, then given this name
  };
  struct Case {
    const char* what;
    State state;
    bool removed;
  } cases[] = {
      {"neither held nor marked", State::kLeft, true},
      {"held open by its writer, sharing nothing", State::kOpen, false},
      {"closed, with its mark", State::kMarked, false},
      {"its mark let go", State::kMarkReleased, true},
      {"marked through its name in upper case", State::kMarkedAsOther, false},
      {"only another file marked", State::kOtherMarked, true},
      {"marked under another name and renamed since", State::kMarkedRenamed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fakes::WriteBytes(c.state == State::kMarkedRenamed ? other : path, "left\r\n"));
    if (c.state == State::kOtherMarked) {
      ASSERT_TRUE(fakes::WriteBytes(other, "other\r\n"));
    }
    win32::LiveTempFileMark mark;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (c.state == State::kOpen) file = open(path);
    if (c.state != State::kLeft && c.state != State::kOpen) {
      fs::path marked = path;
      if (c.state == State::kMarkedAsOther) marked = root_ / "~VP0123ABCD.TMP";
      if (c.state == State::kOtherMarked || c.state == State::kMarkedRenamed) marked = other;
      const HANDLE writing = open(marked);
      ASSERT_NE(writing, INVALID_HANDLE_VALUE);
      EXPECT_TRUE(mark.Make(writing));
      CloseHandle(writing);
      if (c.state == State::kMarkReleased) mark.Release();
      if (c.state == State::kMarkedRenamed) {
        ASSERT_TRUE(MoveFileW(other.c_str(), path.c_str()));
      }
    }
    EXPECT_EQ(win32::RemoveIfLeftover(path), c.removed);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(fs::exists(path), !c.removed);
    mark.Release();
    fs::remove(path);
    fs::remove(other);
  }
}

}  // namespace
}  // namespace vellport
