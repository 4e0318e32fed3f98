// Tests of key matching and folder creation, on the in-memory file system
// (Windows paths) and on the real disk.
#include "common/routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "tests/fake_file_system.h"
#include "tests/folder_walk.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Failed;
using fakes::FakeFileSystem;
using fakes::FakeOp;
using fakes::FromUtf8;
using fakes::MakeFolderPathFullWalk;

// The walk under test and the reference walk, each with its name.
using Walk = FsResult (*)(FileSystem&, const std::string&, std::string*);
const std::pair<Walk, const char*> kWalks[] = {
    {[](FileSystem& fs, const std::string& path, std::string* level) {
       // Default arguments are not part of a function's type, so MakeFolderPath with its fourth
       // parameter `levelsMade` does not fit the three-parameter Walk. The lambda leaves that
       // parameter at its default, and as it captures nothing it converts to a plain function
       // pointer.
       return MakeFolderPath(fs, path, level);
     },
     "MakeFolderPath"},
    {MakeFolderPathFullWalk, "MakeFolderPathFullWalk"},
};

// The "make" entries of a fake's log, in order.
std::vector<std::string> MadeIn(const FakeFileSystem& fs) {
  std::vector<std::string> made;
  for (const std::string& entry : fs.log) {
    // `rfind` with position 0 tests the start of the entry alone, so a path that contains "make "
    // further on does not count; `substr(5)` then drops those five characters. A creation is
    // logged when it is tried, so the result holds failed attempts as well as folders really made.
    if (entry.rfind("make ", 0) == 0) made.push_back(entry.substr(5));
  }
  return made;
}

TEST(MatchKeyTest, CutsTheKeyOnlyWhenTheLineBeginsWithIt) {
  struct Case {
    const char* line;
    const char* key;
    bool matches;
    // The text expected afterwards: what follows the key on a match, the whole line otherwise. It
    // therefore also checks that a refused line is left untouched.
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

    // The second half runs the string_view overload, which moves the view and leaves the text
    // alone. `text` has to be a named string that outlives `view`, as the view points into it.
    const std::string text = c.line;
    std::string_view view = text;
    EXPECT_EQ(MatchKey(view, c.key), c.matches);
    EXPECT_EQ(view, c.after);
    // The view still points into the line: nothing was copied.
    EXPECT_EQ(view.data() + view.size(), text.data() + text.size());
  }
}

// Each test gets a fresh fake drive D: that holds the single folder Out. Setting folders up this
// way leaves no entries in `fs.log`, so a test can compare the log as a whole with the calls of
// the walk.
class MakeFolderPathTest : public ::testing::Test {
 protected:
  MakeFolderPathTest() {
    fs.AddRoot("D:\\");
    fs.AddFolder("D:\\Out");
  }
  std::vector<std::string> Made() const { return MadeIn(fs); }
  FakeFileSystem fs;
};

// MakeFolderPath looks for an enterable level from the deepest upwards: 02-Sport, 01-News and
// webauto are not found, Out is entered. From there it walks down again and makes the three
// missing levels, which is why the creations come out outermost first although the search ran the
// other way.
TEST_F(MakeFolderPathTest, CreatesTheMissingLevelsOutermostFirst) {
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto\\01-News\\02-Sport").ok());
  EXPECT_EQ(Made(), (std::vector<std::string>{"D:\\Out\\webauto", "D:\\Out\\webauto\\01-News",
                                              "D:\\Out\\webauto\\01-News\\02-Sport"}));
  EXPECT_EQ(fs.cwd(), "D:\\Out\\webauto\\01-News\\02-Sport");
}

TEST_F(MakeFolderPathTest, TheFullWalkEntersEveryLevelFromTheRootInwards) {
  EXPECT_TRUE(MakeFolderPathFullWalk(fs, "D:\\Out\\webauto\\01-News").ok());
  EXPECT_EQ(fs.log,
            (std::vector<std::string>{
                "enter D:\\", "enter D:\\Out", "enter D:\\Out\\webauto", "make D:\\Out\\webauto",
                "enter D:\\Out\\webauto", "enter D:\\Out\\webauto\\01-News",
                "make D:\\Out\\webauto\\01-News", "enter D:\\Out\\webauto\\01-News"}));
}

TEST_F(MakeFolderPathTest, ASecondCallCreatesNothing) {
  ASSERT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto").ok());
  // Without this the creation of the first call would still be in the log and Made() could not be
  // empty.
  fs.log.clear();
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto").ok());
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(fs.cwd(), "D:\\Out\\webauto");
}

