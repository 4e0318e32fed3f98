// Tests of the bookmark export: the order of its folders, and on the
// in-memory file system the document, the reading rules it shares with the
// run, and every problem it reports.
#include "conversion/bookmark_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/bookmark_html.h"
#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "platform/dry_run_file_system.h"
#include "tests/expected_bookmark_html.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"
#include "tests/run_recording.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Failed;
using fakes::FakeFileSystem;
using fakes::FakeOp;
using fakes::RecordingProgress;

// All but the last test share one fixture: it lays out a WebAuto folder and an output folder in
// the fake file system, runs the export and looks at what comes out of it, which is the report,
// the HTML text, the names shown and the log of file operations. The log matters as much as the
// text, because it shows what was opened, identified, created and committed, and in which order.
// Table-driven tests call Reset at the start of each row, so files and planned failures of one row
// do not reach the next. The last test uses the real file system and a separate reader program
// instead.
const std::string kIn = "C:\\WebAuto\\";
const std::string kHtml = "D:\\Out\\bookmarks.html";
// The UTF-8 bytes of U+FFFD, which the writer puts in place of bytes that do not decode and of
// control characters other than tab.
const std::string kFffd = "\xEF\xBF\xBD";

// A whole document with `body` inside the top folder, CR LF after each line.
std::string Document(const std::vector<std::string>& body) {
  // An empty body gives header and footer back to back, which is the document of a list without
  // entries.
  std::string text;
  for (const auto* part : {&fakes::kBookmarkHtmlHeader, &body, &fakes::kBookmarkHtmlFooter}) {
    for (const std::string& line : *part) text += line + "\r\n";
  }
  return text;
}

// The folder lines of a document as an outline: each folder's name indented
// by four spaces per level below the top folder.
std::vector<std::string> Folders(const std::string& html) {
  // Works on the text alone, so it sees folder lines in document order and ignores bookmarks and
  // closing lines.
  std::vector<std::string> folders;
  const std::string open = "<DT><H3>";
  std::size_t at = 0;
  while ((at = html.find(open, at)) != std::string::npos) {
    const std::size_t lineStart = html.rfind('\n', at) + 1;  // npos + 1 is 0
    const std::size_t end = html.find("</H3>", at);
    const std::string name = html.substr(at + open.size(), end - at - open.size());
    // Folders directly below the top folder start at column 8, so column 12 gives four spaces, as
    // in "    Kid". The top folder's own line starts at column 4, where the unsigned subtraction
    // would wrap around; it has to be left out before the indent is computed.
    if (name != "WebAuto") folders.push_back(std::string(at - lineStart - 8, ' ') + name);
    // Going on from the closing tag moves the search past the folder just read, without which the
    // same line would be found forever.
    at = end;
  }
  return folders;
}

std::string Texts(const RunReport& report) { return fakes::ProblemTexts(report); }

// The counts as one text, for comparing a table's rows.
std::string Show(const RunCounts& c) {
  return "folders " + std::to_string(c.folders) + ", bookmarks " + std::to_string(c.bookmarks) +
         ", failed " + std::to_string(c.failed) + ", skipped " + std::to_string(c.skipped) +
         ", not read " + std::to_string(c.notRead) + ", notices " + std::to_string(c.notices) +
         ", empty folders " + std::to_string(c.foldersOnly);
}

class BookmarkExportTest : public ::testing::Test {
 protected:
  BookmarkExportTest() { Reset(); }
  void Reset() {
    fs = FakeFileSystem();
    fs.AddRoot("C:\\");
    fs.AddRoot("D:\\");
    fs.AddFolder("C:\\WebAuto");
    fs.AddFolder("D:\\Out");
    progress.shown.clear();
  }
  void List(const std::string& content) { fs.AddFile(kIn + "webauto.wfd", content); }
  void Bookmarks(const std::string& name, const std::string& content) {
    fs.AddFile(kIn + name + ".wdt", content);
  }
  RunReport Export(const std::string& in = kIn, const std::string& html = kHtml) {
    return ExportBookmarks(fs, decoder, table, in, html, fakes::kTestTerms, progress);
  }

  FakeFileSystem fs;
  // Lets the tests write names and titles as UTF-8 and expect the same text back, while a byte
  // such as \xFF serves as one that does not decode.
  fakes::PassThroughDecoder decoder;
  EntryTable table;
  RecordingProgress progress;
};

TEST_F(BookmarkExportTest, WritesTheWholeDocumentForANestedList) {
  // Weather is listed after Tools but belongs to News: it is written inside
  // News, after Sport, and shown in that order.
  List(
      "name=ニュース\r\nno=1\r\noya=-1\r\nname=スポーツ\r\nno=2\r\noya=1\r\n"
      "name=野球\r\nno=3\r\noya=2\r\nname= ツール. \r\nno=4\r\noya=-1\r\n"
      "name=天気\r\nno=5\r\noya=1\r\n");
  Bookmarks("ニュース",
            "name=<b>見出し</b>\r\nURL=http://n/?a=1&b=\"2\"\r\nname=no address\r\n"
            "name=二つ目\r\nURL=http://n/old\r\nURL=http://n/2\r\n");
  Bookmarks("スポーツ", "URL=http://s/\r\n");
  Bookmarks("野球", "");
  Bookmarks(" ツール. ", "name=t\tab\r\nURL=http://t/\r\n");
  Bookmarks("天気", "name=w\r\nURL=http://w/\r\n");
  const RunReport report = Export();
  EXPECT_TRUE(report.started);
  EXPECT_TRUE(report.problems.empty()) << Texts(report);
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"ニュース", "スポーツ", "野球", "天気",
                                                      " ツール. ", text::kFinishedText}));
  EXPECT_EQ(fs.Content(kHtml),
            Document({
                "        <DT><H3>ニュース</H3>",
                "        <DL><p>",
                "            <DT><A HREF=\"http://n/?a=1&amp;b=&quot;2&quot;\">&lt;b&gt;見出し&lt;/"
                "b&gt;</A>",
                "            <DT><A HREF=\"http://n/2\">二つ目</A>",
                "            <DT><H3>スポーツ</H3>",
                "            <DL><p>",
                "                <DT><A HREF=\"http://s/\"></A>",
                "                <DT><H3>野球</H3>",
                "                <DL><p>",
                "                </DL><p>",
                "            </DL><p>",
                "            <DT><H3>天気</H3>",
                "            <DL><p>",
                "                <DT><A HREF=\"http://w/\">w</A>",
                "            </DL><p>",
                "        </DL><p>",
                "        <DT><H3> ツール. </H3>",
                "        <DL><p>",
                "            <DT><A HREF=\"http://t/\">t\tab</A>",
                "        </DL><p>",
            }));
  // One pass: the list and each bookmark file opened once, in the export's
  // order, the HTML file asked what it is (nothing yet, so it is none of the
  // data) and which folder holds it (not the WebAuto folder), created and
  // committed, nothing else.
  EXPECT_EQ(fs.log, (std::vector<std::string>{
                        "open C:\\WebAuto\\webauto.wfd", "inspect " + kHtml,
                        "identify-folder " + kHtml, "identify C:\\WebAuto", "create " + kHtml,
                        "open C:\\WebAuto\\ニュース.wdt", "open C:\\WebAuto\\スポーツ.wdt",
                        "open C:\\WebAuto\\野球.wdt", "open C:\\WebAuto\\天気.wdt",
                        "open C:\\WebAuto\\ ツール. .wdt", "commit " + kHtml}));
  EXPECT_LE(fs.mostOpenFiles, 2);
  EXPECT_EQ(fs.openFiles, 0);
}

