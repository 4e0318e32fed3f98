// Tests of the conversion run on the in-memory file system: the item files,
// the output tree, progress, and every failure the run reports; and on a real
// disk, the leftovers of killed runs in a later run of the same process.
#include "conversion/conversion_run.h"

#include "conversion/entry_plan.h"
#include "conversion/problem_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dry_run_file_system.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"
#include "tests/run_recording.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Failed;
using fakes::FakeFileSystem;
using fakes::FakeOp;
using fakes::kTestTerms;
using fakes::RecordingProgress;
using namespace std::string_literals;

// Runs the whole conversion against an in-memory disk and checks what it leaves there. A fixture
// test lays out a list and bookmark files, calls Run, and compares item files, problems, shown
// texts and the fake's log, in which file operations and progress share one sequence, so that
// their order can be checked. FailOn makes a chosen operation on one path fail, to show what is
// kept and that later entries still convert. One test uses a real disk. The tests at the end call
// PlanEntries, PrepareFolderField and ForEachBookmark directly, the last with readers that
// overwrite their buffers.
const std::string kIn = "C:\\WebAuto\\";
const std::string kOut = "D:\\Out\\";
const std::string kBase = "D:\\Out\\webauto";

class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() : progress(fs) { Reset(); }
  // An empty disk with the WebAuto folder and the output folder.
  void Reset() {
    fs = FakeFileSystem();
    fs.AddRoot("C:\\");
    fs.AddRoot("D:\\");
    fs.AddFolder("C:\\WebAuto");
    fs.AddFolder("D:\\Out");
  }
  void List(const std::string& content) { fs.AddFile(kIn + "webauto.wfd", content); }
  void Bookmarks(const std::string& name, const std::string& content) {
    fs.AddFile(kIn + name + ".wdt", content);
  }
  RunReport Run(const std::string& in = kIn, const std::string& out = kOut) {
    return RunConversion(fs, decoder, table, in, out, kTestTerms, progress);
  }
  bool Logged(const std::string& entry) const {
    return std::find(fs.log.begin(), fs.log.end(), entry) != fs.log.end();
  }
  std::size_t LogIndex(const std::string& entry) const {
    return std::find(fs.log.begin(), fs.log.end(), entry) - fs.log.begin();
  }
  // The problems' texts, for failure messages.
  static std::string Texts(const RunReport& report) {
    std::string all;
    for (const Problem& p : report.problems) all += text::FormatProblem(p) + "\n";
    return all;
  }

  FakeFileSystem fs;
  fakes::PassThroughDecoder decoder;
  EntryTable table;
  RecordingProgress progress;
};

TEST_F(ConversionRunTest, ConvertsTheExampleTreeInListOrder) {
  // The number in "oya=" is the place of the parent in the list, and the folder number is the
  // entry's own place in the list, not its place within the parent: Baseball is third, so it
  // becomes 03-Baseball inside 02-Sport.
  List(
      "name=News\r\nno=1\r\noya=-1\r\nname=Sport\r\nno=2\r\noya=1\r\n"
      "name=Baseball\r\nno=3\r\noya=2\r\nname=Tools\r\nno=4\r\noya=-1\r\n");
  Bookmarks("News", "name=n1\r\nURL=http://n/1\r\n");
  Bookmarks("Sport", "name=s1\r\nURL=http://s/1\r\nname=s2\r\nURL=http://s/2\r\n");
  Bookmarks("Baseball", "");
  Bookmarks("Tools", "URL=http://t\r\n");
  const RunReport report = Run();
  EXPECT_TRUE(report.started);
  EXPECT_TRUE(report.problems.empty()) << Texts(report);
  EXPECT_FALSE(report.AnyFailure());
  EXPECT_EQ(progress.shown,
            (std::vector<std::string>{"News", "Sport", "Baseball", "Tools", "終 了"}));
  EXPECT_EQ(fs.Content(kBase + "\\01-News\\Item.dat"), "n1\thttp://n/1\r\n");
  EXPECT_EQ(fs.Content(kBase + "\\01-News\\02-Sport\\Item.dat"),
            "s1\thttp://s/1\r\ns2\thttp://s/2\r\n");
  // Content gives an empty text for a missing file too, so HasFile is what shows that an empty
  // bookmark file still yields an Item.dat.
  EXPECT_TRUE(fs.HasFile(kBase + "\\01-News\\02-Sport\\03-Baseball\\Item.dat"));
  EXPECT_EQ(fs.Content(kBase + "\\01-News\\02-Sport\\03-Baseball\\Item.dat"), "");
  // An address before any title line of a later file has an empty title: the
  // title does not carry over from the previous bookmark file.
  EXPECT_EQ(fs.Content(kBase + "\\04-Tools\\Item.dat"), "\thttp://t\r\n");
  // One entry needs its bookmark file and its item file at the same time; a third open file would
  // mean that the list or an earlier entry's file was still held.
  EXPECT_LE(fs.mostOpenFiles, 2);
  EXPECT_EQ(fs.openFiles, 0);
}

// A new entry folder inside the base or inside the folder of an entry made
// before it is made at once, without entering the folder that holds it; an
// entry whose parent comes later in the list walks as usual.
TEST_F(ConversionRunTest, NewEntryFoldersAreMadeWithoutEnteringTheirParentFirst) {
  List(
      "name=News\r\nno=1\r\noya=-1\r\nname=Sport\r\nno=2\r\noya=1\r\n"
      "name=Late\r\nno=3\r\noya=4\r\nname=Tools\r\nno=4\r\noya=-1\r\n");
  for (const char* name : {"News", "Sport", "Late", "Tools"}) Bookmarks(name, "");
  const RunReport report = Run();
  ASSERT_TRUE(report.problems.empty()) << Texts(report);
  // The folder walk of each entry: what the log holds between the opening of
  // its bookmark file and the creation of its Item.dat.
  auto walkOf = [this](const std::string& name) {
    // The + 1 steps over the "open" entry itself, and the search ends in front of the first
    // "create", so only folder operations are left in between.
    const auto from = fs.log.begin() + LogIndex("open " + kIn + name + ".wdt") + 1;
    return std::vector<std::string>(
        from, std::find_if(from, fs.log.end(),
                           [](const std::string& e) { return e.rfind("create ", 0) == 0; }));
  };
  const std::string news = kBase + "\\01-News";
  const std::string sport = news + "\\02-Sport";
  const std::string tools = kBase + "\\04-Tools";
  const std::string late = tools + "\\03-Late";
  // The folder itself is tried first; when that fails it is made at once and entered. The base
  // folder does not appear, because it is handed over as the folder already made.
  EXPECT_EQ(walkOf("News"),
            (std::vector<std::string>{"enter " + news, "make " + news, "enter " + news}));
  EXPECT_EQ(walkOf("Sport"),
            (std::vector<std::string>{"enter " + sport, "make " + sport, "enter " + sport}));
  // Late is third but lies in Tools, the fourth entry, so no made parent is known. The walk climbs
  // from 03-Late over 04-Tools to the base, the first level it can enter, and then makes the two
  // missing levels on the way down.
  EXPECT_EQ(walkOf("Late"),
            (std::vector<std::string>{"enter " + late, "enter " + tools, "enter " + kBase,
                                      "make " + tools, "enter " + tools, "enter " + late,
                                      "make " + late, "enter " + late}));
  // Late has already made this folder, so one successful "enter" is the whole walk.
  EXPECT_EQ(walkOf("Tools"), std::vector<std::string>{"enter " + tools});
}