// Empty levels are skipped when the path is cut, so no folder without a name is tried. The text
// handed to the file system is still a prefix of the path as given, hence the doubled separators
// in "D:\\Out\\\\a". The log is not cleared in between, so Made() covers both calls.
TEST_F(MakeFolderPathTest, TrailingOrDoubledSeparatorsMakeTheSameFolders) {
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\webauto\\").ok());
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\Out\\\\a\\\\b").ok());
  EXPECT_EQ(Made(),
            (std::vector<std::string>{"D:\\Out\\webauto", "D:\\Out\\\\a", "D:\\Out\\\\a\\\\b"}));
  EXPECT_TRUE(fs.HasFolder("D:\\Out\\webauto"));
}

TEST_F(MakeFolderPathTest, StopsAtTheFirstFailureOtherThanNotFound) {
  fs.FailOn(FakeOp::kEnter, "D:\\Out", fakes::Failed("access denied"));
  std::string level;
  const FsResult result = MakeFolderPath(fs, "D:\\Out\\webauto\\01-x", &level);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message, "access denied");
  // A failed enter is reported with the closing separator, since the prefix that was entered ends
  // with one. A failed creation is reported without it, as the next test shows; a caller can tell
  // the two apart by this.
  EXPECT_EQ(level, "D:\\Out\\");
  EXPECT_TRUE(Made().empty());
}

TEST_F(MakeFolderPathTest, AFailedCreateStopsTheWalk) {
  // After a failed creation the level is entered once more, in case another program made it
  // meanwhile. Here that fails too, so the creation's own failure is what the caller gets, and
  // 01-x below it is not tried.
  fs.FailOn(FakeOp::kMake, "D:\\Out\\webauto", fakes::Failed("disk full"));
  std::string level;
  const FsResult result = MakeFolderPath(fs, "D:\\Out\\webauto\\01-x", &level);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(level, "D:\\Out\\webauto");
  EXPECT_EQ(Made(), std::vector<std::string>{"D:\\Out\\webauto"});
  EXPECT_FALSE(fs.HasFolder("D:\\Out\\webauto\\01-x"));
}

TEST_F(MakeFolderPathTest, AFileInTheWayIsLeftAloneAndReported) {
  // Entering a file fails with a status other than kNotFound, so the walk does not try to make a
  // folder in its place.
  fs.AddFile("D:\\Out\\webauto", "not a folder");
  EXPECT_FALSE(MakeFolderPath(fs, "D:\\Out\\webauto\\01-x").ok());
  EXPECT_EQ(fs.Content("D:\\Out\\webauto"), "not a folder");
  EXPECT_TRUE(Made().empty());
}

TEST_F(MakeFolderPathTest, TheRootIsEnteredButNeverCreated) {
  std::string level;
  // Nothing on Q: can be entered, so the walk falls back to the root, whose failure ends it. The
  // level reported is therefore the drive and not the folder Out, which is just as absent.
  EXPECT_FALSE(MakeFolderPath(fs, "Q:\\Out", &level).ok());  // no such drive
  EXPECT_EQ(level, "Q:\\");
  EXPECT_TRUE(Made().empty());

  // For a network path the root is server and share together, so neither is ever passed to
  // MakeFolder. Both levels below are missing here, which sends the walk back to the root and puts
  // its enter into the log.
  fs.AddRoot("\\\\srv\\share\\");
  fs.log.clear();
  EXPECT_TRUE(MakeFolderPath(fs, "\\\\srv\\share\\out\\webauto").ok());
  EXPECT_NE(std::find(fs.log.begin(), fs.log.end(), "enter \\\\srv\\share\\"), fs.log.end());
  EXPECT_EQ(Made(),
            (std::vector<std::string>{"\\\\srv\\share\\out", "\\\\srv\\share\\out\\webauto"}));

  fs.log.clear();
  EXPECT_FALSE(MakeFolderPath(fs, "\\\\srv\\other\\out").ok());  // a missing share
  EXPECT_TRUE(Made().empty());
}

