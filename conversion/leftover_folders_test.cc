// Tests of the notice about folders an earlier run left in the output tree,
// through whole runs on the in-memory file system: which folders count, at
// which levels, what is never looked into, the notice's length, failing
// listings, and that nothing changes on disk.
#include "conversion/leftover_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/entry_plan.h"
#include "conversion/folder_list.h"
#include "conversion/problem_text.h"
#include "platform/dry_run_file_system.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"
#include "tests/run_recording.h"

namespace vellport {
namespace {

using fakes::Failed;
using fakes::FakeFileSystem;
using fakes::FakeOp;
using fakes::RecordingProgress;

std::string Texts(const RunReport& report) { return fakes::ProblemTexts(report); }

// A WebAuto folder of News (top), Sport (in News) and Tools (top), each with
// one bookmark, and an output folder whose tree an earlier run left.
class LeftoverFoldersTest : public ::testing::Test {
 protected:
  LeftoverFoldersTest() { Reset('\\'); }

  void Reset(char sep) {
    fs = FakeFileSystem(sep);
    in = sep == '\\' ? "C:\\WebAuto\\" : "/WebAuto/";
    out = sep == '\\' ? "D:\\Out\\" : "/Out/";
    base = out + "webauto";
    fs.AddRoot(sep == '\\' ? "C:\\" : "/");
    if (sep == '\\') fs.AddRoot("D:\\");
    fs.AddFolder(in);
    fs.AddFolder(out);
    fs.AddFile(in + "webauto.wfd", "name=News\noya=-1\nname=Sport\noya=1\nname=Tools\noya=-1\n");
    for (const char* name : {"News", "Sport", "Tools"}) {
      fs.AddFile(in + name + ".wdt", "name=t\nURL=u\n");
    }
  }

  // `relative` below the base folder, its levels split by "\".
  std::string At(const std::string& relative) const {
    std::string path = base + fs.Separator() + relative;
    if (fs.Separator() != '\\') std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }

  RunReport Run(FileSystem& over) {
    RecordingProgress progress(fs);
    return RunConversion(over, decoder, table, in, out, fakes::kTestTerms, progress);
  }
  RunReport Run() { return Run(fs); }

  // The problems that are notices of the leftover folders.
  static std::vector<Problem> LeftoverNotices(const RunReport& report) {
    std::vector<Problem> notices;
    for (const Problem& p : report.problems) {
      if (p.slot == 0 && !p.failure) notices.push_back(p);
    }
    return notices;
  }

  bool Listed(const std::string& path) const {
    return std::find(fs.log.begin(), fs.log.end(), "list " + path) != fs.log.end();
  }

