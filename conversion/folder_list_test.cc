// Tests of reading the folder list, the numbers in it, entry-name checks,
// parent links and the numbered folder names.
#include "conversion/folder_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"

namespace vellport {
namespace {

using fakes::FakeFileSystem;

// Fixture for the tests that read a whole list through the in-memory file system. GoogleTest
// builds a new fixture for each test, so the table starts with default entries, while several
// reads inside one test share it. The tests of stale slots depend on that sharing.
class FolderListTest : public ::testing::Test {
 protected:
  FolderListTest() { fs.AddRoot("C:\\"); }

  // Stores the content under one fixed path and reads it through the overload that opens the file.
  // The table is not cleared first, so a second call in the same test shows what a shorter or
  // sparser list leaves behind.
  FolderListRead Read(const std::string& content) {
    fs.AddFile("C:\\webauto.wfd", content);
    return ReadFolderList(fs, table, "C:\\webauto.wfd", decoder);
  }
  // Resolves the parent links from scratch and builds the path of slot k, as if no entry were
  // skipped because of its name. Here n should be the count of the last read: a larger n would let
  // slots left over from an earlier list act as parents.
  std::string PathOf(int16_t k, int16_t n) {
    std::array<bool, kMaxEntries + 1> usable{};
    // Slot 0 and the slots after n stay false from the value initialisation, so a link to one of
    // them counts as broken.
    for (int i = 1; i <= n; ++i) usable[i] = true;
    return EntryFolderPath(table, ResolveParents(table, n, usable), k, '\\');
  }