TEST_F(MakeFolderPathTest, RefusesRelativeAndOverlongPathsWithStatusesOfTheirOwn) {
  // The length is checked before the root, so a path that is both too long and relative gives
  // kPathTooLong. The limit counts the whole path: "D:\\" plus 32767 letters is 32770 bytes and
  // refused, while plus 32764 letters it is exactly 32767 and accepted.
  struct Case {
    std::string path;
    const char* what;
    FsStatus status;
  } cases[] = {
      {"", "empty", FsStatus::kNotAbsolute},
      {"Out\\webauto", "relative", FsStatus::kNotAbsolute},
      {"\\Out", "no drive", FsStatus::kNotAbsolute},
      {"/Out/webauto", "no drive, forward slashes", FsStatus::kNotAbsolute},
      {"D:", "a drive without its separator", FsStatus::kNotAbsolute},
      {"\\\\srv", "a server without its share", FsStatus::kNotAbsolute},
      {"D:\\" + std::string(kMaxFolderPath, 'a'), "too long", FsStatus::kPathTooLong},
      {std::string(kMaxFolderPath + 1, 'a'), "too long and relative", FsStatus::kPathTooLong},
  };
  for (const auto& [walk, name] : kWalks) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      // The start value differs from every path in the table, so the comparison below proves that
      // the walk wrote the level, even for the empty path.
      std::string level = "untouched";
      const FsResult result = walk(fs, c.path, &level);
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.message, "");  // the conversion core words it
      EXPECT_EQ(level, c.path);
    }
  }
  // A refusal comes before the first enter or creation, so a bad path leaves both the disk and the
  // current folder as they were.
  EXPECT_TRUE(fs.log.empty());
  // The longest path accepted is walked.
  EXPECT_TRUE(MakeFolderPath(fs, "D:\\" + std::string(kMaxFolderPath - 3, 'a')).ok());
}

// A path is absolute as given, not once a separator is appended to it: ""
// is not "/", and "D:" is not "D:\". A bare root, and a share without its
// trailing separator, are absolute.
TEST(MakeFolderPathRootTest, OnlyAPathThatIsAbsoluteAsGivenIsWalked) {
  for (const auto& [walk, name] : kWalks) {
    SCOPED_TRACE(name);
    FakeFileSystem posix('/');
    posix.AddRoot("/");
    for (const std::string path : {"", "Out", "Out/webauto"}) {
      SCOPED_TRACE("'" + path + "'");
      std::string level = "untouched";
      EXPECT_EQ(walk(posix, path, &level).status, FsStatus::kNotAbsolute);
      EXPECT_EQ(level, path);
    }
    EXPECT_TRUE(posix.log.empty());
    EXPECT_TRUE(walk(posix, "/", nullptr).ok());
    EXPECT_EQ(posix.cwd(), "/");

    // The default separator of the fake is the backslash, so this half follows the Windows rules
    // for roots.
    FakeFileSystem windows;
    windows.AddRoot("D:\\");
    windows.AddRoot("\\\\srv\\share\\");
    EXPECT_TRUE(walk(windows, "D:\\", nullptr).ok());
    EXPECT_EQ(windows.cwd(), "D:\\");
    // The share is already absolute without its last separator. The walk then measures the root
    // again on the path with the separator appended, so it covers the whole of "\\\\srv\\share\\";
    // there is no level below it, and entering that root is all the work.
    EXPECT_TRUE(walk(windows, "\\\\srv\\share", nullptr).ok());
    EXPECT_EQ(windows.cwd(), "\\\\srv\\share\\");
    EXPECT_TRUE(MadeIn(windows).empty());
  }
}