TEST_F(ConversionRunTest, WritesABookmarkWhenTheNextTitleOrTheEndIsReached) {
  List("name=F\noya=-1\n");
  // Alpha is written when Beta's title line is read. Beta has no address when Gamma's title comes,
  // so it is dropped. Gamma's second address replaces the first before the end of the file writes
  // it.
  Bookmarks("F",
            "name=Alpha\r\nURL=addr-a\r\nmemo=x\r\nname=Beta\r\nname=Gamma\r\n"
            "URL=addr-g1\r\nURL=addr-g2\r\n");
  Run();
  EXPECT_EQ(fs.Content(kBase + "\\01-F\\Item.dat"), "Alpha\taddr-a\r\nGamma\taddr-g2\r\n");
}

TEST_F(ConversionRunTest, CopiesTitlesAndAddressesByteForByte) {
  // Keys must match from the start of the line and in case, so "Url=", "Name=" and " URL=" change
  // nothing. The row with a NUL uses the "s" suffix, because a string made from a plain literal
  // would end at that byte. Of "\r\r\n" only the CR directly before the LF belongs to the line
  // end; the other stays in the title.
  struct Case {
    const char* what;
    std::string bookmarks;
    std::string items;
  } cases[] = {
      {"address before the first title", "URL=u0\nname=T\nURL=u1", "\tu0\r\nT\tu1\r\n"},
      {"exact keys only", "name=T\nUrl=x\nurl=y\nName=z\nURL=u\n URL=v", "T\tu\r\n"},
      {"TAB, lone CR and NUL pass through", "name=a\tb\rc\nURL=u\0v\r\n"s, "a\tb\rc\tu\0v\r\n"s},
      {"CP932 bytes are not decoded", "name=\x95\x5C\x8E\xA6\nURL=http://x/\x83\x5C",
       "\x95\x5C\x8E\xA6\thttp://x/\x83\x5C\r\n"},
      {"empty address is no bookmark", "name=T\nURL=\n", ""},
      {"a CR before LF is dropped, not a CR elsewhere", "name=T\r\r\nURL=u\r\n", "T\r\tu\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new disk for each row, so that the Item.dat compared below cannot be the one an earlier
    // row wrote.
    Reset();
    List("name=F\noya=-1\n");
    Bookmarks("F", c.bookmarks);
    Run();
    EXPECT_EQ(fs.Content(kBase + "\\01-F\\Item.dat"), c.items);
  }
}

// A list without entries is no error: the run counts as started, makes the base folder and shows
// its finishing text alone.
TEST_F(ConversionRunTest, AnEmptyListMakesTheBaseFolderAndFinishes) {
  List("");
  const RunReport report = Run();
  EXPECT_TRUE(report.started);
  EXPECT_TRUE(fs.HasFolder(kBase));
  EXPECT_EQ(progress.shown, std::vector<std::string>{"終 了"});
}

TEST_F(ConversionRunTest, ShowsEachEntryBeforeItsFilesAreTouched) {
  List("name=A\noya=-1\nname=B\noya=1\n");
  Bookmarks("A", "");
  Bookmarks("B", "");
  Run();
  EXPECT_LT(LogIndex("show A"), LogIndex("open C:\\WebAuto\\A.wdt"));
  // Entries do not overlap: the first one's item file is committed before the second is even
  // announced.
  EXPECT_LT(LogIndex("commit D:\\Out\\webauto\\01-A\\Item.dat"), LogIndex("show B"));
  EXPECT_LT(LogIndex("show B"), LogIndex("open C:\\WebAuto\\B.wdt"));
  // ConvertEntry opens the bookmark file first and makes the folder next, and only then looks at
  // the result of the opening; this is why a missing bookmark file still leaves a folder.
  EXPECT_LT(LogIndex("open C:\\WebAuto\\B.wdt"), LogIndex("make D:\\Out\\webauto\\01-A\\02-B"));
}

TEST_F(ConversionRunTest, ASecondRunReplacesItemFilesAndLeavesOtherFilesAlone) {
  List("name=A\noya=-1\n");
  Bookmarks("A", "name=t\nURL=1\n");
  Run();
  // Put there between the runs, so the second run meets a folder that holds a file which is not
  // its own.
  fs.AddFile(kBase + "\\01-A\\notes.txt", "mine");
  Bookmarks("A", "name=t\nURL=2\n");
  Run();
  // The new content takes the place of the old; nothing of the first run's line is kept or
  // appended to.
  EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), "t\t2\r\n");
  EXPECT_EQ(fs.Content(kBase + "\\01-A\\notes.txt"), "mine");
}

TEST_F(ConversionRunTest, EachRunBeginsAnewForTheFileSystem) {
  List("name=A\noya=-1\n");
  Bookmarks("A", "URL=u\n");
  Run();
  // RunConversion calls BeginRun itself, once per run, so a file system that remembers which
  // folders it has cleared of temporary files can start over.
  EXPECT_EQ(fs.runsBegun, 1);
  Run();
  EXPECT_EQ(fs.runsBegun, 2);
}

// The window runs many times in one process: a leftover temporary file that
// a killed run left in a folder the first run made goes at the second run.
TEST(ConversionRunDiskTest, ALaterRunOfTheSameProcessRemovesLeftoversToo) {
  fakes::ScopedTempDir temp;
  const std::string sep(1, RealFileSystem().Separator());
  const std::string in = temp.Folder() + "in";
  const std::string out = temp.Folder() + "out";
  std::filesystem::create_directories(fakes::FromUtf8(in));
  std::filesystem::create_directories(fakes::FromUtf8(out));
  ASSERT_TRUE(fakes::WriteBytes(fakes::FromUtf8(in + sep + "webauto.wfd"), "name=A\r\noya=-1\r\n"));
  ASSERT_TRUE(fakes::WriteBytes(fakes::FromUtf8(in + sep + "A.wdt"), "URL=u\r\n"));
  fakes::PassThroughDecoder decoder;
  EntryTable table;
  FakeFileSystem unused;
  RecordingProgress progress(unused);
  ASSERT_TRUE(RunConversion(RealFileSystem(), decoder, table, in, out, kTestTerms, progress)
                  .problems.empty());
  const std::filesystem::path folder = fakes::FromUtf8(out) / "webauto" / "01-A";
  ASSERT_TRUE(fakes::WriteBytes(folder / "~vp0123abcd.tmp", "left by a killed run"));

  ASSERT_TRUE(RunConversion(RealFileSystem(), decoder, table, in, out, kTestTerms, progress)
                  .problems.empty());
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.push_back(fakes::Utf8(item.path().filename()));
  }
  EXPECT_EQ(names, std::vector<std::string>{"Item.dat"});
}