  FakeFileSystem fs;
  fakes::PassThroughDecoder decoder;
  EntryTable table;
  std::string in;
  std::string out;
  std::string base;
};

TEST_F(LeftoverFoldersTest, OneNoticeNamesTheFoldersOfNoEntryAtEveryLevel) {
  // This run's tree, as an earlier run with the same list left it.
  fs.AddFolder(At("01-News\\02-Sport"));
  fs.AddFolder(At("03-Tools"));
  // Left by runs of older lists: a renamed folder at the top, a removed one
  // inside News, with a folder inside it; a link of that shape.
  fs.AddFolder(At("02-Software\\01-Inner"));
  fs.AddFolder(At("01-News\\03-Baseball"));
  fs.AddLink(At("06-link"));
  // Not of the shape, or no folder: not reported.
  fs.AddFile(At("05-file"), "mine");
  fs.AddFile(At("01-News\\04-file.txt"), "mine");
  for (const char* name : {"notes", "1-x", "ab-x", "07-", "1a-x", "0x-y", "08_x"}) {
    fs.AddFolder(At(name));
  }
  const RunReport report = Run();
  EXPECT_TRUE(report.started);
  EXPECT_FALSE(report.AnyFailure()) << Texts(report);
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  const Problem& notice = report.problems[0];
  EXPECT_FALSE(notice.failure);
  EXPECT_EQ(notice.slot, 0);
  EXPECT_EQ(notice.file, base);
  EXPECT_EQ(notice.reason,
            text::LeftoverFolders(3, {"01-News\\03-Baseball", "02-Software", "06-link"},
                                  fakes::kTestTerms));
  EXPECT_EQ(report.counts.notices, 1);
  EXPECT_EQ(report.counts.folders, 3);

  // The levels this run wrote into were listed, before the progress ended;
  // nothing left over, no link and no file was looked into.
  for (const char* level : {"01-News", "01-News\\02-Sport", "03-Tools"}) {
    EXPECT_TRUE(Listed(At(level))) << level;
  }
  ASSERT_TRUE(Listed(base));
  const auto finished = std::find(fs.log.begin(), fs.log.end(), "show 終 了");
  EXPECT_LT(std::find(fs.log.begin(), fs.log.end(), "list " + base), finished);
  EXPECT_EQ(finished, fs.log.end() - 1);
  for (const char* item : {"02-Software", "06-link", "01-News\\03-Baseball", "05-file"}) {
    EXPECT_FALSE(Listed(At(item))) << item;
  }
  // Nothing was removed or moved.
  for (const char* folder : {"02-Software\\01-Inner", "01-News\\03-Baseball", "06-link", "notes"}) {
    EXPECT_TRUE(fs.HasFolder(At(folder))) << folder;
  }
  EXPECT_EQ(fs.Content(At("05-file")), "mine");
}

TEST_F(LeftoverFoldersTest, AFreshOutputHasNoneAndAnEntrysLinkIsNotFollowed) {
  {
    SCOPED_TRACE("a fresh output");
    const RunReport report = Run();
    EXPECT_TRUE(report.problems.empty()) << Texts(report);
    EXPECT_EQ(report.counts.notices, 0);
  }
  {
    SCOPED_TRACE("News's folder is a link the user made: written through, not looked into");
    Reset('\\');
    fs.AddLink(At("01-News"));
    fs.AddFolder(At("01-News\\09-Old"));
    const RunReport report = Run();
    EXPECT_TRUE(report.problems.empty()) << Texts(report);
    EXPECT_TRUE(fs.HasFile(At("01-News\\02-Sport\\Item.dat")));
    EXPECT_TRUE(Listed(base));
    EXPECT_FALSE(Listed(At("01-News")));
    EXPECT_FALSE(Listed(At("01-News\\02-Sport")));
  }
}

// A folder the run creates holds only what the run puts there, so it is not
// listed, nor anything below it; a fresh output is not listed at all.
TEST_F(LeftoverFoldersTest, FoldersTheRunMadeItselfAreNotListed) {
  {
    SCOPED_TRACE("a fresh output");
    const RunReport report = Run();
    EXPECT_TRUE(report.problems.empty()) << Texts(report);
    for (const std::string& entry : fs.log) EXPECT_NE(entry.rfind("list ", 0), 0u) << entry;
  }
  {
    SCOPED_TRACE("the base and News there before, Sport and Tools made by the run");
    Reset('\\');
    fs.AddFolder(At("01-News\\07-Old"));
    const RunReport report = Run();
    ASSERT_EQ(LeftoverNotices(report).size(), 1u) << Texts(report);
    EXPECT_EQ(LeftoverNotices(report)[0].reason,
              text::LeftoverFolders(1, {"01-News\\07-Old"}, fakes::kTestTerms));
    EXPECT_TRUE(Listed(base));
    EXPECT_TRUE(Listed(At("01-News")));
    EXPECT_FALSE(Listed(At("01-News\\02-Sport")));
    EXPECT_FALSE(Listed(At("03-Tools")));
  }
}

// Names that differ only in case, as Windows tells letters (not only ASCII).
struct CaseRow {
  const char* what;
  std::string entry;   // the entry's name in the list
  std::string onDisk;  // the folder an earlier run left, its name in another case
};
const CaseRow kCaseRows[] = {
    {"ASCII", "News", "01-NEWS"},
    {"full-width Latin", "\xEF\xBC\xA1", "01-\xEF\xBD\x81"},  // Ａ, ａ
    {"Greek", "\xCE\xA9", "01-\xCF\x89"},                     // Ω, ω
    {"Cyrillic", "\xD0\x94", "01-\xD0\xB4"},                  // Д, д
};

TEST_F(LeftoverFoldersTest, CaseOfLettersCountsOnlyWithPosixSeparators) {
  // An earlier run's folder in another case: on Windows the entry's folder.
  for (const CaseRow& row : kCaseRows) {
    for (const char sep : {'\\', '/'}) {
      SCOPED_TRACE(std::string(row.what) + ", separator " + sep);
      Reset(sep);
      fs.AddFile(in + "webauto.wfd", "name=" + row.entry + "\noya=-1\n");
      fs.AddFile(in + row.entry + ".wdt", "name=t\nURL=u\n");
      fs.AddFolder(At(row.onDisk));
      FakeFileSystem twin = fs;
      const std::vector<Problem> notices = LeftoverNotices(Run());
      if (sep == '\\') {
        EXPECT_TRUE(notices.empty()) << notices[0].reason;
      } else {
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].reason, text::LeftoverFolders(1, {row.onDisk}, fakes::kTestTerms));
      }
      // A dry run compares names as the file system below it does.
      std::swap(fs, twin);
      DryRunFileSystem dry(fs);
      EXPECT_EQ(LeftoverNotices(Run(dry)).size(), notices.size());
    }
  }
}