// The walks side by side: what each leaves on the disk and reports must be
// the recorded outcome, whichever walk it is.
TEST(MakeFolderPathWalkTest, BothWalksGiveTheSameOutcome) {
  const std::string p = "D:\\Out\\webauto\\01-A";
  // Rows name just the fields that differ from the empty defaults, and an empty `level` marks a
  // row that must succeed. Designated initializers have to follow the order of declaration, so a
  // field that is moved here must move in the rows too.
  struct Case {
    const char* what = "";
    std::vector<std::string> folders{};  // there before, with the folders above them
    std::vector<std::string> files{};
    // Entering these fails. A real disk refuses the folders below a refused
    // one too, so rows list them where they exist.
    std::vector<std::string> denied{};
    std::string makeFails{};      // making this fails with "disk full"
    std::string appears{};        // someone else makes this folder just before we do
    std::string appearsAsFile{};  // ... or a file by that name
    std::string path{};
    std::string level{};  // the failed level; empty on success
    std::string message{};
    std::vector<std::string> made{};  // every creation tried, in order
    std::string cwd{};
  } cases[] = {
      {.what = "every level there", .folders = {p}, .path = p, .cwd = p},
      {.what = "only D:\\Out there", .path = p, .made = {"D:\\Out\\webauto", p}, .cwd = p},
      {.what = "the parent there",
       .folders = {"D:\\Out\\webauto"},
       .path = p,
       .made = {p},
       .cwd = p},
      {.what = "a trailing separator",
       .folders = {"D:\\Out\\webauto"},
       .path = p + "\\",
       .made = {p},
       .cwd = p},
      {.what = "the root alone", .path = "D:\\", .cwd = "D:\\"},
      {.what = "a missing drive", .path = "Q:\\Out\\x", .level = "Q:\\", .message = "not found"},
      {.what = "an outer level refused, nothing below it",
       .denied = {"D:\\Out"},
       .path = p,
       .level = "D:\\Out\\",
       .message = "access denied",
       .cwd = "D:\\"},
      {.what = "an outer level refused, the levels below it there",
       .folders = {p},
       .denied = {"D:\\Out", "D:\\Out\\webauto", p},
       .path = p,
       .level = "D:\\Out\\",
       .message = "access denied",
       .cwd = "D:\\"},
      {.what = "the deepest level refused",
       .folders = {p},
       .denied = {p},
       .path = p,
       .level = p + "\\",
       .message = "access denied",
       .cwd = "D:\\Out\\webauto"},
      {.what = "a file in the way",
       .files = {"D:\\Out\\webauto"},
       .path = p,
       .level = "D:\\Out\\webauto\\",
       .message = "not a folder",
       .cwd = "D:\\Out"},
      {.what = "an outer creation fails",
       .makeFails = "D:\\Out\\webauto",
       .path = p,
       .level = "D:\\Out\\webauto",
       .message = "disk full",
       .made = {"D:\\Out\\webauto"},
       .cwd = "D:\\Out"},
      {.what = "the deepest creation fails",
       .folders = {"D:\\Out\\webauto"},
       .makeFails = p,
       .path = p,
       .level = p,
       .message = "disk full",
       .made = {p},
       .cwd = "D:\\Out\\webauto"},
      {.what = "a level made meanwhile by someone else",
       .appears = "D:\\Out\\webauto",
       .path = p,
       .made = {"D:\\Out\\webauto", p},
       .cwd = p},
      {.what = "a file made meanwhile by someone else",
       .appearsAsFile = "D:\\Out\\webauto",
       .path = p,
       .level = "D:\\Out\\webauto",
       .message = "already exists",  // the creation's failure, not the enter's
       .made = {"D:\\Out\\webauto"},
       .cwd = "D:\\Out"},
  };
  for (const auto& [walk, name] : kWalks) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      FakeFileSystem fs;
      fs.AddRoot("D:\\");
      // Each row starts with D:\Out in place, whatever it adds. The row of the missing drive
      // enters nothing at all, so its expected current folder stays empty.
      fs.AddFolder("D:\\Out");
      for (const std::string& folder : c.folders) fs.AddFolder(folder);
      for (const std::string& file : c.files) fs.AddFile(file, "x");
      for (const std::string& folder : c.denied) {
        fs.FailOn(FakeOp::kEnter, folder, fakes::Failed("access denied"));
      }
      if (!c.makeFails.empty()) fs.FailOn(FakeOp::kMake, c.makeFails, fakes::Failed("disk full"));
      // The hook runs just before a creation, between the enter that found nothing and our own
      // attempt. A folder put there makes our creation fail and the next enter succeed; a file
      // makes both fail, and then the creation's message is reported. In rows that leave both
      // fields empty no level matches.
      fs.beforeMake = [&](const std::string& path) {
        if (path == c.appears) fs.AddFolder(path);
        if (path == c.appearsAsFile) fs.AddFile(path, "theirs");
      };

      std::string level;
      const FsResult result = walk(fs, c.path, &level);
      EXPECT_EQ(result.ok(), c.level.empty());
      if (!c.level.empty()) {
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(result.message, c.message);
      }
      EXPECT_EQ(MadeIn(fs), c.made);
      // Checked for failures too: the folder entered last is part of the outcome. With the deepest
      // level refused, for example, MakeFolderPath first fails on 01-A, then enters webauto and
      // stops there, which is where the walk from the root ends as well.
      EXPECT_EQ(fs.cwd(), c.cwd);
      if (c.level.empty()) {
        EXPECT_TRUE(fs.HasFolder(c.path));
      }
    }
  }
}