TEST_F(ConversionRunTest, AddsAMissingTrailingSeparator) {
  List("name=A\noya=-1\n");
  Bookmarks("A", "URL=u\n");
  // Without the added separator the list would be looked for at "C:\WebAutowebauto.wfd" and the
  // base folder would become "D:\Outwebauto", since the run simply joins the texts.
  const RunReport report = Run("C:\\WebAuto", "D:\\Out");
  EXPECT_TRUE(report.problems.empty()) << Texts(report);
  EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), "\tu\r\n");
}

TEST_F(ConversionRunTest, AFolderFieldEndingInSlashKeepsItOnWindows) {
  List("name=A\noya=-1\nname=B\noya=-1\n");
  // B gets no bookmark file on purpose: the problem reported for it shows the path exactly as the
  // run put it together.
  Bookmarks("A", "URL=u\n");
  const RunReport report = Run("C:/WebAuto/", "D:/Out/");
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  EXPECT_EQ(report.problems[0].file, "C:/WebAuto/B.wdt");  // not C:/WebAuto/\B.wdt
  EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), "\tu\r\n");
}

TEST_F(ConversionRunTest, RefusesEmptyOrRelativeFoldersWithoutTouchingAnything) {
  List("name=A\noya=-1\n");
  // The last row has a drive letter but no separator after the colon. Windows reads such a path
  // from the current folder of that drive, so it is relative and must be refused.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", "D:\\Out\\"},
               {"C:\\WebAuto\\", ""},
               {"WebAuto\\", "D:\\Out\\"},
               {"C:\\WebAuto\\", "Out"},
               {"C:WebAuto\\", "D:\\Out\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " | " + c.out);
    // The disk is kept from case to case, so the log is emptied to show what this run alone did.
    fs.log.clear();
    const RunReport report = Run(c.in, c.out);
    EXPECT_FALSE(report.started);
    EXPECT_TRUE(report.AnyFailure());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_FALSE(report.problems[0].reason.empty());
    EXPECT_TRUE(fs.log.empty());
  }
  EXPECT_TRUE(progress.shown.empty());
}

TEST_F(ConversionRunTest, AMissingOrUnreadableListStopsTheRunBeforeAnythingIsMade) {
  // The first run has no list at all; the second has one that breaks off while it is read. Both
  // must end before the run counts as started.
  RunReport report = Run();
  EXPECT_FALSE(report.started);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].file, kIn + "webauto.wfd");

  List("name=A\nname=B\n");
  fs.FailOn(FakeOp::kRead, kIn + "webauto.wfd", Failed("bad sector"), 1);
  report = Run();
  EXPECT_FALSE(report.started);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].reason.find("bad sector"), std::string::npos);

  EXPECT_FALSE(fs.HasFolder(kBase));
  EXPECT_TRUE(progress.shown.empty());
  // The list is read before the base folder is made, so a run that cannot use its list leaves the
  // output folder as it was.
  for (const std::string& entry : fs.log) EXPECT_EQ(entry.rfind("make", 0), std::string::npos);
}

TEST_F(ConversionRunTest, ABaseFolderThatCannotBeMadeStopsTheRun) {
  List("name=A\noya=-1\n");
  fs.FailOn(FakeOp::kMake, kBase, Failed("access denied"));
  const RunReport report = Run();
  EXPECT_FALSE(report.started);
  ASSERT_EQ(report.problems.size(), 1u);
  // The problem names the level that could not be made, which here is the base folder itself.
  EXPECT_EQ(report.problems[0].file, kBase);
  EXPECT_TRUE(progress.shown.empty());
  // Without a base folder no entry is begun, so not even its bookmark file is opened.
  EXPECT_FALSE(Logged("open C:\\WebAuto\\A.wdt"));
}

// A file where a folder field, or a level of it, should be a folder is named
// once, as a file, rather than the list inside it or the base folder below it.
TEST_F(ConversionRunTest, AFileGivenAsAFolderIsNamedAsAFile) {
  struct Case {
    const char* what;
    std::string file;  // made as a file
    std::string in;
    std::string out;
    std::string problem;
  } cases[] = {
      {"the folder list given as the WebAuto folder", kIn + "webauto.wfd", kIn + "webauto.wfd",
       kOut, kIn + "webauto.wfd: " + text::FolderIsAFile()},
      {"a file given as the output folder", kOut + "out.txt", kIn, kOut + "out.txt\\",
       kOut + "out.txt: " + text::FolderIsAFile()},
      {"a file where the base folder goes", kBase, kIn, kOut, kBase + ": " + text::FolderIsAFile()},
      {"a file above the output folder", kOut + "f", kIn, kOut + "f\\sub",
       kOut + "f: " + text::FolderIsAFile()},
      {"a file above the WebAuto folder: the list is missing", kIn + "f", kIn + "f\\sub\\", kOut,
       kIn + "f\\sub\\webauto.wfd: " + text::ListMissing(kTestTerms)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List("name=A\noya=-1\n");
    Bookmarks("A", "URL=a\n");
    fs.AddFile(c.file, "a file");
    const RunReport report = Run(c.in, c.out);
    EXPECT_FALSE(report.started);
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(text::FormatProblem(report.problems[0]), c.problem);
    EXPECT_EQ(fs.Content(c.file), "a file");
    EXPECT_TRUE(progress.shown.empty());
    for (const std::string& entry : fs.log) EXPECT_EQ(entry.rfind("make", 0), std::string::npos);
  }
}

// The names of a list in another encoding than the decoder's all fail to
// decode: besides each skip, one notice says so, and only then.
TEST_F(ConversionRunTest, ANoticeSaysWhenNoNameOfTheListDecodes) {
  List(
      "name=\xFF"
      "A\noya=-1\nname=\xFF"
      "B\noya=1\n");
  RunReport report = Run();
  EXPECT_TRUE(report.started);
  std::vector<std::string> texts;
  for (const Problem& p : report.problems) {
    texts.push_back(text::FormatProblem(p) + (p.failure ? "" : " (notice)"));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "1番目のフォルダー「\\xFFA」: " + text::SkipReason(NameFault::kUndecodable),
                       "2番目のフォルダー「\\xFFB」: " + text::SkipReason(NameFault::kUndecodable),
                       kIn + "webauto.wfd: " + text::NoNameDecoded(kTestTerms) + " (notice)",
                   }));
  EXPECT_TRUE(report.AnyFailure());

  // One name that decodes: the others are only skipped.
  Reset();
  List(
      "name=\xFF"
      "A\noya=-1\nname=B\noya=-1\n");
  Bookmarks("B", "");
  report = Run();
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  EXPECT_EQ(report.problems[0].reason, text::SkipReason(NameFault::kUndecodable));
}