  FakeFileSystem fs;
  fakes::PassThroughDecoder decoder;
  EntryTable table;
};

TEST_F(FolderListTest, ReadsTheExampleListAndNamesItsFolders) {
  const FolderListRead read = Read(
      "name=News\r\nno=1\r\noya=-1\r\n"
      "name=Sport\r\nno=2\r\noya=1\r\n"
      "name=Baseball\r\nno=3\r\noya=2\r\n"
      "name=Tools\r\nno=4\r\noya=-1\r\n");
  // The two ASSERT lines end the test early, so a failed or short read does not go on to compare
  // slots that were never filled.
  ASSERT_TRUE(read.error.ok());
  ASSERT_EQ(read.count, 4);
  EXPECT_EQ(read.notRead, 0);
  const std::vector<std::pair<std::string, int16_t>> expected = {
      {"News", -1}, {"Sport", 1}, {"Baseball", 2}, {"Tools", -1}};
  // Slots count from 1 and the vector from 0, so slot 1 is compared with expected[0].
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(table[k].Name, expected[k - 1].first);
    EXPECT_EQ(table[k].Parent, expected[k - 1].second);
  }
  EXPECT_EQ(PathOf(1, 4), "\\01-News");
  EXPECT_EQ(PathOf(2, 4), "\\01-News\\02-Sport");
  // The links lead from slot 3 to 2, from 2 to 1, and from 1 to the top, and the path shows them
  // in the reverse order, outermost folder first.
  EXPECT_EQ(PathOf(3, 4), "\\01-News\\02-Sport\\03-Baseball");
  EXPECT_EQ(PathOf(4, 4), "\\04-Tools");
}

TEST_F(FolderListTest, RecognisesOnlyExactKeysAtTheLineStart) {
  const FolderListRead read = Read(
      "oya=7\n"  // before the first name: slot 0
      "name=A\n"
      "NAME=x\n"  // other case: ignored
      "Oya=5\n"
      " name=y\n"  // a leading blank: ignored
      "oya=-1\n"
      "name=\n"  // an empty name
      "oya=3\n"
      "oya=1\n"  // the last parent line counts
      "no=99\n"
      "name=C\n"
      "oya=2");  // the last line counts without a line end
  ASSERT_EQ(read.count, 3);
  // Slot 0 takes the parent line that precedes the first name, so a stray line at the start cannot
  // alter a real entry.
  EXPECT_EQ(table[0].Parent, 7);
  EXPECT_EQ(table[1].Name, "A");
  EXPECT_EQ(table[1].Parent, -1);
  EXPECT_EQ(table[2].Name, "");
  // The entry's lines give 3 and then 1, and 1 replaces 3. Had 3 stayed, slots 2 and 3 would name
  // each other, and the cycle would put both at the top level.
  EXPECT_EQ(table[2].Parent, 1);
  EXPECT_EQ(table[3].Parent, 2);
  // An empty name still takes up a slot and a level of the path; its folder is just the number and
  // the dash. The "no=99" line has no effect on that number, which comes from the position in the
  // list.
  EXPECT_EQ(PathOf(2, 3), "\\01-A\\02-");
  EXPECT_EQ(PathOf(3, 3), "\\01-A\\02-\\03-C");
}

TEST_F(FolderListTest, AnEmptyListGivesNoEntries) {
  const FolderListRead read = Read("");
  EXPECT_TRUE(read.error.ok());
  EXPECT_EQ(read.count, 0);
}

TEST_F(FolderListTest, AParentMayComeLaterInTheList) {
  Read("name=Child\noya=2\nname=Parent\noya=-1\n");
  // This works because links are resolved only after the whole list has been read. The numbers
  // follow list order, not depth, so the outer folder is 02 and the inner one 01.
  EXPECT_EQ(PathOf(1, 2), "\\02-Parent\\01-Child");
}

TEST_F(FolderListTest, EveryNameLineStartsWithoutAParent) {
  Read("name=A\noya=-1\nname=B\noya=1\nname=C\noya=1\n");
  // A second, shorter list without parent lines: slot 2 forgets its old parent,
  // slot 3 beyond the new list stays as it was.
  const FolderListRead read = Read("name=X\noya=-1\nname=Y\n");
  ASSERT_EQ(read.count, 2);
  EXPECT_EQ(table[2].Name, "Y");
  // Zero is neither -1 nor a usable slot, so ResolveParents would place this entry at the top
  // level and set movedToTop for it.
  EXPECT_EQ(table[2].Parent, 0);
  // Old entries remain after the new count, so code that walks the table must stop at the count of
  // the latest read.
  EXPECT_EQ(table[3].Name, "C");
  EXPECT_EQ(table[3].Parent, 1);
}

TEST_F(FolderListTest, KeepsTheFirstHundredEntriesAndCountsTheRest) {
  std::string list;
  for (int k = 1; k <= 103; ++k) {
    // Entry 100 alone gets a parent other than -1. If the parent lines of entries 101 to 103 were
    // still applied to the current slot, slot 100 would end up with -1 instead of 99.
    list += "name=E" + std::to_string(k) + "\r\noya=" + std::to_string(k == 100 ? 99 : -1) + "\r\n";
  }
  const FolderListRead read = Read(list);
  ASSERT_TRUE(read.error.ok());
  EXPECT_EQ(read.count, 100);
  EXPECT_EQ(read.notRead, 3);
  EXPECT_EQ(table[100].Name, "E100");
  EXPECT_EQ(table[100].Parent, 99);  // not changed by the later entries' parent lines
  EXPECT_EQ(PathOf(100, 100), "\\99-E99\\00-E100");
}

TEST_F(FolderListTest, AReadErrorIsReported) {
  fs.AddFile("C:\\webauto.wfd", "name=A\nname=B\n");
  fs.FailOn(fakes::FakeOp::kRead, "C:\\webauto.wfd", fakes::Failed("device error"), 1);
  const FolderListRead read = ReadFolderList(fs, table, "C:\\webauto.wfd", decoder);
  EXPECT_FALSE(read.error.ok());
  EXPECT_EQ(read.error.message, "device error");

  // This path was never added, so the open itself fails. Both kinds of failure arrive in the same
  // field, and the status tells a missing list from other errors.
  const FolderListRead missing = ReadFolderList(fs, table, "C:\\none.wfd", decoder);
  EXPECT_FALSE(missing.error.ok());
  EXPECT_EQ(missing.error.status, FsStatus::kNotFound);
}

TEST_F(FolderListTest, KeepsTheParentTextAsWrittenAndSafeToShow) {
  const std::string longValue(kMaxParentText + 10, '9');
  Read(
      "name=A\noya=70000\nname=B\noya= -1.5x\nname=C\nname=D\noya=\t\x83\x5C\n"
      "name=E\noya=" +
      longValue + "\nname=F\noya=1\noya=99999\nname=G\noya=\n");
  // Slots 3 and 7 both end with parent 0 and an empty text, so only HasParentLine tells a missing
  // line from an empty one. In slot 4 the byte 0x5C is a printable backslash and stays as it is,
  // while the TAB and 0x83 are escaped. Slot 5 is given 74 nines, of which 64 remain before the
  // ellipsis.
  struct Case {
    int16_t slot;
    int16_t parent;
    std::string text;
    bool line;  // HasParentLine
  } cases[] = {
      {1, std::numeric_limits<int16_t>::min(), "70000", true},  // the stand-in, the text as written
      {2, -2, " -1.5x", true},
      {3, 0, "", false},  // no "oya=" line
      {4, 0, "\\x09\\x83\\", true},
      {5, std::numeric_limits<int16_t>::min(), std::string(kMaxParentText, '9') + "…", true},
      {6, std::numeric_limits<int16_t>::min(), "99999", true},  // the last line counts
      {7, 0, "", true},  // an "oya=" line with nothing after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(table[c.slot].Parent, c.parent);
    EXPECT_EQ(table[c.slot].ParentText, c.text);
    EXPECT_EQ(table[c.slot].HasParentLine, c.line);
  }
  // A later list without the parent line forgets the old text and line.
  Read("name=A\n");
  // The text and the flag are cleared when the name line starts the slot, so a notice cannot quote
  // a parent from the previous list.
  EXPECT_EQ(table[1].ParentText, "");
  EXPECT_FALSE(table[1].HasParentLine);
}

TEST_F(FolderListTest, MarksNamesThatCannotBeDecoded) {
  Read("name=ok\nname=bad\xFF\n");
  EXPECT_FALSE(table[1].Undecodable);
  EXPECT_TRUE(table[2].Undecodable);
  EXPECT_EQ(table[2].Name, "bad\xFF");
  EXPECT_EQ(table[1].NameBytes, "ok");
  EXPECT_EQ(table[2].NameBytes, "bad\xFF");
  EXPECT_EQ(CheckEntryName(table[2]), NameFault::kUndecodable);
}

TEST(ParseListNumberTest, ReadsSignedDecimalsRoundedHalfToEven) {
  // The range is checked after rounding: 32767.5 lies halfway, goes to the even 32768 and no
  // longer fits. The whole fraction counts, so 2.50001 gives 3 where 2.5 gives 2. The twenty nines
  // exceed even 64 bits, so the digits must not wrap round into a value that seems to fit. A value
  // that does not fit comes back as 0 here, although the list reader stores the smallest 16-bit
  // number as Parent.
  struct Case {
    const char* text;
    int16_t value;
    bool fits;
  } cases[] = {
      {"1", 1, true},         {"-1", -1, true},
      {"+3", 3, true},        {"  \t12", 12, true},  // leading blanks and TABs skipped
      {"12abc", 12, true},                           // stops at the first other character
      {"1 2", 1, true},       {"", 0, true},         // no digits
      {"abc", 0, true},       {"-", 0, true},
      {"2.5", 2, true},  // half to even
      {"3.5", 4, true},       {"-2.5", -2, true},
      {"-1.5", -2, true},     {"2.51", 3, true},
      {"2.4999", 2, true},    {"2.50001", 3, true},
      {".5", 0, true},        {"1.", 1, true},
      {"0.6", 1, true},       {"-0.4", 0, true},
      {"32767", 32767, true}, {"-32768", -32768, true},
      {"32768", 0, false},    // outside 16 bits
      {"32767.5", 0, false},  // rounds up out of range
      {"-40000", 0, false},   {"99999999999999999999", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from false, a number that fits passes only if the parser sets the flag to true.
    bool fits = false;
    EXPECT_EQ(ParseListNumber(c.text, fits), c.value);
    EXPECT_EQ(fits, c.fits);
  }
}

TEST(CheckEntryNameTest, RefusesNamesThatAreNotOneFileNameComponent) {
  // Several names have more than one fault, and the expected value fixes which one wins: "..\evil"
  // is reported for its backslash, and "a/b" followed by a lone lead byte as undecodable. For "CON
  // .x" the part before the first dot is "CON ", and without its blank that is a device name.
  struct Case {
    const char* name;
    NameFault fault;
  } cases[] = {
      {"News", NameFault::kNone},
      {"", NameFault::kNone},  // allowed: ".wdt" and "NN-"
      {"ニュース", NameFault::kNone},
      {"表示", NameFault::kNone},
      {"a.b", NameFault::kNone},
      {"...", NameFault::kNone},
      {"abc.", NameFault::kNone},
      {"CONSOLE", NameFault::kNone},
      {"COM0", NameFault::kNone},
      {"COM10", NameFault::kNone},
      {"xCON", NameFault::kNone},
      {"a\\b", NameFault::kForbiddenChar},
      {"..\\evil", NameFault::kForbiddenChar},
      {"a/b", NameFault::kForbiddenChar},
      {"C:x", NameFault::kForbiddenChar},
      {"a*", NameFault::kForbiddenChar},
      {"a?", NameFault::kForbiddenChar},
      {"\"q\"", NameFault::kForbiddenChar},
      {"<a>", NameFault::kForbiddenChar},
      {"a|b", NameFault::kForbiddenChar},
      {"tab\there", NameFault::kControlChar},
      {"cr\r", NameFault::kControlChar},
      {"del\x7F", NameFault::kControlChar},
      {"c1\xC2\x80", NameFault::kControlChar},  // U+0080
      {"c1\xC2\x9F", NameFault::kControlChar},  // U+009F
      {"nbsp\xC2\xA0", NameFault::kNone},       // U+00A0 is text
      {".", NameFault::kDotName},
      {"..", NameFault::kDotName},
      {"CON", NameFault::kReservedName},
      {"con", NameFault::kReservedName},
      {"Nul.txt", NameFault::kReservedName},  // the part before the first dot
      {"aux.tar.gz", NameFault::kReservedName},
      {"PRN", NameFault::kReservedName},
      {"COM1", NameFault::kReservedName},
      {"lpt9", NameFault::kReservedName},
      {"CON .x", NameFault::kReservedName},
      {"CONIN$", NameFault::kReservedName},
      {"conout$.log", NameFault::kReservedName},
      {"Conin$ ", NameFault::kReservedName},
      {"CONIN", NameFault::kNone},
      {"CONOUT$x", NameFault::kNone},
      {"COM\xC2\xB9", NameFault::kReservedName},  // COM¹
      {"com\xC2\xB2.txt", NameFault::kReservedName},
      {"LPT\xC2\xB3", NameFault::kReservedName},
      {"lpt\xC2\xB9.a.b", NameFault::kReservedName},
      {"COM\xE2\x81\xB4", NameFault::kNone},  // COM⁴: only ¹ ² ³ are devices
      {"COM\xC2\xB9\xC2\xB9", NameFault::kNone},
      {"LPT\xC2\xB0", NameFault::kNone},  // LPT°
      {"xCOM\xC2\xB9", NameFault::kNone},
      // Valid UTF-8 of every length, up to U+10FFFF.
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", NameFault::kNone},
      {"\xF4\x8F\xBF\xBF", NameFault::kNone},          // U+10FFFF
      {"\xED\x9F\xBF\xEE\x80\x80", NameFault::kNone},  // U+D7FF, U+E000
      // Not valid UTF-8 once decoded.
      {"\xF4\x9D\x9E\x93", NameFault::kUndecodable},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", NameFault::kUndecodable},
      {"\xED\xA0\x80", NameFault::kUndecodable},  // surrogate U+D800
      {"\xED\xBF\xBF", NameFault::kUndecodable},  // surrogate U+DFFF
      {"\xC0\xAF", NameFault::kUndecodable},      // overlong "/"
      {"\xC1\xBF", NameFault::kUndecodable},
      {"\xE0\x80\xAF", NameFault::kUndecodable},  // overlong "/"
      {"\xF0\x80\x80\xAF", NameFault::kUndecodable},
      {"\xF0\x8F\xBF\xBF", NameFault::kUndecodable},  // overlong U+FFFF
      {"a\xC3", NameFault::kUndecodable},             // truncated at the end
      {"\xE2\x82", NameFault::kUndecodable},
      {"\xF0\x9F\x98", NameFault::kUndecodable},
      {"\x80", NameFault::kUndecodable},  // a continuation byte alone
      {"\xBF"
       "abc",
       NameFault::kUndecodable},
      {"\xFF", NameFault::kUndecodable},
      // A lead byte never takes the next byte unless it is a continuation byte.
      {"a\xC3/b", NameFault::kUndecodable},
      {"x\xC3\\y", NameFault::kUndecodable},
      {"\xE2\x82/", NameFault::kUndecodable},
      {"\xF0\x9F\x98\\", NameFault::kUndecodable},
      {"\xE3\x81\x82\xC3", NameFault::kUndecodable},
      // Undecodable takes precedence over the other faults, whatever comes first.
      {"a/b\xC3", NameFault::kUndecodable},
      {"CON\x80", NameFault::kUndecodable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undecodable keeps its default of false, so each kUndecodable expected in the table must come
    // from the UTF-8 check on the name itself.
    FolderEntry entry;
    entry.Name = std::string(c.name, std::char_traits<char>::length(c.name));
    EXPECT_EQ(CheckEntryName(entry), c.fault);
  }
  FolderEntry nul;
  // The explicit length keeps the NUL inside the name. Built from the bare literal, the string
  // would end after "a" and have no fault, which is why this case stands outside the table.
  nul.Name = std::string("a\0b", 3);
  EXPECT_EQ(CheckEntryName(nul), NameFault::kControlChar);
}

TEST(ShownNameTest, ShowsControlCharactersAndBytesThatAreNotTextInHex) {
  struct Case {
    const char* name;   // as decoded (the list's bytes when undecodable)
    const char* bytes;  // as the list wrote it
    bool undecodable;
    const char* shown;
  } cases[] = {
      {"News", "News", false, "News"},
      {"ニュース", "\x83j\x83\x85\x81[\x83X", false, "ニュース"},  // text: as decoded
      {"tab\there", "tab\there", false, "tab\\x09here"},
      {"del\x7F", "del\x7F", false, "del\\x7F"},
      // A control character once decoded: the list's bytes, not the decoded
      // ones (U+0085 from the byte 0x85 is \x85, not \xC2\x85).
      {"c1\xC2\x85", "c1\x85", false, "c1\\x85"},
      {"\xC2\x83j\xC2\x83\xC2\x85", "\x83j\x83\x85", false, "\\x83j\\x83\\x85"},
      {"nbsp\xC2\xA0", "nbsp\xA0", false, "nbsp\xC2\xA0"},  // U+00A0 is text
      // Not valid UTF-8 once decoded: the list's bytes as well.
      {"a\xC3/b", "a\xC3/b", false, "a\\xC3/b"},
      {"\xF4\x9D\x9E\x93", "\xF4\x9D\x9E\x93", false, "\\xF4\\x9D\\x9E\\x93"},
      {"bad\x95\x5C\xFF", "bad\x95\x5C\xFF", true, "bad\\x95\\\\xFF"},  // 0x5C stays a backslash
      {"\xC3\xA9", "\xC3\xA9", true, "\\xC3\\xA9"},  // undecoded bytes are never shown as text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    FolderEntry entry;
    entry.Name = c.name;
    entry.NameBytes = c.bytes;
    entry.Undecodable = c.undecodable;
    EXPECT_EQ(ShownName(entry), c.shown);
  }
}

TEST(ResolveParentsTest, PlacesBrokenAndCyclicLinksAtTheTop) {
  // Each entry on a cycle moves to the top, not just one of them, so the result does not depend on
  // where the search begins. An entry that merely leads into a cycle keeps its parent: with links
  // 2 to 3, 3 to 4 and 4 to 3, slots 3 and 4 move and slot 2 stays under 3. A skipped parent sends
  // its child to the top as well.
  struct Case {
    const char* what;
    std::vector<int16_t> parents;  // Parent of slots 1..n
    std::vector<bool> usable;      // empty: all usable
    std::vector<int16_t> effective;
    std::vector<bool> moved;
  } cases[] = {
      {"plain tree", {-1, 1, 2}, {}, {-1, 1, 2}, {false, false, false}},
      {"zero and out of range", {0, 3, -2, 101}, {}, {-1, 3, -1, -1}, {true, false, true, true}},
      {"names itself", {1}, {}, {-1}, {true}},
      {"two-cycle and a child of it", {2, 1, 1}, {}, {-1, -1, 1}, {true, true, false}},
      {"three-cycle", {3, 1, 2}, {}, {-1, -1, -1}, {true, true, true}},
      {"a chain into a cycle", {-1, 3, 4, 3}, {}, {-1, 3, -1, -1}, {false, false, true, true}},
      {"parent is skipped", {-1, 1, 2}, {true, false, true}, {-1, -1, -1}, {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new table for each case keeps the parents of a longer earlier case out of a shorter one.
    EntryTable table;
    const auto n = static_cast<int16_t>(c.parents.size());
    std::array<bool, kMaxEntries + 1> usable{};
    for (int k = 1; k <= n; ++k) {
      table[k].Parent = c.parents[k - 1];
      // The test for an empty vector must come first, because it keeps the index from being
      // applied to a vector without elements.
      usable[k] = c.usable.empty() || c.usable[k - 1];
    }
    const ParentLinks links = ResolveParents(table, n, usable);
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(links.parent[k], c.effective[k - 1]);
      EXPECT_EQ(links.movedToTop[k], c.moved[k - 1]);
    }
  }
}

TEST(EntryFolderNameTest, NumbersTheSlotAndDropsTrailingDotsAndBlanks) {
  EntryTable table;
  // Slot 100 becomes "00", which no other slot yields, so the numbers stay distinct over 1 to 100.
  // Dots and blanks are removed in any mixture from the end only: "abc. . " becomes "abc", while "
  // a b " keeps its leading blank and "a.b" its dot. Windows drops such endings itself, so a name
  // that kept them would not match the folder on disk.
  struct Case {
    int16_t slot;
    const char* name;
    const char* folder;
  } cases[] = {
      {1, "News", "01-News"},  {9, "x", "09-x"},      {10, "x", "10-x"},        {99, "x", "99-x"},
      {100, "x", "00-x"},      {3, "abc.", "03-abc"}, {3, "abc. . ", "03-abc"}, {3, "...", "03-"},
      {3, " a b ", "03- a b"}, {3, "", "03-"},        {3, "a.b", "03-a.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases reuse slot 3, each overwriting the name before it; the parent links play no
    // part in a folder's own name.
    table[c.slot].Name = c.name;
    EXPECT_EQ(EntryFolderName(table, c.slot), c.folder);
  }
}

}  // namespace
}  // namespace vellport