TEST_F(MakeFolderPathTest, AnExistingPathIsEnteredInOneTrip) {
  const std::string deep = "D:\\Out\\webauto\\01-News";
  fs.AddFolder(deep);
  ASSERT_TRUE(MakeFolderPathFullWalk(fs, deep).ok());
  EXPECT_EQ(fs.log.size(), 4u);  // the root and three levels
  fs.log.clear();
  ASSERT_TRUE(MakeFolderPath(fs, deep).ok());
  // The first enter the walk tries is the deepest level, and when it succeeds there is nothing
  // left to walk down. One call replaces the four of the full walk, and the current folder is the
  // same.
  EXPECT_EQ(fs.log, std::vector<std::string>{"enter " + deep});
  EXPECT_EQ(fs.cwd(), deep);
}

TEST_F(MakeFolderPathTest, ANewLevelIsMadeBelowItsParentWithoutTheWalkFromTheRoot) {
  const std::string parent = "D:\\Out\\webauto\\01-A";
  const std::string deep = parent + "\\02-B";
  // A second fake with the same folders gives the number to beat. The full walk needs seven calls:
  // the root and three existing levels, then enter, make and enter for 02-B. MakeFolderPath needs
  // four.
  FakeFileSystem full;
  full.AddRoot("D:\\");
  full.AddFolder(parent);
  ASSERT_TRUE(MakeFolderPathFullWalk(full, deep).ok());

  fs.AddFolder(parent);
  ASSERT_TRUE(MakeFolderPath(fs, deep).ok());
  // Entering the new level failed once already; it is not tried again
  // before it is made.
  EXPECT_EQ(fs.log, (std::vector<std::string>{"enter " + deep, "enter " + parent, "make " + deep,
                                              "enter " + deep}));
  EXPECT_LT(fs.log.size(), full.log.size());
}