// The notice that the encoding is likely wrong comes when every name, or
// all but a few (four in five), is skipped as not decoded or as holding
// control characters once decoded (what CP932 read as EUC-JP gives); names
// that decode but are refused for other reasons never bring it, nor control
// characters in ASCII names. The decoder passes bytes through, so
// "\xC2\x85" in the list is U+0085, a control character once decoded.
TEST_F(ConversionRunTest, TheEncodingNoticeComesWhenMostNamesAreMisread) {
  const std::string c1 = "\xC2\x85";  // decodes to U+0085
  const std::string misread = kIn + "webauto.wfd: ";
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string notice;  // empty: none
  } cases[] = {
      {"every name decodes to control characters",
       {"a" + c1, c1 + "b", "c" + c1},
       text::NamesLikelyMisread(3, 3, kTestTerms)},
      {"four of five misread, one ASCII name fine",
       {"a" + c1, "b" + c1, "Tools", "\xFF", c1},
       text::NamesLikelyMisread(4, 5, kTestTerms)},
      {"two of three misread: the one left is more than a few", {"a" + c1, "\xFF-b", "Tools"}, ""},
      {"four in five misread, one name beyond ASCII fine",
       {"a" + c1, "b" + c1, "c" + c1, "d" + c1, "ニュース"},
       text::NamesLikelyMisread(4, 5, kTestTerms)},
      {"every name misread, one of them a control character in ASCII",
       {"a" + c1, "b" + c1, "c" + c1, "d" + c1, "tab\tx"},
       text::NamesLikelyMisread(5, 5, kTestTerms)},
      {"a control character after a forbidden one counts too",
       {"a:" + c1, "b" + c1, "c" + c1, "d" + c1, "Tools"},
       text::NamesLikelyMisread(4, 5, kTestTerms)},
      {"three in five misread: too few",
       {"a" + c1, "b" + c1, "c" + c1, "ニュース", "スポーツ"},
       ""},
      {"one misread among many that decode",
       {"a" + c1, "ニュース", "スポーツ", "野球", "旅行"},
       ""},
      // The names decode, but every one is refused for another reason.
      {"names that decode but are all refused", {"a:b", "CON", "..", "x|y"}, ""},
      {"refused names beyond ASCII that decode", {"ニュース:1", "スポーツ?"}, ""},
      // A control character in an ASCII name is no sign of an encoding.
      {"ASCII names with control characters", {"tab\there", "bell\a"}, ""},
      {"names beyond ASCII, all fine", {"ニュース", "スポーツ"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    std::string list;
    for (const std::string& name : c.names) list += "name=" + name + "\noya=-1\n";
    List(list);
    const RunReport report = Run();
    std::vector<std::string> notices;
    for (const Problem& p : report.problems) {
      if (!p.failure) notices.push_back(text::FormatProblem(p));
    }
    EXPECT_EQ(notices, c.notice.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{misread + c.notice})
        << Texts(report);
    // "No name decoded" is said only when none did.
    EXPECT_EQ(Texts(report).find(text::NoNameDecoded(kTestTerms)), std::string::npos);
  }
}

// Decodes each byte as the code point of its value, as ISO-8859-1 does: the
// bytes 0x80 to 0x9F become C1 control characters, two bytes each in UTF-8.
class Latin1Decoder : public NameDecoder {
 public:
  bool Decode(std::string_view bytes, std::string& native) override {
    native.clear();
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        native += c;
      } else {
        native += static_cast<char>(0xC0 | (b >> 6));
        native += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return true;
  }
  void DecodeLossy(std::string_view bytes, std::string& native, bool& replaced) override {
    replaced = false;
    Decode(bytes, native);
  }
};

// A skipped name that decoded to control characters is shown by the bytes
// the list holds (CP932's lead byte 0x83 as \x83, not U+0083's \xC2\x83), as
// it is when it did not decode at all; a name that decoded to text is shown
// as text.
TEST_F(ConversionRunTest, ASkippedNameIsShownByTheListsBytesWhenItsDecodedFormIsNoText) {
  // "ニュース" and "野球" in CP932, a tab in an ASCII name, and é, which
  // decodes to text but is refused for its ":".
  List(
      "name=\x83j\x83\x85\x81[\x83X\noya=-1\nname=\x96\xEC\x8B\x85\noya=-1\n"
      "name=tab\tx\noya=-1\nname=\xE9:\noya=-1\n");
  Latin1Decoder latin1;
  const RunReport report = RunConversion(fs, latin1, table, kIn, kOut, kTestTerms, progress);
  std::vector<std::string> entries;
  for (const Problem& p : report.problems) {
    if (p.slot > 0) entries.push_back(p.entry);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"\\x83j\\x83\\x85\\x81[\\x83X",
                                               "\\x96\\xEC\\x8B\\x85", "tab\\x09x", "\xC3\xA9:"}))
      << Texts(report);
}

TEST_F(ConversionRunTest, AMissingBookmarkFileStillMakesTheFolderAndKeepsAnOldItemFile) {
  List("name=A\noya=-1\nname=B\noya=-1\n");
  fs.AddFolder(kBase + "\\01-A");
  fs.AddFile(kBase + "\\01-A\\Item.dat", "old");
  Bookmarks("B", "URL=b\n");
  const RunReport report = Run();
  EXPECT_TRUE(report.AnyFailure());
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  EXPECT_EQ(report.problems[0].slot, 1);
  EXPECT_EQ(report.problems[0].file, kIn + "A.wdt");
  EXPECT_EQ(report.problems[0].reason, text::BookmarkMissing(ItemLeft::kOldKept, false));
  EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), "old");
  EXPECT_EQ(fs.Content(kBase + "\\02-B\\Item.dat"), "\tb\r\n");
  EXPECT_EQ(progress.shown.back(), "終 了");
}

// Every failure of an entry whose folder is there says what the folder holds
// of its Item.dat: the old one, only when there was one; only the folder,
// when the run made it (those are counted); else that the run wrote none
// there. The system's cause goes with the problem, for the summary. Over a
// file system that writes nothing, the words say what a run would leave.
TEST_F(ConversionRunTest, AFailedEntrySaysWhatItsFolderHolds) {
  const FsResult full = {FsStatus::kOther, "No space left", FsErrorKind::kDiskFull, 28};
  struct Failure {
    const char* what;
    FakeOp op;  // kRead with `bad alloc` set: memory runs out while reading
    std::string path;
    bool badAlloc;
    std::string (*reason)(const FsResult&, ItemLeft, bool);
    FsErrorKind cause;
  } failures[] = {
      {"bookmark file missing", FakeOp::kOpen, "", false,
       [](const FsResult&, ItemLeft left, bool dryRun) {
         return text::BookmarkMissing(left, dryRun);
       },
       FsErrorKind::kNone},
      {"bookmark file not opened", FakeOp::kOpen, kIn + "A.wdt", false, text::BookmarkNotOpened,
       FsErrorKind::kDiskFull},
      {"bookmark file unreadable", FakeOp::kRead, kIn + "A.wdt", false, text::BookmarkUnreadable,
       FsErrorKind::kDiskFull},
      {"item file not created", FakeOp::kCreate, kBase + "\\01-A\\Item.dat", false,
       text::ItemNotCreated, FsErrorKind::kDiskFull},
      {"item file not written", FakeOp::kCommit, kBase + "\\01-A\\Item.dat", false,
       text::ItemNotWritten, FsErrorKind::kDiskFull},
      {"out of memory", FakeOp::kRead, kIn + "A.wdt", true,
       [](const FsResult&, ItemLeft left, bool dryRun) { return text::OutOfMemory(left, dryRun); },
       FsErrorKind::kNone},
  };
  struct Folder {
    const char* what;
    bool folder;  // 01-A there before the run
    bool item;    // with an Item.dat
    ItemLeft left;
  } folders[] = {
      {"a fresh output", false, false, ItemLeft::kFolderOnly},
      {"the folder with an old Item.dat", true, true, ItemLeft::kOldKept},
      {"the folder without an Item.dat", true, false, ItemLeft::kNone},
  };
  for (const Failure& failure : failures) {
    for (const Folder& folder : folders) {
      for (const bool dryRun : {false, true}) {
        SCOPED_TRACE(std::string(failure.what) + ", " + folder.what + (dryRun ? ", dry run" : ""));
        Reset();
        fs.dryRun = dryRun;
        if (folder.folder) fs.AddFolder(kBase + "\\01-A");
        if (folder.item) fs.AddFile(kBase + "\\01-A\\Item.dat", "old");
        List("name=A\noya=-1\n");
        if (!failure.path.empty() || failure.badAlloc) Bookmarks("A", "name=a\nURL=1\n");
        if (failure.badAlloc) {
          fs.ThrowBadAllocOnRead(kIn + "A.wdt", 1);
        } else if (!failure.path.empty()) {
          fs.FailOn(failure.op, failure.path, full, 1);
        }
        const RunReport report = Run();
        ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
        EXPECT_EQ(report.problems[0].reason, failure.reason(full, folder.left, dryRun));
        EXPECT_EQ(report.problems[0].cause, failure.cause);
        EXPECT_EQ(report.counts.failed, 1);
        EXPECT_EQ(report.counts.foldersOnly, folder.left == ItemLeft::kFolderOnly ? 1 : 0);
        EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), folder.item ? "old" : "");
      }
    }
  }
}

