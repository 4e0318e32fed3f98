// Tests of the path syntax: roots and anchors, the folder part of a path,
// its levels and their folding, and whether two names are one file name as
// this system compares them (and as the tests' fake says the same system
// would).
#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/fake_file_system.h"

namespace vellport {
namespace {

TEST(PathTest, RootsAndAnchorsOfDrivesSharesAndPosixPaths) {
  struct Case {
    const char* path;
    char sep;
    std::size_t root;    // RootLength
    std::size_t anchor;  // AnchorLength
  } cases[] = {
      {"C:\\", '\\', 3, 3},
      {"D:\\Out\\webauto", '\\', 3, 3},
      {"c:\\x", '\\', 3, 3},
      {"C:", '\\', 0, 2},  // drive-relative
      {"C:Out", '\\', 0, 2},
      {"\\Out", '\\', 0, 1},  // root of the current drive
      {"Out\\x", '\\', 0, 0},
      {"", '\\', 0, 0},
      {"1:\\x", '\\', 0, 0},
      {"\\\\srv\\share\\dir", '\\', 12, 12},
      {"\\\\srv\\share", '\\', 11, 11},  // the share itself
      {"\\\\srv\\share\\", '\\', 12, 12},
      {"\\\\srv", '\\', 0, 1},  // a server is not a folder
      {"\\\\srv\\", '\\', 0, 1},
      {"\\\\\\share", '\\', 0, 1},  // empty server name
      // On Windows "/" separates as well as "\", in any mix.
      {"C:/", '\\', 3, 3},
      {"Z:/data/webauto/", '\\', 3, 3},
      {"C:\\x/y\\", '\\', 3, 3},
      {"C:/x\\y", '\\', 3, 3},
      {"/Out", '\\', 0, 1},  // root of the current drive
      {"//server/share/", '\\', 15, 15},
      {"//server/share/dir/x", '\\', 15, 15},
      {"//srv/share", '\\', 11, 11},
      {"\\\\srv/share\\dir", '\\', 12, 12},
      {"/\\srv\\share/dir", '\\', 12, 12},
      {"\\/srv/share", '\\', 11, 11},
      {"//srv", '\\', 0, 1},
      {"//srv/", '\\', 0, 1},
      {"///share", '\\', 0, 1},      // empty server name
      {"//srv//share", '\\', 0, 1},  // empty share name
      {"/", '/', 1, 1},
      {"/tmp/out", '/', 1, 1},
      {"//tmp", '/', 1, 1},
      {"tmp/out", '/', 0, 0},
      {"C:\\x", '/', 0, 0},
      {"C:/x", '/', 0, 0},
      {"C:x", '/', 0, 0},    // no drives on POSIX
      {"\\tmp", '/', 0, 0},  // a backslash is a name character on POSIX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.sep);
    EXPECT_EQ(RootLength(c.path, c.sep), c.root);
    EXPECT_EQ(IsAbsolutePath(c.path, c.sep), c.root > 0);
    EXPECT_EQ(AnchorLength(c.path, c.sep), c.anchor);
    EXPECT_EQ(IsRelativeToWorkingFolder(c.path, c.sep), c.anchor == 0);
  }
}

TEST(PathTest, FolderOfAPathIsUpToItsLastSeparator) {
  struct Case {
    const char* path;
    char sep;
    const char* folder;  // FolderOf
    const char* parent;  // ParentFolder
  } cases[] = {
      {"C:\\dir\\name.txt", '\\', "C:\\dir\\", "C:\\dir"},
      {"C:/dir/name", '\\', "C:/dir/", "C:/dir"},  // "/" separates on Windows
      {"C:\\dir/sub\\name", '\\', "C:\\dir/sub\\", "C:\\dir/sub"},
      {"C:\\name", '\\', "C:\\", "C:\\"},  // a root keeps its separator
      {"C:name", '\\', "C:", "C:"},        // drive-relative: the drive
      {"name", '\\', "", ""},
      {"dir\\", '\\', "dir\\", "dir"},
      {"dir\\name:stream", '\\', "dir\\", "dir"},  // a colon after the drive is part of a name
      {"x:y", '\\', "x:", "x:"},
      {"\\\\srv\\share\\x", '\\', "\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"\\\\srv\\share\\dir\\x", '\\', "\\\\srv\\share\\dir\\", "\\\\srv\\share\\dir"},
      {"\\name", '\\', "\\", ""},
      {"/tmp/a/b", '/', "/tmp/a/", "/tmp/a"},
      {"/x", '/', "/", "/"},
      {"//x", '/', "//", "/"},
      {"a\\b", '/', "", ""},  // a backslash is a name character on POSIX
      {"C:name", '/', "", ""},
      {"", '/', "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.sep);
    EXPECT_EQ(FolderOf(std::string_view(c.path), c.sep), c.folder);
    EXPECT_EQ(ParentFolder(c.path, c.sep), c.parent);
    // The same for the wide text of the Win32 half.
    const std::string narrow = c.path;
    const std::wstring wide(narrow.begin(), narrow.end());
    const std::string expected = c.folder;
    EXPECT_EQ(FolderOf(std::wstring_view(wide), c.sep),
              std::wstring(expected.begin(), expected.end()));
  }
}

// The levels joined by "|".
std::string Joined(const std::vector<std::string_view>& levels) {
  std::string joined;
  for (std::string_view level : levels) {
    if (!joined.empty()) joined += '|';
    joined += level;
  }
  return joined;
}

TEST(PathTest, LevelsAfterTheRootAndHowTheSystemFoldsThem) {
  struct Case {
    const char* path;
    char sep;
    const char* split;   // SplitLevels
    const char* folded;  // FoldedLevels
  } cases[] = {
      {"/a/b/c", '/', "a|b|c", "a|b|c"},
      {"/a//b/", '/', "a|b", "a|b"},  // runs of separators, a trailing one
      {"//x", '/', "x", "x"},
      {"/a/./b/../c", '/', "a|.|b|..|c", "a|c"},
      {"/../a", '/', "..|a", "a"},  // nothing above the root
      {"/a/b/../../..", '/', "a|b|..|..|..", ""},
      {"/a/.../b", '/', "a|...|b", "a|...|b"},  // "..." is a name
      {"/a\\..\\b", '/', "a\\..\\b", "a\\..\\b"},
      {"/", '/', "", ""},
      {"C:\\x/./y\\..\\z", '\\', "x|.|y|..|z", "x|z"},
      {"C:\\", '\\', "", ""},
      {"C:\\..", '\\', "..", ""},
      {"\\\\srv\\share\\..\\x", '\\', "..|x", "x"},  // the share is the root
      {"\\\\srv\\share", '\\', "", ""},
      {"C:/a//b/", '\\', "a|b", "a|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.sep);
    EXPECT_EQ(Joined(SplitLevels(c.path, c.sep)), c.split);
    EXPECT_EQ(Joined(FoldedLevels(c.path, c.sep)), c.folded);
  }
}

// Two names are one file name by their bytes on POSIX; without case on
// Windows, as the system compares names (measured under Wine): the letters
// of every script it knows the case of, one letter for one.
TEST(PathTest, SameFileNameComparesAsThisSystem) {
  struct Case {
    const char* what;
    const char* a;
    const char* b;
    bool posix;
    bool windows;
  } cases[] = {
      {"the same bytes", "01-News", "01-News", true, true},
      {"ASCII in other case", "01-NEWS", "01-news", false, true},
      {"other names", "01-News", "02-News", false, false},
      {"one a prefix of the other", "01-New", "01-News", false, false},
      {"full-width Latin", "01-\xEF\xBD\x81", "01-\xEF\xBC\xA1", false, true},  // U+FF41 U+FF21
      {"Greek", "\xCE\xB1\xCF\x83", "\xCE\x91\xCE\xA3", false, true},           // ασ ΑΣ
      {"Cyrillic", "\xD0\xB4\xD1\x91", "\xD0\x94\xD0\x81", false, true},        // дё ДЁ
      {"Latin-1", "caf\xC3\xA9", "CAF\xC3\x89", false, true},                   // café CAFÉ
      {"no letter for two",
       "stra\xC3\x9F"
       "e",
       "STRASSE", false, false},                                       // ß
      {"dotless i is no i", "\xC4\xB1", "I", false, false},            // ı
      {"the Kelvin sign is no k", "\xE2\x84\xAA", "k", false, false},  // K
      {"half-width and full-width kana", "\xEF\xBD\xB1", "\xE3\x82\xA2", false, false},
      {"hiragana and katakana", "\xE3\x81\x82", "\xE3\x82\xA2", false, false},
      {"Japanese", "01-\xE8\xA1\xA8\xE7\xA4\xBA", "01-\xE8\xA1\xA8\xE7\xA4\xBA", true, true},
      {"a name that is no text, the same bytes", "05-\xFF", "05-\xFF", true, true},
      {"a name that is no text, by its bytes only",
       "05-\xFF"
       "a",
       "05-\xFF"
       "A",
       false, false},
  };
  const bool windows = RealFileSystem().Separator() == '\\';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SameFileName(c.a, c.b), windows ? c.windows : c.posix);
    EXPECT_EQ(SameFileName(c.b, c.a), windows ? c.windows : c.posix);
    EXPECT_EQ(RealFileSystem().SameName(c.a, c.b), windows ? c.windows : c.posix);
  }
}

// UTF-8 of the code point `c`.
std::string Utf8Of(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

// The fake file system that imitates this platform says of every two
// letters of the scripts it knows (ASCII and Latin-1, Greek, Cyrillic,
// full-width forms) what the system says.
TEST(PathTest, TheFakeComparesNamesAsTheSystemItImitates) {
  std::vector<std::string> letters;
  for (const auto& [first, last] : std::vector<std::pair<char32_t, char32_t>>{
           {0x20, 0xFF}, {0x178, 0x178}, {0x386, 0x3CE}, {0x400, 0x45F}, {0xFF01, 0xFF5E}}) {
    for (char32_t c = first; c <= last; ++c) letters.push_back(Utf8Of(c));
  }
  const fakes::FakeFileSystem fake(RealFileSystem().Separator());
  int differences = 0;
  for (const std::string& a : letters) {
    for (const std::string& b : letters) {
      if (fake.SameName(a, b) == RealFileSystem().SameName(a, b)) continue;
      if (++differences <= 10) ADD_FAILURE() << "the fake differs on " << a << " and " << b;
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace vellport