// With the folder that holds the deepest level known, a missing deepest
// level is made at once; whatever the disk holds, the outcome is the full
// walk's.
TEST(MakeFolderPathBelowTest, AKnownParentSavesItsTripAndChangesNoOutcome) {
  // No closing separator: the hint is compared as text with the path up to the level above the
  // deepest, which is cut without one. With a separator at its end it would not match, and the
  // saving would be lost.
  const std::string parent = "D:\\Out\\webauto";
  const std::string deep = parent + "\\01-A";
  {
    FakeFileSystem fs;
    fs.AddFolder(parent);
    ASSERT_TRUE(MakeFolderPathBelow(fs, deep, parent).ok());
    EXPECT_EQ(fs.log, (std::vector<std::string>{"enter " + deep, "make " + deep, "enter " + deep}));
    EXPECT_EQ(fs.cwd(), deep);
  }
  // These rows compare outcomes and not logs, since the hinted walk may make extra calls. With the
  // parent gone, its early creation of 01-A fails, and the search goes on upwards to Out and makes
  // both levels. When the creation fails for good it is tried twice, and the second failure is the
  // one reported.
  struct Case {
    const char* what;
    bool parentThere;
    std::string makeFails;  // making this fails with "disk full"
    bool appears;           // someone else makes the deepest level just before we do
  } cases[] = {
      {"the parent there", true, "", false},
      {"the parent gone after all", false, "", false},
      {"the deepest creation fails", true, deep, false},
      {"the deepest made meanwhile by someone else", true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem hinted;
    FakeFileSystem full;
    for (FakeFileSystem* fs : {&hinted, &full}) {
      fs->AddRoot("D:\\");
      fs->AddFolder("D:\\Out");
      if (c.parentThere) fs->AddFolder(parent);
      if (!c.makeFails.empty()) fs->FailOn(FakeOp::kMake, c.makeFails, Failed("disk full"));
      // `fs` is captured by value because the loop variable is gone once the loop ends, while the
      // hook is called later from the walks. `c` and `deep` outlive both walks, so references to
      // them hold.
      fs->beforeMake = [fs, &c, &deep](const std::string& path) {
        if (c.appears && path == deep) fs->AddFolder(path);
      };
    }
    std::string hintedLevel;
    std::string fullLevel;
    const FsResult got = MakeFolderPathBelow(hinted, deep, parent, &hintedLevel);
    const FsResult expected = MakeFolderPathFullWalk(full, deep, &fullLevel);
    EXPECT_EQ(got.status, expected.status);
    EXPECT_EQ(got.message, expected.message);
    EXPECT_EQ(hintedLevel, fullLevel);
    EXPECT_EQ(hinted.cwd(), full.cwd());
    EXPECT_EQ(hinted.HasFolder(deep), full.HasFolder(deep));
    EXPECT_EQ(hinted.HasFolder(parent), full.HasFolder(parent));
  }
  // A hint that is not the deepest level's folder is no hint.
  FakeFileSystem other;
  FakeFileSystem plain;
  for (FakeFileSystem* fs : {&other, &plain}) fs->AddFolder(parent);
  // "D:\\Out" holds webauto, not the deepest level 01-A, so the texts differ and the shortcut is
  // not taken. Equal logs show that such a hint costs no extra call either.
  ASSERT_TRUE(MakeFolderPathBelow(other, deep, "D:\\Out").ok());
  ASSERT_TRUE(MakeFolderPath(plain, deep).ok());
  EXPECT_EQ(other.log, plain.log);
}

// How many of the deepest levels the call itself created, with and without
// the hint of a known parent: a folder made so holds nothing older.
TEST(MakeFolderPathMadeTest, TellsHowManyOfTheDeepestLevelsTheCallCreated) {
  const std::string parent = "D:\\Out\\webauto";
  const std::string deep = parent + "\\01-A";
  // The count is the unbroken run of created levels that ends at the deepest. Counting Out as
  // level 1, making webauto and 01-A gives levels 2 to 3, so 3 - 2 + 1 = 2. If someone else made
  // webauto, the run starts at 01-A and the count is 1; if someone else made 01-A, it is 0.
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> there;  // folders there before the call
    std::string appears;             // someone else makes this level just before we do
    bool makeFails;                  // making the deepest level fails
    std::size_t made;
  } cases[] = {
      {"there already", deep, {deep}, "", false, 0},
      {"made below its parent", deep, {parent}, "", false, 1},
      {"made with its parent", deep, {}, "", false, 2},
      {"made with its parent and its parent's", deep + "\\02-B", {}, "", false, 3},
      {"made meanwhile by someone else", deep, {parent}, deep, false, 0},
      {"its parent made meanwhile by someone else", deep, {}, parent, false, 1},
      {"its creation fails", deep, {parent}, "", true, 0},
      // The fake takes "x\.." for a folder of its own, made as well.
      {"made by the full walk of a path that goes up",
       parent + "\\x\\..\\01-A",
       {parent, parent + "\\x"},
       "",
       false,
       2},
  };
  for (const Case& c : cases) {
    // The hint fits just the rows whose deepest level lies directly in `parent`. For the path
    // ending in 02-B the text does not match, and a path that goes up is walked from the root
    // before the hint is looked at; the count must be the same in all of them.
    for (const bool hinted : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (hinted ? ", with the parent as hint" : ""));
      FakeFileSystem fs;
      fs.AddRoot("D:\\");
      fs.AddFolder("D:\\Out");
      for (const std::string& folder : c.there) fs.AddFolder(folder);
      if (c.makeFails) fs.FailOn(FakeOp::kMake, deep, Failed("disk full"));
      fs.beforeMake = [&fs, &c](const std::string& path) {
        if (path == c.appears) fs.AddFolder(path);
      };
      std::size_t made = c.made + 1;  // the call must set it either way
      const FsResult result = hinted ? MakeFolderPathBelow(fs, c.path, parent, nullptr, &made)
                                     : MakeFolderPath(fs, c.path, nullptr, &made);
      EXPECT_EQ(result.ok(), !c.makeFails) << result.message;
      EXPECT_EQ(made, c.made);
    }
  }
}

TEST_F(MakeFolderPathTest, APathThatGoesUpTakesTheFullWalk) {
  // On Windows "D:\Out\new\..\x\" can be entered when D:\Out\x exists,
  // though D:\Out\new does not; only the full walk makes it.
  const std::string path = "D:\\Out\\new\\..\\x";
  FakeFileSystem full;
  full.AddRoot("D:\\");
  full.AddFolder("D:\\Out");
  ASSERT_TRUE(MakeFolderPathFullWalk(full, path).ok());
  ASSERT_TRUE(MakeFolderPath(fs, path).ok());
  // Equal logs, not just equal folders: a ".." level switches off the search from the deepest
  // level, so the calls are those of the full walk one by one.
  EXPECT_EQ(fs.log, full.log);
}