// A folder the run made on the way to an entry inside it, before its own
// entry's turn, is the run's too: only the folder is there when that entry
// fails.
TEST_F(ConversionRunTest, AFolderMadeForAnEntryInsideItCountsAsMadeByTheRun) {
  List("name=Kid\noya=2\nname=P\noya=-1\n");
  Bookmarks("Kid", "URL=k\n");
  const RunReport report = Run();
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  EXPECT_EQ(report.problems[0].slot, 2);
  EXPECT_EQ(report.problems[0].reason, text::BookmarkMissing(ItemLeft::kFolderOnly, false));
  EXPECT_EQ(report.counts.foldersOnly, 1);
  EXPECT_EQ(fs.Content(kBase + "\\02-P\\01-Kid\\Item.dat"), "\tk\r\n");
}

TEST_F(ConversionRunTest, AFailedReadOrWriteNeverReplacesTheOldItemFile) {
  struct Case {
    const char* what;
    FakeOp op;
    std::string path;
  } cases[] = {
      {"bookmark file unreadable mid-way", FakeOp::kRead, kIn + "A.wdt"},
      {"bookmark file cannot be opened", FakeOp::kOpen, kIn + "A.wdt"},
      {"item file cannot be created", FakeOp::kCreate, kBase + "\\01-A\\Item.dat"},
      {"item file cannot be written", FakeOp::kCommit, kBase + "\\01-A\\Item.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    fs.AddFolder(kBase + "\\01-A");
    fs.AddFile(kBase + "\\01-A\\Item.dat", "old");
    List("name=A\noya=-1\nname=B\noya=-1\n");
    Bookmarks("A", "name=a\nURL=1\nname=b\nURL=2\n");
    Bookmarks("B", "URL=b\n");
    fs.FailOn(c.op, c.path, Failed("disk trouble"), 2);
    const RunReport report = Run();
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(report.problems[0].file, c.path);
    EXPECT_TRUE(report.problems[0].failure);
    EXPECT_NE(report.problems[0].reason.find("disk trouble"), std::string::npos);
    EXPECT_TRUE(report.problems[0].reason.ends_with("以前のItem.datはそのままです。"))
        << report.problems[0].reason;
    EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), "old");
    EXPECT_EQ(fs.Content(kBase + "\\02-B\\Item.dat"), "\tb\r\n");  // the run went on
    EXPECT_EQ(fs.openFiles, 0);
  }
}

TEST_F(ConversionRunTest, AnEntryFolderThatCannotBeMadeSkipsItAndTheEntriesInside) {
  // A2 lies in A1 and A1 in A, so A2 is two levels below the folder that fails. It is reached
  // because the run looks at each parent up the chain, not just at the nearest.
  List("name=A\noya=-1\nname=A1\noya=1\nname=A2\noya=2\nname=B\noya=-1\n");
  for (const char* name : {"A", "A1", "A2", "B"}) Bookmarks(name, "URL=x\n");
  fs.AddFolder(kBase);
  fs.AddFile(kBase + "\\01-A", "a file in the way");
  const RunReport report = Run();
  EXPECT_TRUE(report.started);
  // One problem with the cause for A, and one each for A1 and A2 saying that the folder above them
  // failed. B lies outside and is converted.
  ASSERT_EQ(report.problems.size(), 3u) << Texts(report);
  EXPECT_EQ(text::FormatProblem(report.problems[0]),
            "1番目のフォルダー「A」: " + kBase + "\\01-A: " + text::FolderIsAFile());
  EXPECT_EQ(report.problems[1].slot, 2);
  EXPECT_EQ(report.problems[2].slot, 3);
  EXPECT_EQ(fs.Content(kBase + "\\01-A"), "a file in the way");
  EXPECT_EQ(fs.Content(kBase + "\\04-B\\Item.dat"), "\tx\r\n");
  // The entries inside are shown as their turn comes, then reported.
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"A", "A1", "A2", "B", "終 了"}));
  EXPECT_EQ(report.problems[1].reason, text::ParentFolderFailed());
  EXPECT_EQ(report.problems[2].reason, text::ParentFolderFailed());
}

TEST_F(ConversionRunTest, ReadFailuresWithTheCoresOwnStatusesReadRight) {
  // Statuses that carry no message of their own are worded by the core.
  const FsResult tooLong{FsStatus::kLineTooLong, ""};
  const FsResult notFile{FsStatus::kNotRegularFile, ""};
  struct Case {
    const char* what;
    FakeOp op;
    FsResult result;
    std::string reason;
  } cases[] = {
      {"bookmark line too long", FakeOp::kRead, tooLong,
       "ブックマークファイルを読み込めません（1行が16MiBを超えています）。"},
      {"bookmark file not regular", FakeOp::kOpen, notFile,
       "ブックマークファイルを開けません（通常のファイルではありません）。"},
      {"bookmark file not regular on reading", FakeOp::kRead, notFile,
       "ブックマークファイルを読み込めません（通常のファイルではありません）。"},
  };
  for (const Case& c : cases) {
    for (const bool oldItems : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (oldItems ? ", with an old Item.dat" : ""));
      Reset();
      if (oldItems) {
        fs.AddFolder(kBase + "\\01-A");
        fs.AddFile(kBase + "\\01-A\\Item.dat", "old");
      }
      List("name=A\noya=-1\nname=B\noya=-1\n");
      Bookmarks("A", "name=a\nURL=1\nname=b\nURL=2\n");
      Bookmarks("B", "URL=b\n");
      fs.FailOn(c.op, kIn + "A.wdt", c.result, 1);
      const RunReport report = Run();
      EXPECT_TRUE(report.started);
      ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
      EXPECT_EQ(
          text::FormatProblem(report.problems[0]),
          "1番目のフォルダー「A」: " + kIn + "A.wdt: " + c.reason +
              (oldItems ? "以前のItem.datはそのままです。" : "フォルダーだけを作成しました。"));
      EXPECT_TRUE(fs.HasFolder(kBase + "\\01-A"));
      EXPECT_EQ(fs.HasFile(kBase + "\\01-A\\Item.dat"), oldItems);
      EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), oldItems ? "old" : "");
      EXPECT_EQ(fs.Content(kBase + "\\02-B\\Item.dat"), "\tb\r\n");  // the run went on
      EXPECT_EQ(fs.openFiles, 0);
    }
  }
}