TEST_F(BookmarkExportTest, AnEmptyListGivesTheTopFolderOnly) {
  // The list exists but has no lines. That is a valid export with started set, whereas a missing
  // list is refused.
  List("");
  const RunReport report = Export();
  EXPECT_TRUE(report.started);
  EXPECT_FALSE(report.AnyFailure());
  EXPECT_EQ(fs.Content(kHtml), Document({}));
  EXPECT_EQ(progress.shown, std::vector<std::string>{text::kFinishedText});
}

TEST_F(BookmarkExportTest, SkipsAndPlacesEntriesExactlyAsARunDoes) {
  // Names built by appending: "E" + std::to_string(k) draws a false
  // -Wrestrict from MinGW's gcc 12.
  std::vector<std::string> names;
  for (int k = 1; k <= 101; ++k) names.emplace_back("E").append(std::to_string(k));
  std::string over;
  for (const std::string& name : names) over.append("name=").append(name).append("\noya=-1\n");
  const std::vector<std::string> hundred(names.begin(), names.end() - 1);
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> folders;  // the outline of the document
    std::size_t problems;
    bool failure;
  } cases[] = {
      {"skipped names, and the child of one placed at the top",
       "name=..\\evil\noya=-1\nname=Kid\noya=1\nname=CON\noya=-1\nname=bad\xFF\noya=-1\n"
       "name=B\noya=-1\n",
       {"Kid", "B"},
       4,
       true},
      {"a parent outside the list, and a child of that entry",
       "name=A\noya=-1\nname=Far\noya=50\nname=Kid\noya=2\nname=None\n",
       {"A", "Far", "    Kid", "None"},
       2,
       false},
      {"a cycle goes to the top, its other children stay under it",
       "name=X\noya=2\nname=Y\noya=1\nname=Z\noya=-1\nname=W\noya=1\n",
       {"X", "    W", "Y", "Z"},
       2,
       false},
      {"only the first hundred entries", over, hundred, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List(c.list);
    for (const char* name :
         {"..\\evil", "Kid", "CON", "B", "A", "Far", "None", "X", "Y", "Z", "W"}) {
      Bookmarks(name, "");
    }
    for (const std::string& name : names) Bookmarks(name, "");
    const RunReport report = Export();
    EXPECT_TRUE(report.started);
    EXPECT_EQ(report.AnyFailure(), c.failure) << Texts(report);
    EXPECT_EQ(report.problems.size(), c.problems) << Texts(report);
    EXPECT_EQ(Folders(fs.Content(kHtml)), c.folders);
    // Shown in the document's order, names as they are.
    std::vector<std::string> shown;
    for (const std::string& folder : c.folders) {
      shown.push_back(folder.substr(folder.find_first_not_of(' ')));
    }
    shown.push_back(text::kFinishedText);
    EXPECT_EQ(progress.shown, shown);
    // Only the list and the bookmark files of the entries written are read.
    std::vector<std::string> opened;
    for (const std::string& entry : fs.log) {
      if (entry.rfind("open ", 0) == 0) opened.push_back(entry);
    }
    std::vector<std::string> expected = {"open " + kIn + "webauto.wfd"};
    for (const std::string& name : shown) {
      if (name != text::kFinishedText) expected.push_back("open " + kIn + name + ".wdt");
    }
    EXPECT_EQ(opened, expected);

    // A run over the same data reports the same problems, word for word.
    EntryTable runTable;
    RecordingProgress runProgress;
    const RunReport run =
        RunConversion(fs, decoder, runTable, kIn, "D:\\Out\\", fakes::kTestTerms, runProgress);
    EXPECT_EQ(Texts(report), Texts(run));
  }
}

TEST_F(BookmarkExportTest, ABookmarkFileThatFailsLeavesItsFolderEmptyOrCut) {
  const std::vector<std::string> empty = {"        <DT><H3>A</H3>", "        <DL><p>",
                                          "        </DL><p>"};
  const std::vector<std::string> cut = {"        <DT><H3>A</H3>", "        <DL><p>",
                                        "            <DT><A HREF=\"1\">a</A>", "        </DL><p>"};
  struct Case {
    const char* what;
    FakeOp op;
    bool throws;
    std::string reason;
    std::string file;
    std::vector<std::string> folderA;  // the lines of A's folder
  } cases[] = {
      {"missing", FakeOp::kOpen, false, text::ExportBookmarkMissing(false), kIn + "A.wdt", empty},
      {"cannot be opened", FakeOp::kOpen, false,
       text::ExportBookmarkNotOpened(Failed("access denied"), false), kIn + "A.wdt", empty},
      // The first bookmark is complete when the fourth line fails.
      {"a read error part-way keeps what was read", FakeOp::kRead, false,
       text::ExportBookmarkUnreadable(Failed("access denied"), false), kIn + "A.wdt", cut},
      {"out of memory part-way keeps what was read", FakeOp::kRead, true, text::ExportOutOfMemory(),
       "", cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List("name=A\noya=-1\nname=B\noya=-1\n");
    if (std::string(c.what) != "missing") Bookmarks("A", "name=a\nURL=1\nname=b\nURL=2\n");
    Bookmarks("B", "URL=b\n");
    if (c.throws) {
      fs.ThrowBadAllocOnRead(kIn + "A.wdt", 3);
    } else if (std::string(c.what) != "missing") {
      fs.FailOn(c.op, kIn + "A.wdt", Failed("access denied"), 3);
    }
    const RunReport report = Export();
    EXPECT_TRUE(report.started);
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(report.problems[0].slot, 1);
    EXPECT_EQ(report.problems[0].entry, "A");
    EXPECT_EQ(report.problems[0].file, c.file);
    EXPECT_EQ(report.problems[0].reason, c.reason);
    EXPECT_TRUE(report.problems[0].failure);
    // B follows as usual.
    std::vector<std::string> body = c.folderA;
    for (const char* line : {"        <DT><H3>B</H3>", "        <DL><p>",
                             "            <DT><A HREF=\"b\"></A>", "        </DL><p>"}) {
      body.push_back(line);
    }
    EXPECT_EQ(fs.Content(kHtml), Document(body));
    EXPECT_EQ(progress.shown, (std::vector<std::string>{"A", "B", text::kFinishedText}));
    EXPECT_EQ(fs.openFiles, 0);
  }
}

// Bookmark files that fail for one system cause: each is named, each
// problem carries the cause, and the summary says it once.
TEST_F(BookmarkExportTest, BookmarkFilesFailingForOneCauseAreSummedUpOnce) {
  const FsResult denied = {FsStatus::kOther, "Permission denied", FsErrorKind::kAccessDenied, 13};
  List("name=A\noya=-1\nname=B\noya=-1\nname=C\noya=-1\n");
  for (const char* name : {"A", "B", "C"}) Bookmarks(name, "name=t\nURL=u\nname=v\nURL=w\n");
  fs.FailOn(FakeOp::kOpen, kIn + "A.wdt", denied);
  fs.FailOn(FakeOp::kRead, kIn + "C.wdt", denied, 3);
  const RunReport report = Export();
  ASSERT_EQ(report.problems.size(), 2u) << Texts(report);
  for (const Problem& p : report.problems) EXPECT_EQ(p.cause, FsErrorKind::kAccessDenied);
  EXPECT_EQ(report.counts.failed, 2);
  EXPECT_EQ(report.counts.foldersOnly, 1);  // A; C has its first bookmark
  EXPECT_EQ(text::ExportSummary(report, false),
            "書き出しの結果: 「" + kHtml +
                "」にフォルダー3個、ブックマーク3件を書き出しました。"
                "ブックマークファイルが見つからないか開けなかったフォルダー1個、"
                "ブックマークを最後まで書き出せなかったフォルダー1個。"
                "2個のフォルダーが同じ理由（アクセスする権限がありません）で失敗しました。"
                "アクセスする権限を確かめてから、もう一度実行してください。");
}

TEST_F(BookmarkExportTest, ATitleOrAddressThatNeededReplacementIsNoticedOncePerEntry) {
  List("name=A\noya=-1\nname=B\noya=-1\nname=C\noya=-1\n");
  // Three replacements in A, the last bookmark clean.
  Bookmarks("A", "name=x\xFF\nURL=1\nname=y\xFF\nURL=2\xFF\nname=z\nURL=3\n");
  Bookmarks("B", "name=fine\nURL=3\n");
  Bookmarks("C", "name=ok\nURL=4\x01\n");  // a control character in an address
  const RunReport report = Export();
  EXPECT_FALSE(report.AnyFailure()) << Texts(report);
  ASSERT_EQ(report.problems.size(), 2u) << Texts(report);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(report.problems[i].reason, text::ExportReplacedText(false));
    EXPECT_FALSE(report.problems[i].failure);
  }
  EXPECT_EQ(report.problems[0].slot, 1);
  EXPECT_EQ(report.problems[0].file, kIn + "A.wdt");
  EXPECT_EQ(report.problems[1].slot, 3);
  const std::string html = fs.Content(kHtml);
  EXPECT_NE(html.find("<DT><A HREF=\"2" + kFffd + "\">y" + kFffd + "</A>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<DT><A HREF=\"4" + kFffd + "\">ok</A>"), std::string::npos) << html;
}