TEST(MakeFolderPathSlashTest, ForwardSlashesSeparateLevelsOnWindows) {
  struct Case {
    const char* path;
    // The creations are expected in the spelling of the path, mixed separators included, whereas
    // the current folder is expected with backslashes throughout.
    std::vector<std::string> made;
    const char* cwd;
  } cases[] = {
      {"Z:/data", {}, "Z:\\data"},
      {"Z:/data/webauto", {"Z:/data/webauto"}, "Z:\\data\\webauto"},
      {"Z:/data/webauto/01-A/",
       {"Z:/data/webauto", "Z:/data/webauto/01-A"},
       "Z:\\data\\webauto\\01-A"},
      {"Z:\\data/new\\01-A/02-B",
       {"Z:\\data/new", "Z:\\data/new\\01-A", "Z:\\data/new\\01-A/02-B"},
       "Z:\\data\\new\\01-A\\02-B"},
      {"Z:/data\\x", {"Z:/data\\x"}, "Z:\\data\\x"},
      {"//srv/share/out/x", {"//srv/share/out", "//srv/share/out/x"}, "\\\\srv\\share\\out\\x"},
      {"\\\\srv/share\\out/x",
       {"\\\\srv/share\\out", "\\\\srv/share\\out/x"},
       "\\\\srv\\share\\out\\x"},
  };
  for (const auto& [walk, name] : kWalks) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.path);
      FakeFileSystem fs;
      fs.AddRoot("Z:\\");
      fs.AddRoot("\\\\srv\\share\\");
      fs.AddFolder("Z:\\data");
      ASSERT_TRUE(walk(fs, c.path, nullptr).ok());
      EXPECT_EQ(MadeIn(fs), c.made);
      EXPECT_EQ(fs.cwd(), c.cwd);
      // Every level is entered and made with the text of the path up to it.
      const std::string path = c.path;
      for (const std::string& entry : fs.log) {
        // The first blank is the one after "enter" or "make", so what follows is the path, even if
        // a folder name had blanks of its own.
        const std::string level = entry.substr(entry.find(' ') + 1);
        EXPECT_EQ(path.compare(0, level.size(), level), 0) << entry;
      }
    }
  }
}

TEST(MakeFolderPathSlashTest, ABackslashIsPartOfANameOnPosix) {
  FakeFileSystem fs('/');
  fs.AddRoot("/");
  // With '/' as separator the path has two levels, tmp and "a\\b". Cutting at the backslash would
  // make a folder a with a folder b in it.
  ASSERT_TRUE(MakeFolderPath(fs, "/tmp/a\\b").ok());
  EXPECT_EQ(MadeIn(fs), (std::vector<std::string>{"/tmp", "/tmp/a\\b"}));
  EXPECT_EQ(fs.cwd(), "/tmp/a\\b");
}

TEST(MakeFolderPathDiskTest, CreatesNestedJapaneseFoldersOnTheRealDisk) {
  fakes::ScopedTempDir temp;
  FileSystem& fs = RealFileSystem();
  const char sep = fs.Separator();
  // In Shift_JIS the second byte of 表 and of ソ is 0x5C, the code of the backslash, so a search for
  // separators in such bytes would cut these names in two. In UTF-8 no byte of a multibyte
  // character equals a separator.
  const std::string deep = temp.Folder() + "出力" + sep + "表示" + sep + "ソフト";
  ASSERT_TRUE(MakeFolderPath(fs, deep).ok());
  EXPECT_TRUE(std::filesystem::is_directory(fakes::FromUtf8(deep)));
  // Entering a folder on the real file system changes the working folder of the whole process, so
  // it stays changed after the call.
  EXPECT_EQ(std::filesystem::current_path(), fakes::FromUtf8(deep));
  EXPECT_TRUE(MakeFolderPath(fs, deep).ok());  // everything there already
}

TEST(MakeFolderPathDiskTest, AFileInTheWayFailsWithoutLooping) {
  fakes::ScopedTempDir temp;
  FileSystem& fs = RealFileSystem();
  // The stream is a temporary, destroyed at the end of this statement, so the file is written and
  // closed before the walk meets it.
  std::ofstream(temp.path() / "file") << "x";
  std::string level;
  const FsResult result =
      MakeFolderPath(fs, temp.Folder() + "file" + fs.Separator() + "sub", &level);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(level, temp.Folder() + "file" + fs.Separator());  // entering the file failed
  EXPECT_TRUE(std::filesystem::is_regular_file(temp.path() / "file"));
}