TEST_F(ConversionRunTest, AListThatIsNoRegularFileOrHasAnOverLongLineIsNotStarted) {
  // For the list, a failed opening and a failed reading share one wording, unlike for a bookmark
  // file; only the reason in brackets differs.
  struct Case {
    const char* what;
    FakeOp op;
    FsStatus status;
    std::string reason;
  } cases[] = {
      {"line too long", FakeOp::kRead, FsStatus::kLineTooLong,
       "フォルダー一覧を読み込めません（1行が16MiBを超えています）。"},
      {"not a regular file", FakeOp::kOpen, FsStatus::kNotRegularFile,
       "フォルダー一覧を読み込めません（通常のファイルではありません）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List("name=A\noya=-1\n");
    Bookmarks("A", "URL=a\n");
    fs.FailOn(c.op, kIn + "webauto.wfd", {c.status, ""}, 1);
    const RunReport report = Run();
    EXPECT_FALSE(report.started);
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(text::FormatProblem(report.problems[0]), kIn + "webauto.wfd: " + c.reason);
    // The run returns before it reaches the base folder, so nothing appears in the output.
    EXPECT_FALSE(fs.HasFolder(kBase));
  }
  EXPECT_TRUE(progress.shown.empty());
}

TEST_F(ConversionRunTest, RunningOutOfMemoryFailsThatEntryOnly) {
  fs.AddFolder(kBase + "\\01-A");
  fs.AddFile(kBase + "\\01-A\\Item.dat", "old");
  List("name=A\noya=-1\nname=B\noya=-1\n");
  Bookmarks("A", "name=a\nURL=1\nname=b\nURL=2\n");
  Bookmarks("B", "URL=b\n");
  fs.ThrowBadAllocOnRead(kIn + "A.wdt", 3);  // the first bookmark is written by then
  const RunReport report = Run();
  EXPECT_TRUE(report.started);
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  EXPECT_EQ(report.problems[0].slot, 1);
  EXPECT_EQ(report.problems[0].entry, "A");
  EXPECT_EQ(report.problems[0].reason, text::OutOfMemory(ItemLeft::kOldKept, false));
  EXPECT_TRUE(report.problems[0].failure);
  EXPECT_EQ(fs.Content(kBase + "\\01-A\\Item.dat"), "old");
  EXPECT_EQ(fs.Content(kBase + "\\02-B\\Item.dat"), "\tb\r\n");
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"A", "B", "終 了"}));
  EXPECT_EQ(fs.openFiles, 0);
}

// What a listener of a run hears: each entry not skipped for its name once,
// when the run is done with it, and whether its Item.dat was committed;
// what it reports follows the entry's own problems.
TEST_F(ConversionRunTest, AListenerIsToldOfEachEntryAsItIsDone) {
  class Listener final : public EntryListener {
   public:
    explicit Listener(FakeFileSystem& fs) : fs_(fs) {}
    void EntryDone(int16_t k, bool committed, std::vector<Problem>& problems) override {
      fs_.log.push_back("done " + std::to_string(k) + (committed ? " committed" : ""));
      problems.push_back({k, "", "", "heard"});
    }

   private:
    FakeFileSystem& fs_;
  } listener(fs);
  // A converted; B without its bookmark file; CON skipped; C's folder is a
  // file, so C1 inside it fails too; D runs out of memory; E converted.
  List(
      "name=A\noya=-1\nname=B\noya=-1\nname=CON\noya=-1\nname=C\noya=-1\nname=C1\noya=4\n"
      "name=D\noya=-1\nname=E\noya=-1\n");
  for (const char* name : {"A", "C", "C1", "D", "E"}) Bookmarks(name, "URL=x\n");
  fs.ThrowBadAllocOnRead(kIn + "D.wdt", 0);
  fs.AddFolder(kBase);
  fs.AddFile(kBase + "\\04-C", "a file in the way");
  const RunReport report =
      RunConversion(fs, decoder, table, kIn, kOut, kTestTerms, progress, &listener);

  std::vector<std::string> heard;
  for (const std::string& entry : fs.log) {
    if (entry.starts_with("done ") || entry.starts_with("show ") || entry.starts_with("commit ")) {
      heard.push_back(entry);
    }
  }
  EXPECT_EQ(heard,
            (std::vector<std::string>{
                "show A", "commit " + kBase + "\\01-A\\Item.dat", "done 1 committed", "show B",
                "done 2", "show C", "done 4", "show C1", "done 5", "show D", "done 6", "show E",
                "commit " + kBase + "\\07-E\\Item.dat", "done 7 committed", "show 終 了"}));
  // Slots of the problems, "+" for the listener's.
  std::string slots;
  for (const Problem& p : report.problems) {
    slots += std::to_string(p.slot) + (p.reason == "heard" ? "+ " : " ");
  }
  EXPECT_EQ(slots, "3 1+ 2 2+ 4 4+ 5 5+ 6 6+ 7+ ") << Texts(report);
  EXPECT_EQ(report.counts.folders, 2);
  EXPECT_EQ(report.counts.failed, 4);
}

TEST_F(ConversionRunTest, SkipsUnsafeNamesWithoutReadingOrWritingForThem) {
  // The names show several reasons for a skip: separators that would lead out of the tree, a
  // device name reserved by Windows, a control character and a byte that does not decode. "ok." is
  // usable, although its folder needs another name.
  List(
      "name=..\\..\\evil\noya=-1\nname=Child\noya=1\nname=CON\noya=-1\n"
      "name=tab\there\noya=-1\nname=bad\xFF\noya=-1\nname=ok.\noya=-1\n");
  Bookmarks("Child", "URL=c\n");
  // The bookmark file keeps the full name and is "ok..wdt"; only the folder loses the dot.
  Bookmarks("ok.", "URL=o\n");
  const RunReport report = Run();
  EXPECT_TRUE(report.AnyFailure());
  // Four skipped names, and the child of a skipped entry placed at the top.
  ASSERT_EQ(report.problems.size(), 5u) << Texts(report);
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"Child", "ok.", "終 了"}));
  // Skipped entries keep their numbers: Child remains 02 at the top level and "ok." remains 06,
  // although only two entries are converted.
  EXPECT_EQ(fs.Content(kBase + "\\02-Child\\Item.dat"), "\tc\r\n");
  EXPECT_EQ(fs.Content(kBase + "\\06-ok\\Item.dat"), "\to\r\n");  // folder without the dot
  for (const std::string& entry : fs.log) {
    SCOPED_TRACE(entry);
    const bool reads = entry.rfind("open ", 0) == 0;
    const bool writes = entry.rfind("make ", 0) == 0 || entry.rfind("create ", 0) == 0;
    if (reads) {
      EXPECT_EQ(entry.find("evil"), std::string::npos);
    }
    if (writes) {
      // What follows the first space of a log entry is its path; found at position 0, the base
      // folder is its beginning, so each folder or file made lies in the tree.
      EXPECT_EQ(entry.substr(entry.find(' ') + 1).rfind(kBase, 0), 0u);
    }
    EXPECT_EQ(entry.find("CON.wdt"), std::string::npos);
    EXPECT_EQ(entry.find('\t'), std::string::npos);
  }
  // Shown names of skipped entries carry no control characters.
  for (const Problem& p : report.problems) EXPECT_EQ(p.entry.find('\t'), std::string::npos);
}