// A folder of this run's that the listing shows in another case is looked
// into under the name the listing gave; the notice names what is in it as
// the entry's folder holds it.
TEST_F(LeftoverFoldersTest, AFolderOfTheRunInAnotherCaseIsLookedIntoAsListed) {
  for (const CaseRow& row : kCaseRows) {
    for (const char sep : {'\\', '/'}) {
      SCOPED_TRACE(std::string(row.what) + ", separator " + sep);
      Reset(sep);
      const std::string listPath = in + "webauto.wfd";
      fs.AddFile(listPath, "name=" + row.entry + "\noya=-1\n");
      fs.AddFolder(At(row.onDisk + "\\05-old"));
      const FolderListRead list = ReadFolderList(fs, table, listPath, decoder);
      std::vector<Problem> problems;
      const EntryPlan plan = PlanEntries(table, list, listPath, fakes::kTestTerms, problems);
      ASSERT_TRUE(problems.empty()) << problems[0].reason;
      std::array<bool, kMaxEntries + 1> existing{};
      existing[1] = true;  // the run wrote into it, and did not make it
      ReportLeftoverFolders(fs, table, plan, base, existing, fakes::kTestTerms, problems);
      ASSERT_EQ(problems.size(), 1u);
      if (sep == '\\') {
        EXPECT_EQ(problems[0].reason, text::LeftoverFolders(1, {"01-" + row.entry + sep + "05-old"},
                                                            fakes::kTestTerms));
        EXPECT_TRUE(Listed(At(row.onDisk)));
      } else {
        EXPECT_EQ(problems[0].reason, text::LeftoverFolders(1, {row.onDisk}, fakes::kTestTerms));
        EXPECT_FALSE(Listed(At(row.onDisk)));
      }
    }
  }
}

// An entry whose parent comes later in the list has the parent's folder
// made first, for it: that folder holds nothing older either.
TEST_F(LeftoverFoldersTest, AParentsFolderMadeForAnEarlierChildIsNotListed) {
  const std::string list = "name=Sport\noya=2\nname=News\noya=-1\n";
  {
    SCOPED_TRACE("News's folder made for Sport");
    fs.AddFile(in + "webauto.wfd", list);
    fs.AddFolder(At("05-old"));
    const RunReport report = Run();
    EXPECT_EQ(report.counts.folders, 2);
    ASSERT_EQ(LeftoverNotices(report).size(), 1u) << Texts(report);
    EXPECT_EQ(LeftoverNotices(report)[0].reason,
              text::LeftoverFolders(1, {"05-old"}, fakes::kTestTerms));
    EXPECT_TRUE(Listed(base));
    EXPECT_FALSE(Listed(At("02-News")));
    EXPECT_FALSE(Listed(At("02-News\\01-Sport")));
  }
  {
    SCOPED_TRACE("News's folder there before");
    Reset('\\');
    fs.AddFile(in + "webauto.wfd", list);
    fs.AddFolder(At("02-News\\07-old"));
    const RunReport report = Run();
    ASSERT_EQ(LeftoverNotices(report).size(), 1u) << Texts(report);
    EXPECT_EQ(LeftoverNotices(report)[0].reason,
              text::LeftoverFolders(1, {"02-News\\07-old"}, fakes::kTestTerms));
    EXPECT_TRUE(Listed(At("02-News")));
    EXPECT_FALSE(Listed(At("02-News\\01-Sport")));
  }
}

TEST_F(LeftoverFoldersTest, NamesThatAreNotTextAreShownByTheirBytes) {
  fs.AddFolder(At("05-\xFF\xFE"));
  fs.AddFolder(At("01-News\\06-a\tb"));
  fs.AddFolder(At("07-\xED\xA0\x80"));  // a surrogate, as the Win32 half keeps one
  fs.AddFolder(At("08-表示"));
  const std::vector<Problem> notices = LeftoverNotices(Run());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].reason,
            text::LeftoverFolders(
                4, {"01-News\\06-a\\x09b", "05-\\xFF\\xFE", "07-\\xED\\xA0\\x80", "08-表示"},
                fakes::kTestTerms));
}