// The real file system, with another program that makes every folder just
// before we do: each creation fails with the system's "exists".
class RacingFileSystem : public FileSystem {
 public:
  char Separator() const override { return real_.Separator(); }
  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override {
    return real_.OpenForRead(path, reader);
  }
  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override {
    return real_.CreateForWrite(path, writer);
  }
  FsResult EnterFolder(const std::string& path) override { return real_.EnterFolder(path); }
  FsResult MakeFolder(const std::string& path) override {
    // This first call plays the other program. If it fails there is no race to test, and the
    // distinct message shows that the set-up failed and not the walk.
    if (!real_.MakeFolder(path).ok()) return Failed("the other program could not make it");
    // The folder exists by now, so this call gets the system's real refusal. It is recorded before
    // it is returned because the walk drops it once the folder can be entered.
    FsResult ours = real_.MakeFolder(path);
    ourMakes.push_back(ours);
    return ours;
  }
  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override {
    return real_.IdentifyFile(path, identity);
  }

  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override {
    return real_.ListFolder(path, visit);
  }
  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override {
    return real_.Inspect(path, followLinks, kind);
  }
  FsResult ResolvePath(const std::string& path, std::string& resolved) override {
    return real_.ResolvePath(path, resolved);
  }
  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override {
    return real_.IdentifyFolderOf(path, identity);
  }
  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override {
    return real_.CreateForStandardOutput(writer);
  }

  std::vector<FsResult> ourMakes;

 private:
  FileSystem& real_ = RealFileSystem();
};

TEST(MakeFolderPathDiskTest, FoldersMadeMeanwhileByAnotherProgramAreEntered) {
  fakes::ScopedTempDir temp;
  RacingFileSystem fs;
  const std::string deep = temp.Folder() + "out" + fs.Separator() + "webauto";
  const FsResult result = MakeFolderPath(fs, deep);
  EXPECT_TRUE(result.ok()) << result.message;
  // One attempt each for out and webauto. Had a folder been there already, the walk would have
  // entered it without a creation and the race would not have been tested.
  ASSERT_EQ(fs.ourMakes.size(), 2u);
  for (const FsResult& made : fs.ourMakes) {
    EXPECT_FALSE(made.ok());  // the system did refuse the second creation
    EXPECT_FALSE(made.message.empty());
  }
  // `equivalent` asks whether both paths name the same folder on the disk, so a different
  // spelling, through a link for instance, does not fail the test.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), FromUtf8(deep)));
}

TEST(MakeFolderPathDiskTest, ForwardSlashesOnWindows) {
  FileSystem& fs = RealFileSystem();
  if (fs.Separator() == '/') GTEST_SKIP() << "only Windows takes both separators";
  fakes::ScopedTempDir temp;
  std::string slashed = temp.Folder();
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // The rows share one temporary folder and build on each other: the last one finds a/b there
  // because the first one made it, so their order matters.
  const struct {
    std::string path;
    const char* what;
    std::filesystem::path deepest;
  } cases[] = {
      {slashed + "a/b", "forward slashes only", temp.path() / "a" / "b"},
      {temp.Folder() + "c/d\\e/f", "mixed", temp.path() / "c" / "d" / "e" / "f"},
      {slashed + "a/b/", "there already, with a trailing separator", temp.path() / "a" / "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string level;
    const FsResult result = MakeFolderPath(fs, c.path, &level);
    EXPECT_TRUE(result.ok()) << level << ": " << result.message;
    EXPECT_TRUE(std::filesystem::is_directory(c.deepest));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), c.deepest));
  }
}

TEST(MakeFolderPathDiskTest, EveryFolderOfAPathThatGoesUpIsMade) {
  fakes::ScopedTempDir temp;
  FileSystem& fs = RealFileSystem();
  const char sep = fs.Separator();
  std::filesystem::create_directory(temp.path() / "x");
  // The walk makes new, goes through new/.. back to the temporary folder and enters x, which is
  // there already. Going straight to x would leave new unmade on a system that resolves the ".."
  // in the text of the path.
  const std::string path = temp.Folder() + "new" + sep + ".." + sep + "x";
  ASSERT_TRUE(MakeFolderPath(fs, path).ok());
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "new"));
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), temp.path() / "x"));
}

}  // namespace
}  // namespace vellport