TEST_F(ConversionRunTest, ANoticeNamesTheParentValueAsTheListWroteIt) {
  // By slot: 1 to 3 name no entry of the list, 4 names itself, 7 names the skipped entry 6, 8 has
  // no parent line and 9 an empty one. Entry 5 is the contrast: its parent, entry 4, is moved to
  // the top but is still converted, so entry 5 stays inside it and gets no notice.
  List(
      "name=Big\noya=70000\nname=Huge\noya=99999\nname=Frac\noya=0.4\nname=Loop\noya=4\n"
      "name=Back\noya=4\nname=CON\noya=-1\nname=Kid\noya=6\nname=None\nname=Empty\noya=\n");
  for (const char* name : {"Big", "Huge", "Frac", "Loop", "Back", "Kid", "None", "Empty"}) {
    Bookmarks(name, "");
  }
  const RunReport report = Run();
  std::vector<std::string> reasons;
  for (const Problem& p : report.problems) {
    // Keeps the notices only; the skipped name "CON" is a failure and is left out here.
    if (!p.failure) reasons.push_back(std::to_string(p.slot) + " " + p.reason);
  }
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "1 " + text::MovedToTop("70000", ParentLinkFault::kOutsideList),
                         "2 " + text::MovedToTop("99999", ParentLinkFault::kOutsideList),
                         "3 " + text::MovedToTop("0.4", ParentLinkFault::kOutsideList),
                         "4 " + text::MovedToTop("4", ParentLinkFault::kCycle),
                         "7 " + text::MovedToTop("6", ParentLinkFault::kParentNotConverted),
                         // No "oya=" line at all, and one with nothing after it.
                         "8 " + text::MovedToTop("", ParentLinkFault::kNoParentLine),
                         "9 " + text::MovedToTop("", ParentLinkFault::kOutsideList),
                     }))
      << Texts(report);
  EXPECT_NE(Texts(report).find("（oya=70000）"), std::string::npos) << Texts(report);
  // 70000 and 99999 do not fit into an int16_t. The notice must quote the list's own text, and the
  // smallest int16_t must not turn up in its place.
  EXPECT_EQ(Texts(report).find("-32768"), std::string::npos) << Texts(report);
}

TEST_F(ConversionRunTest, BrokenParentLinksAreReportedButNotFailures) {
  // Self names itself, Zero has no parent line, and Far points past the four entries: three
  // notices. Kid's link to Self holds, although Self itself was moved to the top.
  List("name=Self\noya=1\nname=Zero\nname=Far\noya=50\nname=Kid\noya=1\n");
  for (const char* name : {"Self", "Zero", "Far", "Kid"}) Bookmarks(name, "");
  const RunReport report = Run();
  EXPECT_FALSE(report.AnyFailure()) << Texts(report);
  ASSERT_EQ(report.problems.size(), 3u) << Texts(report);
  for (const Problem& p : report.problems) EXPECT_FALSE(p.failure);
  EXPECT_TRUE(fs.HasFile(kBase + "\\01-Self\\Item.dat"));
  EXPECT_TRUE(fs.HasFile(kBase + "\\02-Zero\\Item.dat"));
  EXPECT_TRUE(fs.HasFile(kBase + "\\03-Far\\Item.dat"));
  EXPECT_TRUE(fs.HasFile(kBase + "\\01-Self\\04-Kid\\Item.dat"));
}

TEST_F(ConversionRunTest, ConvertsTheFirstHundredEntriesAndReportsTheRest) {
  std::string list;
  // Two more than the table takes, to show that the surplus entries share one problem that gives
  // their number.
  for (int k = 1; k <= 102; ++k) {
    std::string name = "E";
    name += std::to_string(k);
    list.append("name=").append(name).append("\noya=-1\n");
    Bookmarks(name, "");
  }
  List(list);
  const RunReport report = Run();
  EXPECT_TRUE(report.AnyFailure());
  ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
  EXPECT_NE(report.problems[0].reason.find("2"), std::string::npos);
  // The names of the hundred converted entries and the finishing text.
  EXPECT_EQ(progress.shown.size(), 101u);
  // Folder numbers have two digits, so the hundredth entry gets 00.
  EXPECT_TRUE(fs.HasFolder(kBase + "\\00-E100"));
  EXPECT_FALSE(Logged("open C:\\WebAuto\\E101.wdt"));
}

// The counts as one text, for comparing a table's rows.
std::string Show(const RunCounts& c) {
  return "folders " + std::to_string(c.folders) + ", bookmarks " + std::to_string(c.bookmarks) +
         ", failed " + std::to_string(c.failed) + ", skipped " + std::to_string(c.skipped) +
         ", not read " + std::to_string(c.notRead) + ", notices " + std::to_string(c.notices) +
         ", folders only " + std::to_string(c.foldersOnly);
}