TEST_F(BookmarkExportTest, ANoticeSaysWhenNoNameOfTheListDecodes) {
  List(
      "name=\xFF"
      "A\noya=-1\nname=\xFF"
      "B\noya=-1\n");
  const RunReport report = Export();
  EXPECT_TRUE(report.started);
  ASSERT_EQ(report.problems.size(), 3u) << Texts(report);
  EXPECT_EQ(report.problems[2].file, kIn + "webauto.wfd");
  EXPECT_EQ(report.problems[2].reason, text::NoNameDecoded(fakes::kTestTerms));
  EXPECT_FALSE(report.problems[2].failure);
  EXPECT_TRUE(report.AnyFailure());  // the skips
}

TEST_F(BookmarkExportTest, AFileThatCannotBeCreatedOrCommittedLeavesThePreviousOne) {
  struct Case {
    const char* what;
    FakeOp op;
    // A failed create happens before any entry is handled and leaves the export not started; a
    // failed commit comes after all the work.
    bool started;
    std::string reason;
  } cases[] = {
      {"create", FakeOp::kCreate, false, text::ExportNotCreated(Failed("disk full"))},
      {"commit", FakeOp::kCommit, true, text::ExportNotWritten(Failed("disk full"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // The target already exists, so the test can tell whether a failed export touched it.
    fs.AddFile(kHtml, "previous");
    List("name=A\noya=-1\n");
    Bookmarks("A", "URL=a\n");
    fs.FailOn(c.op, kHtml, Failed("disk full"));
    const RunReport report = Export();
    EXPECT_EQ(report.started, c.started);
    EXPECT_TRUE(report.AnyFailure());
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(text::FormatProblem(report.problems[0]), kHtml + ": " + c.reason);
    // New text takes the place of the old one only at commit, so in both rows the earlier content
    // must still be there.
    EXPECT_EQ(fs.Content(kHtml), "previous");
    EXPECT_EQ(fs.openFiles, 0);
    // Not created: nothing more is read and nothing is shown.
    const bool readA =
        std::find(fs.log.begin(), fs.log.end(), "open " + kIn + "A.wdt") != fs.log.end();
    EXPECT_EQ(readA, c.started);
    const std::vector<std::string> shown =
        c.started ? std::vector<std::string>{"A", text::kFinishedText} : std::vector<std::string>{};
    // The finished text appears even when the commit fails, so a caller must look at the report
    // and not at the progress to learn whether the file was written.
    EXPECT_EQ(progress.shown, shown);
  }
}

TEST_F(BookmarkExportTest, CountsTheFoldersAndBookmarksOfTheFileAndWhatFailed) {
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::pair<std::string, std::string>> files;
    FakeOp failOp;  // on failPath, unless it is empty
    std::string failPath;
    int afterLines;
    bool outOfMemory;  // the read of failPath throws std::bad_alloc instead
    // folders, bookmarks, failed, skipped, not read, notices, folders
    // written empty (a bookmark file missing or not opened)
    RunCounts counts;
    bool written;
  };
  std::string hundredAndTwo;
  std::vector<std::pair<std::string, std::string>> hundredFiles;
  for (int k = 1; k <= 102; ++k) {
    hundredAndTwo += "name=E" + std::to_string(k) + "\noya=-1\n";
    hundredFiles.push_back({"E" + std::to_string(k), "URL=u\nURL=v\nname=t\nURL=w\n"});
  }
  const Case cases[] = {
      {"clean",
       "name=A\noya=-1\nname=B\noya=1\n",
       {{"A", "name=1\nURL=1\nname=2\nURL=2\n"}, {"B", "URL=b\n"}},
       FakeOp::kOpen,
       "",
       0,
       false,
       {2, 3, 0, 0, 0, 0},
       true},
      {"a missing file and a read failure part-way: what was read counts",
       "name=A\noya=-1\nname=B\noya=-1\nname=C\noya=-1\n",
       {{"B", "name=1\nURL=1\nname=2\nURL=2\nname=3\nURL=3\n"}, {"C", "URL=c\n"}},
       FakeOp::kRead,
       kIn + "B.wdt",
       4,
       false,
       {3, 2, 2, 0, 0, 0, 1},
       true},
      {"a file that does not open is an empty folder too",
       "name=A\noya=-1\nname=B\noya=-1\n",
       {{"A", "URL=a\n"}, {"B", "URL=b\n"}},
       FakeOp::kOpen,
       kIn + "A.wdt",
       0,
       false,
       {2, 1, 1, 0, 0, 0, 1},
       true},
      {"out of memory part-way: that entry fails, what was read counts",
       "name=A\noya=-1\nname=B\noya=-1\n",
       {{"A", "name=1\nURL=1\nname=2\nURL=2\n"}, {"B", "URL=b\n"}},
       FakeOp::kRead,
       kIn + "A.wdt",
       3,
       true,
       {2, 2, 1, 0, 0, 0},
       true},
      {"skipped names, a child placed at the top, a replaced title",
       "name=CON\noya=-1\nname=Kid\noya=1\nname=a|b\noya=-1\n",
       {{"Kid", "name=\x01\nURL=k\n"}},
       FakeOp::kOpen,
       "",
       0,
       false,
       {1, 1, 0, 2, 0, 2},
       true},
      {"beyond the hundredth",
       hundredAndTwo,
       hundredFiles,
       FakeOp::kOpen,
       "",
       0,
       false,
       {100, 200, 0, 0, 2, 0},
       true},
      {"a commit that fails: the counts stay, no file is written",
       "name=A\noya=-1\n",
       {{"A", "URL=a\n"}},
       FakeOp::kCommit,
       kHtml,
       0,
       false,
       {1, 1, 0, 0, 0, 0},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List(c.list);
    for (const auto& [name, content] : c.files) Bookmarks(name, content);
    if (c.outOfMemory) {
      fs.ThrowBadAllocOnRead(c.failPath, c.afterLines);
    } else if (!c.failPath.empty()) {
      fs.FailOn(c.failOp, c.failPath, Failed("trouble"), c.afterLines);
    }
    const RunReport report = Export();
    ASSERT_TRUE(report.started) << Texts(report);
    EXPECT_EQ(Show(report.counts), Show(c.counts)) << Texts(report);
    EXPECT_EQ(report.exportedFile, c.written ? kHtml : "");
    // The bookmarks counted are the links in the file.
    if (c.written) {
      const std::string html = fs.Content(kHtml);
      std::uint64_t links = 0;
      for (std::size_t at = html.find("<A HREF="); at != std::string::npos;
           at = html.find("<A HREF=", at + 1)) {
        ++links;
      }
      EXPECT_EQ(links, report.counts.bookmarks) << html;
    }
  }
}

TEST_F(BookmarkExportTest, RefusesBadPathsAndAMissingOrUnreadableList) {
  struct Case {
    const char* what;
    std::string in;
    std::string html;
    bool list;           // the list exists
    bool listReadFails;  // reading it fails after one line
    std::string problem;
  } cases[] = {
      {"no WebAuto folder", "", kHtml, true, false,
       text::FolderNotGiven(FolderField::kWebAuto, fakes::kTestTerms)},
      {"a relative WebAuto folder", "WebAuto", kHtml, true, false,
       "WebAuto: " + text::FolderNotAbsolute(FolderField::kWebAuto, fakes::kTestTerms)},
      {"no HTML file", kIn, "", true, false, text::ExportPathNotAbsolute()},
      {"a relative HTML file", kIn, "out.html", true, false,
       "out.html: " + text::ExportPathNotAbsolute()},
      {"a drive-relative HTML file", kIn, "D:out.html", true, false,
       "D:out.html: " + text::ExportPathNotAbsolute()},
      {"a stream of the HTML file", kIn, kHtml + ":s", true, false,
       kHtml + ":s: " + text::ExportTargetIsStream()},
      {"the data stream of the folder list", kIn, kIn + "webauto.wfd::$DATA", true, false,
       kIn + "webauto.wfd::$DATA: " + text::ExportTargetIsStream()},
      {"a stream of a UNC path", kIn, "\\\\srv\\share\\b.html:s", true, false,
       "\\\\srv\\share\\b.html:s: " + text::ExportTargetIsStream()},
      {"the list missing", kIn, kHtml, false, false,
       kIn + "webauto.wfd: " + text::ListMissing(fakes::kTestTerms)},
      {"the list unreadable", kIn, kHtml, true, true,
       kIn + "webauto.wfd: " + text::ListUnreadable(Failed("bad sector"))},
      {"the list given as the WebAuto folder", kIn + "webauto.wfd", kHtml, true, false,
       kIn + "webauto.wfd: " + text::FolderIsAFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    if (c.list) List("name=A\noya=-1\n");
    Bookmarks("A", "URL=a\n");
    if (c.listReadFails) fs.FailOn(FakeOp::kRead, kIn + "webauto.wfd", Failed("bad sector"), 1);
    const RunReport report = Export(c.in, c.html);
    EXPECT_FALSE(report.started);
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(text::FormatProblem(report.problems[0]), c.problem);
    EXPECT_TRUE(progress.shown.empty());
    // Only the list may be opened; when it is not found, also its folder,
    // to tell whether that is a file.
    const std::string folder = c.in.substr(0, c.in.find_last_not_of('\\') + 1);
    for (const std::string& entry : fs.log) {
      EXPECT_TRUE(entry == "open " + folder + "\\webauto.wfd" || entry == "open " + folder)
          << entry;
    }
    EXPECT_FALSE(fs.HasFile(kHtml));
  }
}

// True for a log entry of the fake that only asks about a file: what it is,
// where a link leads, which file or folder it is.
bool OnlyAsks(const std::string& entry) {
  for (const char* question :
       {"inspect ", "follow ", "resolve ", "identify ", "identify-folder "}) {
    if (entry.rfind(question, 0) == 0) return true;
  }
  return false;
}

// The export's file by its identity: another name of the folder list or of a
// bookmark file the export reads (a link, an 8.3 name, another spelling: an
// alias of the fake) is refused before anything is created, and the data
// stays as it was; any other file is written, but for one in the WebAuto
// folder, which the folder's rules refuse.
TEST_F(BookmarkExportTest, RefusesAFileThatIsTheWebAutoDataByItsIdentity) {
  // CON is skipped for its name, as is ..\memo, whose file would lie outside
  // the WebAuto folder.
  const std::string list =
      "name=A\noya=-1\nname=CON\noya=-1\nname=B\noya=1\nname=..\\memo\noya=-1\n";
  struct Case {
    const char* what;
    std::string aliasOf;  // the file kHtml is another name of; empty: its own file
    FsResult identify;    // what identifying kHtml gives, when it fails
    std::string reason;   // empty: written
  } cases[] = {
      {"the folder list", kIn + "webauto.wfd", FsResult::Ok(), text::ExportTargetIsWebAutoData()},
      {"the first entry's bookmark file", kIn + "A.wdt", FsResult::Ok(),
       text::ExportTargetIsWebAutoData()},
      {"a later entry's bookmark file", kIn + "B.wdt", FsResult::Ok(),
       text::ExportTargetIsWebAutoData()},
      {"the bookmark file of an entry skipped for its name", kIn + "CON.wdt", FsResult::Ok(),
       text::ExportTargetIsWebAutoData()},
      {"identity not told", "", Failed("access denied"),
       text::ExportTargetNotChecked(Failed("access denied"))},
      {"an older export", "", FsResult::Ok(), ""},
      {"another name of a file of the user's elsewhere", "D:\\Out\\mine.html", FsResult::Ok(), ""},
      {"a file of the user's beside the data", kIn + "memo.txt", FsResult::Ok(),
       text::ExportTargetInWebAutoFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List(list);
    Bookmarks("A", "name=a\nURL=http://a/\n");
    Bookmarks("B", "URL=http://b/\n");
    fs.AddFile(kIn + "memo.txt", "mine");
    fs.AddFile(kIn + "CON.wdt", "name=c\nURL=http://c/\n");
    fs.AddFile("D:\\Out\\mine.html", "mine too");
    if (!c.aliasOf.empty()) {
      fs.AddAlias(kHtml, c.aliasOf);
    } else {
      fs.AddFile(kHtml, "an older export");
    }
    if (!c.identify.ok()) fs.FailOn(FakeOp::kIdentify, kHtml, c.identify);
    const std::string before = fs.Content(kHtml);

    const RunReport report = Export();
    EXPECT_EQ(fs.runsBegun, 1);
    if (c.reason.empty()) {
      EXPECT_TRUE(report.started) << Texts(report);
      EXPECT_NE(fs.Content(kHtml), before);
      EXPECT_EQ(fs.Content(kHtml).rfind(fakes::kBookmarkHtmlHeader[0], 0), 0u);
      // Compared with the list and the bookmark files of all its entries
      // that lie in the WebAuto folder, then its folder with the WebAuto
      // folder; nothing outside is asked about.
      std::vector<std::string> identified;
      for (const std::string& entry : fs.log) {
        if (entry.rfind("identify ", 0) == 0) identified.push_back(entry);
      }
      const std::string file = c.aliasOf.empty() ? kHtml : c.aliasOf;
      EXPECT_EQ(identified, (std::vector<std::string>{
                                "identify " + file, "identify " + kIn + "webauto.wfd",
                                "identify " + kIn + "A.wdt", "identify " + kIn + "CON.wdt",
                                "identify " + kIn + "B.wdt", "identify C:\\WebAuto"}));
      continue;
    }
    EXPECT_FALSE(report.started);
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(text::FormatProblem(report.problems[0]), kHtml + ": " + c.reason);
    EXPECT_EQ(fs.Content(kHtml), before);
    EXPECT_EQ(fs.Content(kIn + "webauto.wfd"), list);
    EXPECT_TRUE(progress.shown.empty());
    // Nothing created; of the data only the list was read, and of a file in
    // the WebAuto folder its first line.
    for (const std::string& entry : fs.log) {
      EXPECT_TRUE(entry == "open " + kIn + "webauto.wfd" || entry == "open " + c.aliasOf ||
                  OnlyAsks(entry))
          << entry;
    }
    // The export's own refusal, asked for before anything else is done.
    EntryTable checked;
    fs.log.clear();
    const std::optional<Problem> refused = ExportTargetRefusal(fs, decoder, checked, kIn, kHtml);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(text::FormatProblem(*refused), text::FormatProblem(report.problems[0]));
    for (const std::string& entry : fs.log) {
      EXPECT_TRUE(entry.rfind("open ", 0) == 0 || OnlyAsks(entry)) << entry;
    }
  }
}

TEST_F(BookmarkExportTest, TheRefusalAskedBeforehandIsNothingWhereTheExportGoesOn) {
  struct Case {
    const char* what;
    std::string in;
    bool list;
    bool bookmarkUntold;  // identifying A.wdt fails: it cannot be read by that name either
  } cases[] = {
      {"a file that does not exist yet", kIn, true, false},
      {"a bookmark file whose identity is not told", kIn, true, true},
      {"no WebAuto folder: the export says so itself", "", true, false},
      {"the list missing: the export says so itself", kIn, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    if (c.list) List("name=A\noya=-1\n");
    Bookmarks("A", "URL=http://a/\n");
    if (c.bookmarkUntold) {
      // The target has to exist here, or the bookmark files would not be identified at all and the
      // planned failure would not be reached.
      fs.AddFile(kHtml, "an older export");
      // An unknown identity is treated differently on the two sides: for the target it is a
      // refusal, for a bookmark file it is not.
      fs.FailOn(FakeOp::kIdentify, kIn + "A.wdt", Failed("busy"));
    }
    EntryTable checked;
    EXPECT_FALSE(ExportTargetRefusal(fs, decoder, checked, c.in, kHtml).has_value());
    EXPECT_EQ(fs.Content(kHtml), c.bookmarkUntold ? "an older export" : "");
  }
}

// The order as "slot:depth" words, for readable comparisons.
std::string OrderText(const ExportOrder& order) {
  std::string text;
  for (int16_t i = 0; i < order.count; ++i) {
    if (!text.empty()) text += ' ';
    text += std::to_string(order.steps[i].slot) + ":" + std::to_string(order.steps[i].depth);
  }
  return text;
}

TEST(BookmarkExportOrderTest, PreOrderWithChildrenInListOrder) {
  struct Case {
    const char* what;
    std::vector<int16_t> parents;  // Parent of slots 1..n as ResolveParents gives them
    std::vector<int16_t> skipped;  // slots that are not usable
    const char* order;
  };
  const Case cases[] = {
      {"no entries", {}, {}, ""},
      {"flat", {-1, -1, -1}, {}, "1:1 2:1 3:1"},
      {"a chain", {-1, 1, 2}, {}, "1:1 2:2 3:3"},
      {"a sibling after a nested child", {-1, 1, 2, 1, -1}, {}, "1:1 2:2 3:3 4:2 5:1"},
      // A child may come before its parent in the list; it is written under it.
      {"a child listed first", {3, -1, -1}, {}, "2:1 3:1 1:2"},
      {"children in list order, not nesting order", {-1, -1, 1, 2, 1}, {}, "1:1 3:2 5:2 2:1 4:2"},
      {"skipped entries are left out", {-1, -1, -1}, {2}, "1:1 3:1"},
      // Links to a skipped entry never come from ResolveParents; the entry
      // goes to the top level rather than vanishing.
      {"a link to a skipped entry", {-1, 1}, {1}, "2:1"},
      {"cyclic links are left out", {2, 1, -1}, {}, "3:1"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    ParentLinks links;
    links.parent.fill(-1);
    std::array<bool, kMaxEntries + 1> usable{};
    const auto n = static_cast<int16_t>(row.parents.size());
    for (int16_t k = 1; k <= n; ++k) {
      links.parent[k] = row.parents[k - 1];
      usable[k] = true;
    }
    for (int16_t k : row.skipped) usable[k] = false;
    EXPECT_EQ(OrderText(BookmarkExportOrder(links, n, usable)), row.order);
  }
}

TEST(BookmarkExportOrderTest, AHundredNestedEntriesAndAHundredSiblings) {
  std::array<bool, kMaxEntries + 1> usable{};
  usable.fill(true);
  ParentLinks chain;
  ParentLinks flat;
  chain.parent.fill(-1);
  flat.parent.fill(-1);
  for (int16_t k = 2; k <= kMaxEntries; ++k) chain.parent[k] = static_cast<int16_t>(k - 1);

  const ExportOrder deep = BookmarkExportOrder(chain, kMaxEntries, usable);
  const ExportOrder wide = BookmarkExportOrder(flat, kMaxEntries, usable);
  ASSERT_EQ(deep.count, kMaxEntries);
  ASSERT_EQ(wide.count, kMaxEntries);
  for (int16_t i = 0; i < kMaxEntries; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(deep.steps[i].slot, i + 1);
    EXPECT_EQ(deep.steps[i].depth, i + 1);
    EXPECT_EQ(wide.steps[i].slot, i + 1);
    EXPECT_EQ(wide.steps[i].depth, 1);
  }
}

// A name is the folder list's or a bookmark file's as the system takes it:
// on Windows in any case and without trailing dots and blanks, on POSIX only
// as its bytes are.
TEST(NameIsWebAutoDataTest, TheNamesTheSystemTakesForTheListOrABookmarkFile) {
  struct Case {
    const char* name;
    bool windows;  // with '\\'
    bool posix;    // with '/'
  } cases[] = {
      {"webauto.wfd", true, true},             // the folder list
      {"News.wdt", true, true},                // a bookmark file
      {"x.wdt", true, true},                   // of no listed entry: still one
      {".wdt", true, true},                    // the extension alone is a name of that pattern
      {"WebAuto.WFD", true, false},            // letters in other case
      {"A.WDT", true, false},                  //
      {"E101.wdt.", true, false},              // a trailing dot, dropped by Windows
      {"webauto.wfd. .", true, false},         // trailing dots and blanks
      {"tools.WDT ", true, false},             // other case and a trailing blank
      {"webauto.html", false, false},          // another file
      {"wdt", false, false},                   // no extension
      {"x.wdt.html", false, false},            // ".wdt" not at the end
      {"webauto.wfd2", false, false},          //
      {"awebauto.wfd", false, false},          //
      {" webauto.wfd", false, false},          // a leading blank stays
      {"...", false, false},                   // dots only: no name at all on Windows
      {"", false, false},                      //
      {"E101.wdt\xE3\x80\x80", false, false},  // an ideographic space is no blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameIsWebAutoData(c.name, '\\'), c.windows);
    EXPECT_EQ(NameIsWebAutoData(c.name, '/'), c.posix);
  }
}

// What a fake holds at `paths`, for telling that a refused export changed
// nothing: each file's content, or that a link or nothing is there.
std::vector<std::string> Held(const FakeFileSystem& fs, const std::vector<std::string>& paths) {
  std::vector<std::string> held;
  for (const std::string& path : paths) {
    held.push_back(path + (fs.HasSymlink(path) ? " link to " : " ") +
                   (fs.HasFile(path) ? fs.Content(path) : "-"));
  }
  return held;
}

// Every target the export must not write, and beside them the ones it may:
// refused before anything is created, named with the reason, the WebAuto
// folder and the file as they were; a written one gets the document.
TEST_F(BookmarkExportTest, WritesOnlyARegularFileOfItsOwnOutsideTheWebAutoData) {
  std::string hundredAndOne;
  for (int k = 1; k <= 101; ++k) {
    hundredAndOne.append("name=E").append(std::to_string(k)).append("\noya=-1\n");
  }
  const std::string earlier = std::string(kBookmarkDoctype) + "\r\n<DL><p>\r\n";
  const FsResult invalidName = {FsStatus::kOther, "bad name", FsErrorKind::kInvalidName, 123};
  struct Case {
    const char* what;
    std::string target;
    std::function<void(FakeFileSystem&)> setup;
    std::string reason;        // empty: written
    std::string written = "";  // where the document lands when written
  };
  const std::vector<Case> cases = {
      {"the 101st entry's bookmark file, not read", kIn + "E101.wdt", nullptr,
       text::ExportTargetNamedAsWebAutoData()},
      {"the same with a trailing dot", kIn + "E101.wdt.", nullptr,
       text::ExportTargetNamedAsWebAutoData()},
      {"an unlisted bookmark file", kIn + "Old.wdt", nullptr,
       text::ExportTargetNamedAsWebAutoData()},
      {"a new .wdt name, in other case and with a blank", kIn + "new.WDT ", nullptr,
       text::ExportTargetNamedAsWebAutoData()},
      {"the extension alone", kIn + ".wdt", nullptr, text::ExportTargetNamedAsWebAutoData()},
      {"the list's name in other case, new to the fake", kIn + "WEBAUTO.WFD", nullptr,
       text::ExportTargetNamedAsWebAutoData()},
      {"a file of the user's in the WebAuto folder", kIn + "memo.txt", nullptr,
       text::ExportTargetInWebAutoFolder()},
      {"an empty file there", kIn + "empty.html",
       [](FakeFileSystem& f) { f.AddFile(kIn + "empty.html", ""); },
       text::ExportTargetInWebAutoFolder()},
      {"a file there whose first line only holds the doctype", kIn + "later.html",
       [](FakeFileSystem& f) {
         f.AddFile(kIn + "later.html", "x\r\n" + std::string(kBookmarkDoctype) + "\r\n");
       },
       text::ExportTargetInWebAutoFolder()},
      {"a file there that cannot be read to tell", kIn + "earlier.html",
       [](FakeFileSystem& f) { f.FailOn(FakeOp::kOpen, kIn + "earlier.html", Failed("busy")); },
       text::ExportTargetInWebAutoFolder()},
      {"the WebAuto folder by another name of it", "D:\\Linked\\Old.wdt",
       [](FakeFileSystem& f) { f.AddAlias("D:\\Linked", "C:\\WebAuto"); },
       text::ExportTargetNamedAsWebAutoData()},
      {"a FIFO or device", "D:\\Out\\fifo",
       [](FakeFileSystem& f) { f.AddSpecial("D:\\Out\\fifo"); },
       text::ExportTargetNotAFile(NodeKind::kSpecial)},
      {"a device name", "D:\\Out\\NUL", [](FakeFileSystem& f) { f.AddSpecial("D:\\Out\\NUL"); },
       text::ExportTargetNotAFile(NodeKind::kSpecial)},
      {"a folder", "D:\\Out", nullptr, text::ExportTargetNotAFile(NodeKind::kFolder)},
      {"a link to a folder", "D:\\Out\\linked",
       [](FakeFileSystem& f) { f.AddLink("D:\\Out\\linked"); },
       text::ExportTargetNotAFile(NodeKind::kFolder)},
      {"a link that leads nowhere", "D:\\Out\\dangling.html",
       [](FakeFileSystem& f) { f.AddSymlink("D:\\Out\\dangling.html", "D:\\Out\\gone.html"); },
       text::ExportTargetLeadsNowhere()},
      {"a link to a file in the WebAuto folder", "D:\\Out\\memo.html",
       [](FakeFileSystem& f) { f.AddSymlink("D:\\Out\\memo.html", kIn + "memo.txt"); },
       text::ExportTargetInWebAutoFolder()},
      {"a link to the 101st entry's bookmark file", "D:\\Out\\e101.html",
       [](FakeFileSystem& f) { f.AddSymlink("D:\\Out\\e101.html", kIn + "E101.wdt"); },
       text::ExportTargetNamedAsWebAutoData()},
      {"a name the system refuses", "D:\\Out\\a<b.html",
       [&](FakeFileSystem& f) { f.FailOn(FakeOp::kInspect, "D:\\Out\\a<b.html", invalidName); },
       text::ExportTargetBadName(invalidName)},
      {"a kind that cannot be told", kHtml,
       [](FakeFileSystem& f) { f.FailOn(FakeOp::kInspect, kHtml, Failed("access denied")); },
       text::ExportTargetNotChecked(Failed("access denied"))},
      {"a file that cannot be followed", kHtml,
       [](FakeFileSystem& f) {
         f.AddFile(kHtml, "old");
         f.FailOn(FakeOp::kResolve, kHtml, Failed("loop"));
       },
       text::ExportTargetNotChecked(Failed("loop"))},
      {"a folder whose identity cannot be told", kHtml,
       [](FakeFileSystem& f) { f.FailOn(FakeOp::kIdentifyFolder, kHtml, Failed("access denied")); },
       text::ExportTargetNotChecked(Failed("access denied"))},
      {"the WebAuto folder's identity cannot be told", kHtml,
       [](FakeFileSystem& f) { f.FailOn(FakeOp::kIdentify, kIn, Failed("busy")); },
       text::ExportTargetNotChecked(Failed("busy"))},
      // Written:
      {"an earlier export in the WebAuto folder", kIn + "earlier.html", nullptr, "",
       kIn + "earlier.html"},
      {"a new HTML name there", kIn + "new.html", nullptr, "", kIn + "new.html"},
      {"a new file elsewhere", kHtml, nullptr, "", kHtml},
      {"a file elsewhere", kHtml, [](FakeFileSystem& f) { f.AddFile(kHtml, "old"); }, "", kHtml},
      {"a link to a file elsewhere: the file gets it, the link stays", "D:\\Out\\link.html",
       [](FakeFileSystem& f) {
         f.AddFile("D:\\Out\\real.html", "old");
         f.AddSymlink("D:\\Out\\link.html", "D:\\Out\\real.html");
       },
       "", "D:\\Out\\real.html"},
      {"a link to an earlier export in the WebAuto folder", "D:\\Out\\link.html",
       [](FakeFileSystem& f) { f.AddSymlink("D:\\Out\\link.html", kIn + "earlier.html"); }, "",
       kIn + "earlier.html"},
      {"a file named -, not standard output", "D:\\Out\\-", nullptr, "", "D:\\Out\\-"},
      {"a folder that is missing: left to the creation", "D:\\Missing\\b.html", nullptr,
       text::ExportNotCreated(fakes::Failed("not found")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    List(hundredAndOne);
    for (int k = 1; k <= 101; ++k) {
      Bookmarks(std::string("E").append(std::to_string(k)), "name=t\nURL=http://e/\n");
    }
    Bookmarks("Old", "name=o\nURL=http://o/\n");
    fs.AddFile(kIn + "memo.txt", "mine");
    fs.AddFile(kIn + "earlier.html", earlier);
    if (c.setup) c.setup(fs);
    std::vector<std::string> paths = {
        c.target,        kIn + "webauto.wfd", kIn + "E1.wdt",       kIn + "E101.wdt",
        kIn + "Old.wdt", kIn + "memo.txt",    kIn + "earlier.html", "D:\\Out\\real.html"};
    const std::vector<std::string> before = Held(fs, paths);

    const RunReport report = Export(kIn, c.target);
    const bool created = std::any_of(fs.log.begin(), fs.log.end(), [](const std::string& entry) {
      return entry.rfind("create ", 0) == 0;
    });
    if (!c.written.empty()) {
      ASSERT_TRUE(report.started) << Texts(report);
      EXPECT_EQ(report.exportedFile, c.target);
      const std::string html = fs.Content(c.written);
      EXPECT_EQ(html.rfind(std::string(kBookmarkDoctype) + "\r\n", 0), 0u) << html;
      EXPECT_NE(html.find(">E100</H3>"), std::string::npos);
      EXPECT_EQ(fs.HasSymlink(c.target), before[0].find(" link to ") != std::string::npos);
      // Nothing else changed.
      std::vector<std::string> after = Held(fs, paths);
      for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i] != c.target && paths[i] != c.written) {
          EXPECT_EQ(after[i], before[i]);
        }
      }
      EXPECT_TRUE(fs.standardOutput.empty());
      continue;
    }
    EXPECT_FALSE(report.started);
    ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
    EXPECT_EQ(text::FormatProblem(report.problems[0]), c.target + ": " + c.reason);
    EXPECT_EQ(Held(fs, paths), before);
    EXPECT_TRUE(progress.shown.empty());
    if (c.reason == text::ExportNotCreated(fakes::Failed("not found"))) continue;
    EXPECT_FALSE(created) << "created before the refusal";
    // The refusal asked for beforehand is the same.
    EntryTable checked;
    const std::optional<Problem> refused = ExportTargetRefusal(fs, decoder, checked, kIn, c.target);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(text::FormatProblem(*refused), text::FormatProblem(report.problems[0]));
  }
}

// Two files are the same only on the same volume: a file on another volume
// whose index is the folder list's is not the list, nor is its folder the
// WebAuto folder for sharing the WebAuto folder's index.
TEST_F(BookmarkExportTest, AnIdentityIsTheVolumeAndTheIndexTogether) {
  List("name=A\noya=-1\n");
  Bookmarks("A", "URL=http://a/\n");
  fs.AddFile(kHtml, "an older export");
  FileIdentity html, list, out, webauto;
  ASSERT_TRUE(fs.IdentifyFile(kHtml, html).ok());
  ASSERT_TRUE(fs.IdentifyFile(kIn + "webauto.wfd", list).ok());
  ASSERT_TRUE(fs.IdentifyFile("D:\\Out", out).ok());
  ASSERT_TRUE(fs.IdentifyFile(kIn, webauto).ok());
  // What makes the case: the same index on two volumes.
  ASSERT_EQ(html.index, list.index);
  ASSERT_NE(html.volume, list.volume);
  ASSERT_EQ(out.index, webauto.index);
  ASSERT_NE(out.volume, webauto.volume);
  const RunReport report = Export();
  EXPECT_TRUE(report.started) << Texts(report);
  EXPECT_TRUE(report.problems.empty()) << Texts(report);
  EXPECT_EQ(fs.Content(kHtml).rfind(kBookmarkDoctype, 0), 0u);
}

// On POSIX a name is taken as its bytes are, and ":" is a character like any
// other: only the names WebAuto's own are refused in its folder, found by the
// folder's identity (".." and other spellings of it), not by the text.
TEST(BookmarkExportPosixTest, NamesAreTheirBytesAndTheFolderIsFoundByItsIdentity) {
  const std::string in = "/w/";
  struct Case {
    const char* what;
    std::string target;
    std::string reason;  // empty: written
  } cases[] = {
      {"a colon is no stream", "/out/a:b.html", ""},
      {"the folder list's name elsewhere", "/out/webauto.wfd", ""},
      {"the folder's parent", "/webauto.wfd", ""},
      {"a bookmark file's name in a subfolder", "/w/sub/A.wdt", ""},
      {"a backslash is part of a name, in the root", "/w\\A.wdt", ""},
      {"other case is another name", "/w/OLD.WDT", ""},
      {"a trailing dot is part of the name", "/w/E101.wdt.", ""},
      {"a bookmark file's name", "/w/E101.wdt", text::ExportTargetNamedAsWebAutoData()},
      {"the folder through ..", "/w/sub/../New.wdt", text::ExportTargetNamedAsWebAutoData()},
      {"the folder list, not listed itself", "/w/webauto.wfd", text::ExportTargetIsWebAutoData()},
      {"a file of the user's", "/w/memo.txt", text::ExportTargetInWebAutoFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs('/');
    fs.AddRoot("/");
    fs.AddFolder("/w/sub");
    fs.AddFolder("/out");
    fs.AddAlias("/w/sub/..", "/w");
    fs.AddFile("/w/webauto.wfd", "name=A\noya=-1\n");
    fs.AddFile("/w/A.wdt", "URL=http://a/\n");
    fs.AddFile("/w/memo.txt", "mine");
    fakes::PassThroughDecoder decoder;
    EntryTable table;
    RecordingProgress progress;
    const RunReport report =
        ExportBookmarks(fs, decoder, table, in, c.target, fakes::kTestTerms, progress);
    if (c.reason.empty()) {
      EXPECT_TRUE(report.started) << Texts(report);
      EXPECT_EQ(fs.Content(c.target).rfind(kBookmarkDoctype, 0), 0u);
    } else {
      EXPECT_FALSE(report.started);
      ASSERT_EQ(report.problems.size(), 1u) << Texts(report);
      EXPECT_EQ(text::FormatProblem(report.problems[0]), c.target + ": " + c.reason);
      EXPECT_EQ(fs.Content("/w/memo.txt"), "mine");
      EXPECT_EQ(fs.Content("/w/webauto.wfd"), "name=A\noya=-1\n");
    }
  }
}

// "-" is standard output: the document is written there as it would be to a
// file, without asking what the name is; the summary calls it so, and a
// failure to write it is the export's failure. A dry run writes nothing.
TEST_F(BookmarkExportTest, TheDocumentGoesToStandardOutputForDash) {
  auto setUp = [&] {
    Reset();
    List("name=A\noya=-1\nname=B\noya=1\n");
    Bookmarks("A", "name=a\nURL=http://a/\n");
    Bookmarks("B", "URL=http://b/\n");
  };
  setUp();
  const RunReport toFile = Export();
  ASSERT_TRUE(toFile.started) << Texts(toFile);
  const std::string document = fs.Content(kHtml);
  progress.shown.clear();
  fs.log.clear();

  const RunReport report = Export(kIn, kStandardOutputName);
  EXPECT_TRUE(report.started);
  EXPECT_TRUE(report.problems.empty()) << Texts(report);
  EXPECT_EQ(fs.standardOutput, document);
  EXPECT_EQ(report.exportedFile, kStandardOutputName);
  const std::string summary = text::ExportSummary(report, false);
  EXPECT_NE(summary.find(text::kStandardOutputWords), std::string::npos) << summary;
  EXPECT_EQ(summary.find("-"), std::string::npos) << summary;
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"A", "B", text::kFinishedText}));
  EXPECT_EQ(fs.log, (std::vector<std::string>{"open " + kIn + "webauto.wfd", "create -",
                                              "open " + kIn + "A.wdt", "open " + kIn + "B.wdt",
                                              "commit -"}));
  EXPECT_FALSE(fs.HasFile("-"));
  EXPECT_FALSE(ExportTargetRefusal(fs, decoder, table, kIn, kStandardOutputName).has_value());

  struct Case {
    const char* what;
    FakeOp op;
    bool started;
  } failures[] = {
      {"standard output not there", FakeOp::kCreate, false},
      {"a closed pipe", FakeOp::kCommit, true},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.what);
    setUp();
    fs.FailOn(c.op, fakes::kStandardOutputPath, Failed("broken pipe"));
    const RunReport failed = Export(kIn, kStandardOutputName);
    EXPECT_EQ(failed.started, c.started);
    EXPECT_TRUE(failed.AnyFailure());
    ASSERT_EQ(failed.problems.size(), 1u) << Texts(failed);
    EXPECT_EQ(text::FormatProblem(failed.problems[0]),
              text::ExportStandardOutputNotWritten(Failed("broken pipe")));
    EXPECT_EQ(failed.exportedFile, "");
    EXPECT_EQ(fs.standardOutput, "");
  }

  setUp();
  DryRunFileSystem dry(fs);
  const RunReport dryReport =
      ExportBookmarks(dry, decoder, table, kIn, kStandardOutputName, fakes::kTestTerms, progress);
  EXPECT_TRUE(dryReport.started);
  EXPECT_EQ(dryReport.exportedFile, kStandardOutputName);
  EXPECT_EQ(fs.standardOutput, "");
  EXPECT_EQ(std::count(fs.log.begin(), fs.log.end(), "create -"), 0);
}

// The sample WebAuto folder exported to a real file and read back by the
// independent reader tests/check_bookmark_html.py. It needs two settings from
// the environment, given by its CTest entry: VELLPORT_EXAMPLES, the sample
// folder, and VELLPORT_HTML_CHECKER, the command that runs the reader.
TEST(SampleExportTest, TheIndependentReaderReadsTheSamplesTree) {
  const char* examples = std::getenv("VELLPORT_EXAMPLES");
  const char* checker = std::getenv("VELLPORT_HTML_CHECKER");
  if (!examples || !checker) GTEST_SKIP() << "VELLPORT_EXAMPLES or VELLPORT_HTML_CHECKER not set";
  fakes::ScopedTempDir dir;
  const std::string html = dir.Folder() + "webauto.html";
  const std::string tree = dir.Folder() + "tree.txt";
  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  EntryTable table;
  RecordingProgress progress;
  const RunReport report = ExportBookmarks(RealFileSystem(), *decoder, table, examples, html,
                                           fakes::kTestTerms, progress);
  EXPECT_TRUE(report.started);
  EXPECT_TRUE(report.problems.empty()) << Texts(report);

  const std::string command = std::string(checker) + " '" + html + "' > '" + tree + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::unique_ptr<LineReader> lines;
  ASSERT_TRUE(RealFileSystem().OpenForRead(tree, lines).ok());
  std::vector<std::string> read;
  std::string line;
  while (lines->ReadLine(line) == ReadStatus::kLine) read.push_back(line);
  // examples/webauto: ニュース > スポーツ > 野球, ソフトウェア > 表示テスト, 旅行.
  EXPECT_EQ(read, (std::vector<std::string>{
                      "WebAuto",
                      "  ニュース",
                      "    毎日のニュース\thttp://news.example.jp/",
                      "    天気予報\thttp://weather.example.jp/today",
                      "    スポーツ",
                      "      スポーツ総合\thttp://sports.example.jp/",
                      "      野球",
                      "        プロ野球 試合結果\thttp://baseball.example.jp/score?d=today&t=all",
                      "        高校野球\thttp://koukou.example.jp/",
                      "  ソフトウェア",
                      "    フリーソフト紹介\thttp://soft.example.jp/",
                      "    アップデート情報\thttp://soft.example.jp/update",
                      "    表示テスト",
                      "      表示の確認\tタブ入り\thttp://hyouji.example.jp/表",
                      "  旅行",
                      "    温泉ガイド\thttp://onsen.example.jp/",
                      "    時刻表\thttp://jikoku.example.jp/",
                  }));
}

}  // namespace
}  // namespace vellport
