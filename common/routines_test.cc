// Tests of key matching, path roots and folder creation, on the in-memory
// file system (Windows paths) and on the real disk.
#include "common/routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/fake_file_system.h"
#include "tests/scoped_temp_dir.h"

namespace vellport {
namespace {

using testing::FakeFileSystem;
using testing::FakeOp;

TEST(MatchKeyTest, CutsTheKeyOnlyWhenTheLineBeginsWithIt) {
  struct Case {
    const char* line;
    const char* key;
    bool matches;
    const char* after;
  } cases[] = {
      {"name=Daily news", "name=", true, "Daily news"},
      {"name=", "name=", true, ""},          // nothing after the key
      {"Name=x", "name=", false, "Name=x"},  // case-sensitive
      {"url=x", "URL=", false, "url=x"},
      {" name=x", "name=", false, " name=x"},  // no trimming
      {"nam", "name=", false, "nam"},          // shorter than the key
      {"", "name=", false, ""},
      {"name=a=b", "name=", true, "a=b"},  // only the first key is cut
      {"name=\ttab", "name=", true, "\ttab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    EXPECT_EQ(MatchKey(line, c.key), c.matches);
    EXPECT_EQ(line, c.after);
  }
}

TEST(RootLengthTest, KnowsDrivesSharesAndPosixRoots) {
  struct Case {
    const char* path;
    char sep;
    std::size_t root;
  } cases[] = {
      {"C:\\", '\\', 3},
      {"D:\\Out\\webauto", '\\', 3},
      {"c:\\x", '\\', 3},
      {"C:", '\\', 0},  // drive-relative
      {"C:Out", '\\', 0},
      {"\\Out", '\\', 0},  // root of the current drive
      {"Out\\x", '\\', 0},
      {"", '\\', 0},
      {"1:\\x", '\\', 0},
      {"\\\\srv\\share\\dir", '\\', 12},
      {"\\\\srv\\share", '\\', 11},  // the share itself
      {"\\\\srv\\share\\", '\\', 12},
      {"\\\\srv", '\\', 0},  // a server is not a folder
      {"\\\\srv\\", '\\', 0},
      {"\\\\\\share", '\\', 0},  // empty server name
      {"/", '/', 1},
      {"/tmp/out", '/', 1},
      {"tmp/out", '/', 0},
      {"C:\\x", '/', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RootLength(c.path, c.sep), c.root);
  }
}

class MakeFolderPathTest : public ::testing::Test {
 protected:
  MakeFolderPathTest() {
    fs.AddRoot("D:\\");
    fs.AddFolder("D:\\Out");
  }
  // The "make" entries of the log, in order.
  std::vector<std::string> Made() const {
    std::vector<std::string> made;
    for (const std::string& entry : fs.log) {
      if (entry.rfind("make ", 0) == 0) made.push_back(entry.substr(5));
    }
    return made;
  }
  FakeFileSystem fs;
};

TEST_F(MakeFolderPathTest, CreatesTheMissingLevelsOutermostFirst) {
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto\\01-News\\02-Sport").ok());
  EXPECT_EQ(Made(), (std::vector<std::string>{"D:\\Out\\webauto", "D:\\Out\\webauto\\01-News",
                                              "D:\\Out\\webauto\\01-News\\02-Sport"}));
  EXPECT_EQ(fs.cwd(), "D:\\Out\\webauto\\01-News\\02-Sport");
  // Every level is entered from the root inwards.
  EXPECT_EQ(fs.log.front(), "enter D:\\");
}

TEST_F(MakeFolderPathTest, ASecondCallCreatesNothing) {
  ASSERT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto").ok());
  fs.log.clear();
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto").ok());
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(fs.cwd(), "D:\\Out\\webauto");
}

TEST_F(MakeFolderPathTest, TrailingOrDoubledSeparatorsMakeTheSameFolders) {
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto\\").ok());
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\\\a\\\\b").ok());
  EXPECT_EQ(Made(),
            (std::vector<std::string>{"D:\\Out\\webauto", "D:\\Out\\\\a", "D:\\Out\\\\a\\\\b"}));
  EXPECT_TRUE(fs.HasFolder("D:\\Out\\webauto"));
}

TEST_F(MakeFolderPathTest, StopsAtTheFirstFailureOtherThanNotFound) {
  fs.FailOn(FakeOp::kEnter, "D:\\Out", testing::Failed("access denied"));
  std::string level;
  const FsResult result = MakeFolderPath(fs, "D:\\Out\\webauto\\01-x", &level);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message, "access denied");
  EXPECT_EQ(level, "D:\\Out\\");
  EXPECT_TRUE(Made().empty());
}

TEST_F(MakeFolderPathTest, AFailedCreateStopsTheWalk) {
  fs.FailOn(FakeOp::kMake, "D:\\Out\\webauto", testing::Failed("disk full"));
  std::string level;
  const FsResult result = MakeFolderPath(fs, "D:\\Out\\webauto\\01-x", &level);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(level, "D:\\Out\\webauto");
  EXPECT_EQ(Made(), std::vector<std::string>{"D:\\Out\\webauto"});
  EXPECT_FALSE(fs.HasFolder("D:\\Out\\webauto\\01-x"));
}

TEST_F(MakeFolderPathTest, AFileInTheWayIsLeftAloneAndReported) {
  fs.AddFile("D:\\Out\\webauto", "not a folder");
  EXPECT_FALSE(MakeFolderPath(fs, "D:\\Out\\webauto\\01-x").ok());
  EXPECT_EQ(fs.Content("D:\\Out\\webauto"), "not a folder");
  EXPECT_TRUE(Made().empty());
}

TEST_F(MakeFolderPathTest, TheRootIsEnteredButNeverCreated) {
  std::string level;
  EXPECT_FALSE(MakeFolderPath(fs, "Q:\\Out", &level).ok());  // no such drive
  EXPECT_EQ(level, "Q:\\");
  EXPECT_TRUE(Made().empty());

  fs.AddRoot("\\\\srv\\share\\");
  fs.log.clear();
  EXPECT_TRUE(MakeFolderPath(fs, "\\\\srv\\share\\out\\webauto").ok());
  EXPECT_EQ(fs.log.front(), "enter \\\\srv\\share\\");
  EXPECT_EQ(Made(),
            (std::vector<std::string>{"\\\\srv\\share\\out", "\\\\srv\\share\\out\\webauto"}));

  fs.log.clear();
  EXPECT_FALSE(MakeFolderPath(fs, "\\\\srv\\other\\out").ok());  // a missing share
  EXPECT_TRUE(Made().empty());
}

TEST_F(MakeFolderPathTest, RefusesRelativeAndOverlongPaths) {
  struct Case {
    std::string path;
    const char* what;
  } cases[] = {
      {"", "empty"},
      {"Out\\webauto", "relative"},
      {"\\Out", "no drive"},
      {"D:\\" + std::string(kMaxFolderPath, 'a'), "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(MakeFolderPath(fs, c.path).ok());
  }
  EXPECT_TRUE(fs.log.empty());
}

TEST(MakeFolderPathDiskTest, CreatesNestedJapaneseFoldersOnTheRealDisk) {
  testing::ScopedTempDir temp;
  FileSystem& fs = RealFileSystem();
  const char sep = fs.Separator();
  const std::string deep = temp.Folder() + "出力" + sep + "表示" + sep + "ソフト";
  ASSERT_TRUE(MakeFolderPath(fs, deep).ok());
  EXPECT_TRUE(std::filesystem::is_directory(testing::FromUtf8(deep)));
  EXPECT_EQ(std::filesystem::current_path(), testing::FromUtf8(deep));
  EXPECT_TRUE(MakeFolderPath(fs, deep).ok());  // everything there already
}

TEST(MakeFolderPathDiskTest, AFileInTheWayFailsWithoutLooping) {
  testing::ScopedTempDir temp;
  FileSystem& fs = RealFileSystem();
  std::ofstream(temp.path() / "file") << "x";
  std::string level;
  const FsResult result =
      MakeFolderPath(fs, temp.Folder() + "file" + fs.Separator() + "sub", &level);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(level, temp.Folder() + "file" + fs.Separator());  // entering the file failed
  EXPECT_TRUE(std::filesystem::is_regular_file(temp.path() / "file"));
}

}  // namespace
}  // namespace vellport