TEST_F(ConversionRunTest, CountsEveryEntryByWhatBecameOfIt) {
  // A list of `n` entries E1..En at the top, each with one bookmark.
  auto entries = [this](int n) {
    std::string list;
    for (int k = 1; k <= n; ++k) {
      const std::string name = "E" + std::to_string(k);
      list += "name=" + name + "\noya=-1\n";
      Bookmarks(name, "name=t\nURL=u\n");
    }
    List(list);
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    RunCounts counts;  // folders, bookmarks, failed, skipped, not read, notices, folders only
    bool dryRunToo;    // the dry run foresees the same
    int entries;       // in the first 100 of the list
  };
  const Case cases[] = {
      {"clean: every bookmark of every file",
       [&] {
         List("name=A\noya=-1\nname=B\noya=1\nname=C\noya=-1\n");
         Bookmarks("A", "name=1\nURL=1\nname=2\nURL=2\nname=none\n");
         Bookmarks("B", "URL=b\n");
         Bookmarks("C", "");
       },
       {3, 3, 0, 0, 0, 0},
       true,
       3},
      {"failures: a missing file, a failed read, a folder not made with one inside",
       [&] {
         List("name=A\noya=-1\nname=B\noya=-1\nname=C\noya=-1\nname=D\noya=3\nname=E\noya=-1\n");
         Bookmarks("B", "name=1\nURL=1\nname=2\nURL=2\n");
         Bookmarks("C", "URL=c\n");
         Bookmarks("D", "URL=d\n");
         Bookmarks("E", "URL=e\nURL=f\n");
         fs.FailOn(FakeOp::kRead, kIn + "B.wdt", Failed("bad sector"), 3);
         fs.AddFolder(kBase);
         fs.AddFile(kBase + "\\03-C", "a file in the way");
       },
       {1, 1, 4, 0, 0, 0, 2},
       true,
       5},
      {"a commit that fails: its bookmarks are not counted",
       [&] {
         List("name=A\noya=-1\nname=B\noya=-1\n");
         Bookmarks("A", "URL=a\n");
         Bookmarks("B", "URL=b\nURL=c\nname=x\nURL=d\n");
         fs.FailOn(FakeOp::kCommit, kBase + "\\01-A\\Item.dat", Failed("disk full"));
       },
       {1, 2, 1, 0, 0, 0, 1},
       false,
       2},
      {"running out of memory part-way: that entry fails, its bookmarks are not counted",
       [&] {
         List("name=A\noya=-1\nname=B\noya=-1\n");
         Bookmarks("A", "name=1\nURL=1\nname=2\nURL=2\n");
         Bookmarks("B", "URL=b\n");
         fs.ThrowBadAllocOnRead(kIn + "A.wdt", 3);
       },
       {1, 1, 1, 0, 0, 0, 1},
       true,
       2},
      {"skipped names, and a child of one placed at the top",
       [&] {
         List("name=CON\noya=-1\nname=Kid\noya=1\nname=a*b\noya=-1\n");
         Bookmarks("Kid", "URL=k\n");
       },
       {1, 1, 0, 2, 0, 1},
       true,
       3},
      {"beyond the hundredth", [&] { entries(103); }, {100, 100, 0, 0, 3, 0}, true, 100},
      {"an empty list", [&] { List(""); }, {0, 0, 0, 0, 0, 0}, true, 0},
  };
  for (const Case& c : cases) {
    for (const bool dry : {false, true}) {
      if (dry && !c.dryRunToo) continue;
      SCOPED_TRACE(std::string(c.what) + (dry ? ", dry run" : ""));
      Reset();
      c.arrange();
      DryRunFileSystem dryFs(fs);
      // Counts the entries it hears committed.
      struct Committed final : EntryListener {
        int count = 0;
        void EntryDone(int16_t, bool committed, std::vector<Problem>&) override {
          count += committed ? 1 : 0;
        }
      } committed;
      const RunReport report = RunConversion(dry ? static_cast<FileSystem&>(dryFs) : fs, decoder,
                                             table, kIn, kOut, kTestTerms, progress, &committed);
      ASSERT_TRUE(report.started) << Texts(report);
      EXPECT_EQ(Show(report.counts), Show(c.counts)) << Texts(report);
      EXPECT_EQ(report.exportedFile, "");
      // Every entry of the first 100 is converted, failed or skipped.
      const RunCounts& n = report.counts;
      EXPECT_EQ(n.folders + n.failed + n.skipped, c.entries);
      // A listener hears as many entries committed as the run counts folders
      // (the count an interrupted vellport-convert says).
      EXPECT_EQ(committed.count, n.folders);
    }
  }
}

TEST(PlanEntriesTest, ReportsSkipsThenMovedLinksThenTheEntriesBeyondAHundred) {
  EntryTable table;
  const struct {
    const char* name;
    int16_t parent;
    const char* parentText;
  } entries[] = {{"Ok", -1, "-1"}, {"a/b", -1, "-1"}, {"Orphan", 9, "9"},
                 {".", 1, "1"},    {"Kid", 4, "4"},   {"tab\t", -1, "-1"}};
  for (int k = 1; k <= 6; ++k) {
    table[k].Name = table[k].NameBytes = entries[k - 1].name;
    table[k].Parent = entries[k - 1].parent;
    table[k].ParentText = entries[k - 1].parentText;
    table[k].HasParentLine = true;
  }
  FolderListRead list;
  list.count = 6;
  list.notRead = 3;
  std::vector<Problem> problems;
  const EntryPlan plan = PlanEntries(table, list, "C:\\W\\webauto.wfd", kTestTerms, problems);
  EXPECT_EQ(plan.count, 6);
  const std::array<bool, 7> usable = {false, true, false, true, false, true, false};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(plan.usable[k], usable[k]);
    EXPECT_EQ(plan.links.parent[k], -1);
  }
  std::vector<std::string> texts;
  for (const Problem& p : problems) {
    texts.push_back(text::FormatProblem(p) + (p.failure ? "" : " (notice)"));
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "2番目のフォルダー「a/b」: " + text::SkipReason(NameFault::kForbiddenChar),
                "4番目のフォルダー「.」: " + text::SkipReason(NameFault::kDotName),
                "6番目のフォルダー「tab\\x09」: " + text::SkipReason(NameFault::kControlChar),
                "3番目のフォルダー「Orphan」: " +
                    text::MovedToTop("9", ParentLinkFault::kOutsideList) + " (notice)",
                "5番目のフォルダー「Kid」: " +
                    text::MovedToTop("4", ParentLinkFault::kParentNotConverted) + " (notice)",
                "C:\\W\\webauto.wfd: " + text::OverHundred(3),
            }));
}

TEST(PrepareFolderFieldTest, RefusesEmptyAndRelativeFieldsWithTheRunsTexts) {
  struct Case {
    std::string folder;
    char sep;
    FolderField field;
    bool ok;
    std::string result;  // the folder on success, else the problem's text
  } cases[] = {
      {"C:\\W", '\\', FolderField::kWebAuto, true, "C:\\W\\"},
      {"C:\\W\\", '\\', FolderField::kOutput, true, "C:\\W\\"},
      // Windows takes "/" as a separator at the end too: nothing is added.
      {"Z:/data/in/", '\\', FolderField::kWebAuto, true, "Z:/data/in/"},
      {"Z:/data/in", '\\', FolderField::kWebAuto, true, "Z:/data/in\\"},
      {"/home/w", '/', FolderField::kOutput, true, "/home/w/"},
      {"/home/w/", '/', FolderField::kOutput, true, "/home/w/"},
      // On POSIX a backslash is part of a name.
      {"/home/w\\", '/', FolderField::kOutput, true, "/home/w\\/"},
      {"", '\\', FolderField::kWebAuto, false,
       text::FolderNotGiven(FolderField::kWebAuto, kTestTerms)},
      {"", '/', FolderField::kOutput, false,
       text::FolderNotGiven(FolderField::kOutput, kTestTerms)},
      {"W", '\\', FolderField::kWebAuto, false,
       "W: " + text::FolderNotAbsolute(FolderField::kWebAuto, kTestTerms)},
      {"home/w", '/', FolderField::kOutput, false,
       "home/w: " + text::FolderNotAbsolute(FolderField::kOutput, kTestTerms)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.folder);
    RunReport report;
    std::string folder = c.folder;
    EXPECT_EQ(PrepareFolderField(folder, c.sep, c.field, kTestTerms, report), c.ok);
    if (c.ok) {
      EXPECT_EQ(folder, c.result);
      EXPECT_TRUE(report.problems.empty());
    } else {
      ASSERT_EQ(report.problems.size(), 1u);
      EXPECT_EQ(text::FormatProblem(report.problems[0]), c.result);
    }
  }
}

}  // namespace
}  // namespace vellport