TEST_F(LeftoverFoldersTest, ThousandsOfLeftoversGiveAShortNoticeWithTheirCount) {
  // The base is listed before News, whose two leftovers still come first.
  auto name = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "50-s%04d", i);
    return std::string(text);
  };
  for (int i = 1; i <= 3000; ++i) fs.AddFolder(At(name(i)));
  fs.AddFolder(At("01-News\\08-b"));
  fs.AddFolder(At("01-News\\07-a"));
  const std::vector<Problem> notices = LeftoverNotices(Run());
  ASSERT_EQ(notices.size(), 1u);
  std::vector<std::string> first = {"01-News\\07-a", "01-News\\08-b"};
  for (int i = 1; i <= 18; ++i) first.push_back(name(i));
  EXPECT_EQ(notices[0].reason, text::LeftoverFolders(3002, first, fakes::kTestTerms));
  EXPECT_LT(notices[0].reason.size(), 1000u);
}

TEST_F(LeftoverFoldersTest, ALevelThatCannotBeListedIsNoticedAndTheRunGoesOn) {
  struct Case {
    const char* what;
    std::string level;  // whose listing fails
    int afterItems;     // items listed before it fails
    std::vector<std::string> leftovers;
  };
  // The base lists "00-a", "00-b", "01-News", "03-Tools", "09-top" in this order.
  const Case cases[] = {
      {"the base at once", "", 0, {}},
      {"the base part-way: News is not reached", "", 2, {"00-a", "00-b"}},
      {"the base at its end", "", 5, {"00-a", "00-b", "01-News\\05-in", "09-top"}},
      {"News at once", "01-News", 0, {"00-a", "00-b", "09-top"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset('\\');
    for (const char* folder : {"00-a", "00-b", "09-top", "01-News\\05-in"})
      fs.AddFolder(At(folder));
    const std::string level = c.level.empty() ? base : At(c.level);
    fs.FailOn(FakeOp::kList, level, Failed("no access"), c.afterItems);
    const RunReport report = Run();
    EXPECT_TRUE(report.started);
    EXPECT_FALSE(report.AnyFailure()) << Texts(report);
    EXPECT_EQ(report.counts.folders, 3);
    std::vector<std::string> texts;
    for (const Problem& p : report.problems) texts.push_back(text::FormatProblem(p));
    std::vector<std::string> expected;
    if (!c.leftovers.empty()) {
      expected.push_back(base + ": " +
                         text::LeftoverFolders(static_cast<int>(c.leftovers.size()), c.leftovers,
                                               fakes::kTestTerms));
    }
    expected.push_back(level + ": " + text::FolderNotListed(Failed("no access")));
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(report.counts.notices, static_cast<int>(expected.size()));
  }
}

TEST_F(LeftoverFoldersTest, ADryRunNoticesTheSameAndListsNothingItWouldMake) {
  fs.AddFolder(At("01-News"));
  fs.AddFolder(At("02-Software"));
  fs.AddFolder(At("01-News\\03-Baseball"));
  FakeFileSystem twin = fs;
  const RunReport real = Run();
  std::swap(fs, twin);
  DryRunFileSystem dry(fs);
  const RunReport dryReport = Run(dry);
  EXPECT_EQ(Texts(dryReport), Texts(real));
  ASSERT_EQ(LeftoverNotices(dryReport).size(), 1u) << Texts(dryReport);
  EXPECT_EQ(LeftoverNotices(dryReport)[0].reason,
            text::LeftoverFolders(2, {"01-News\\03-Baseball", "02-Software"}, fakes::kTestTerms));
  // Sport's and Tools's folders exist only in the dry run: not listed.
  EXPECT_TRUE(Listed(At("01-News")));
  EXPECT_FALSE(Listed(At("01-News\\02-Sport")));
  EXPECT_FALSE(Listed(At("03-Tools")));
}

TEST_F(LeftoverFoldersTest, AnEntryWhoseFolderFailedIsNotLookedInto) {
  // A file where Tools's folder goes: Tools fails, and is no leftover either.
  fs.AddFolder(base);
  fs.AddFile(At("03-Tools"), "a file in the way");
  const RunReport report = Run();
  EXPECT_TRUE(report.AnyFailure());
  EXPECT_TRUE(LeftoverNotices(report).empty()) << Texts(report);
  EXPECT_FALSE(Listed(At("03-Tools")));
  EXPECT_EQ(report.counts.failed, 1);
}

}  // namespace
}  // namespace vellport
