// Tests of the bookmark HTML writer: the text rules with the real CP932
// decoder, the documents the writer produces, and the export's order walked
// with it.
#include "conversion/bookmark_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/bookmark_export.h"
#include "tests/expected_bookmark_html.h"
#include "tests/fake_file_system.h"

namespace vellport {
namespace {

using fakes::FakeFileSystem;

// U+FFFD spelled out as its three UTF-8 bytes, so the expected texts state the exact bytes that
// stand in for a replaced character.
constexpr const char* kFffd = "\xEF\xBF\xBD";

// The expectation only records a failed opening and lets the test go on, while the fixture below
// dereferences the result, so these tests need a platform on which the CP932 decoder opens.
std::unique_ptr<NameDecoder> Cp932() {
  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  EXPECT_NE(decoder, nullptr);
  return decoder;
}

TEST(HtmlTextTest, EscapesAndReplaces) {
  struct Case {
    const char* what;
    std::string native;
    std::string html;
    bool replaced;
  };
  // A std::string, because "a" + kFffd would add two pointers, which does not compile; the rows
  // below join literals around it.
  const std::string f = kFffd;
  const Case cases[] = {
      {"empty", "", "", false},
      {"plain Japanese", "ニュース", "ニュース", false},
      {"the four escaped characters", "a&b<c>d\"e", "a&amp;b&lt;c&gt;d&quot;e", false},
      {"an entity stays literal text", "&amp;", "&amp;amp;", false},
      {"apostrophe and backslash pass", "it's \\", "it's \\", false},
      {"TAB passes", "a\tb", "a\tb", false},
      {"NUL", std::string("a\0b", 3), "a" + f + "b", true},
      {"CR and LF", "a\rb\n", "a" + f + "b" + f, true},
      {"DEL", "\x7F", f, true},
      {"C1 control U+0085", "x\xC2\x85", "x" + f, true},
      {"C1 control U+009F, the last one", "\xC2\x9F", f, true},
      {"U+00A0 is no control", "\xC2\xA0", "\xC2\xA0", false},
      {"a byte that is not UTF-8", "a\xFFz", "a" + f + "z", true},
      {"a truncated character: one U+FFFD per byte", "\xE8\xA1", f + f, true},
      {"an overlong slash", "\xC0\xAF", f + f, true},
      {"a surrogate", "\xED\xA0\x80", f + f + f, true},
      {"above U+10FFFF", "\xF4\x90\x80\x80", f + f + f + f, true},
      {"an emoji passes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // The seed is itself a character that gets escaped: a function that cleared `out`, or escaped
    // all of it and not just the new text, would fail on each row, the empty one included.
    std::string out = "<";
    EXPECT_EQ(AppendHtmlText(out, row.native), row.replaced);
    EXPECT_EQ(out, "<" + row.html) << "appends after what is there";
  }
}

// Lines of a document as the writer leaves them in a file: CR LF after each.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines of a whole document with `body` inside the top folder.
std::vector<std::string> Document(const std::vector<std::string>& body) {
  // Works on a copy of the header, so the shared one stays as it is for the next call. Body lines
  // bring their own indentation, eight spaces for what lies directly in the top folder.
  std::vector<std::string> lines = fakes::kBookmarkHtmlHeader;
  lines.insert(lines.end(), body.begin(), body.end());
  lines.insert(lines.end(), fakes::kBookmarkHtmlFooter.begin(), fakes::kBookmarkHtmlFooter.end());
  return lines;
}

// Runs a test's calls between the opening and closing of one document and hands back the committed
// bytes. Each test gets a fresh fixture, and so an empty disk, but several Write calls in one test
// share the disk and the decoder and write the same path again.
class BookmarkHtmlWriterTest : public ::testing::Test {
 protected:
  BookmarkHtmlWriterTest() { fs.AddRoot("D:\\"); }

  // Writes through a real LineWriter of the fake and returns what was committed.
  template <typename Body>
  std::string Write(Body body) {
    std::unique_ptr<LineWriter> out;
    EXPECT_TRUE(fs.CreateForWrite(kPath, out).ok());
    // ASSERT_TRUE returns without a value and cannot be used in a function that returns a string,
    // so the null writer is caught by hand before it is dereferenced.
    if (!out) return "";
    BookmarkHtmlWriter writer(*out, *decoder);
    writer.OpenDocument();
    // The body starts with just the top folder open and may leave its own folders open, since
    // CloseDocument ends them.
    body(writer);
    writer.CloseDocument();
    // Has to come after CloseDocument, or the closing lines would be missing from the content read
    // back below.
    EXPECT_TRUE(out->Commit().ok());
    return fs.Content(kPath);
  }

  static constexpr const char* kPath = "D:\\webauto.html";
  FakeFileSystem fs;
  std::unique_ptr<NameDecoder> decoder = Cp932();
};

TEST_F(BookmarkHtmlWriterTest, AnEmptyTree) {
  EXPECT_EQ(Write([](BookmarkHtmlWriter&) {}), Lines(Document({})));
}

TEST_F(BookmarkHtmlWriterTest, NestedSiblingAndEmptyFolders) {
  const std::string html = Write([](BookmarkHtmlWriter& w) {
    EXPECT_FALSE(w.BeginFolder("ニュース"));
    // Folder names are native text, but titles and addresses are CP932 bytes: 0x95 0x5C is the
    // single character 表, though its second byte alone is a backslash. The quotes in the address
    // must become entities, or they would end the HREF attribute early.
    EXPECT_FALSE(w.Bookmark("\x95\x5C", "http://a/?x=1&y=\"2\""));
    // Leaves no trace in the expected document, where スポーツ follows 表 directly, and reports no
    // replacement either.
    EXPECT_FALSE(w.Bookmark("no address", ""));
    EXPECT_FALSE(w.BeginFolder("スポーツ"));
    EXPECT_FALSE(w.Bookmark("\x83\x5C", "http://s/"));
    w.EndFolder();
    w.EndFolder();
    EXPECT_FALSE(w.BeginFolder("ツール"));
    w.EndFolder();
    EXPECT_FALSE(w.BeginFolder(" a<b> "));
    w.EndFolder();
  });
  EXPECT_EQ(html, Lines(Document({
                      "        <DT><H3>ニュース</H3>",
                      "        <DL><p>",
                      "            <DT><A HREF=\"http://a/?x=1&amp;y=&quot;2&quot;\">表</A>",
                      "            <DT><H3>スポーツ</H3>",
                      "            <DL><p>",
                      "                <DT><A HREF=\"http://s/\">ソ</A>",
                      "            </DL><p>",
                      "        </DL><p>",
                      "        <DT><H3>ツール</H3>",
                      "        <DL><p>",
                      "        </DL><p>",
                      "        <DT><H3> a&lt;b&gt; </H3>",
                      "        <DL><p>",
                      "        </DL><p>",
                  })));
}

// The result belongs to one call and does not stick: the last bookmark returns false after three
// calls that returned true. The folder is left open, so its closing line comes from CloseDocument.
TEST_F(BookmarkHtmlWriterTest, ReportsReplacementsPerCall) {
  const std::string html = Write([](BookmarkHtmlWriter& w) {
    EXPECT_TRUE(w.BeginFolder("a\x01"));
    EXPECT_TRUE(w.Bookmark("bad\xFD", "http://ok/"));
    EXPECT_TRUE(w.Bookmark("ok", std::string("http://\0/", 9)));
    EXPECT_FALSE(w.Bookmark("ok\tok", "http://ok/"));
  });
  const std::string f = kFffd;
  EXPECT_EQ(html, Lines(Document({
                      "        <DT><H3>a" + f + "</H3>",
                      "        <DL><p>",
                      "            <DT><A HREF=\"http://ok/\">bad" + f + "</A>",
                      "            <DT><A HREF=\"http://" + f + "/\">ok</A>",
                      "            <DT><A HREF=\"http://ok/\">ok\tok</A>",
                      "        </DL><p>",
                  })));
}

// Titles and addresses are data bytes: decoded from CP932, then escaped,
// each bookmark on its own line in the top folder.
TEST_F(BookmarkHtmlWriterTest, DecodesTitlesAndAddressesFromCp932) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string html;
    bool replaced;
  };
  const std::string f = kFffd;
  // The literal with 0xFD is split in two because a hex escape takes in all hex digits that
  // follow, and "b" is one.
  const Case cases[] = {
      {"表 has 0x5C as its second byte", "\x95\x5C", "表", false},
      {"ソ has 0x5C as its second byte", "\x83\x5C\x83\x74\x83\x67", "ソフト", false},
      {"an address with a quote and an ampersand", "http://x/?a=\"1\"&b=2",
       "http://x/?a=&quot;1&quot;&amp;b=2", false},
      {"< and > around 表", "<\x95\x5C>", "&lt;表&gt;", false},
      {"TAB inside a title", "a\tb", "a\tb", false},
      {"NUL inside a title", std::string("a\0b", 3), "a" + f + "b", true},
      {"a byte outside CP932",
       "a\xFD"
       "b",
       "a" + f + "b", true},
      {"a truncated last character", "\x95\x5C\x82", "表" + f, true},
      // The 0x5C after a bad lead byte is its own character again.
      {"an unassigned code ending in 0x5C", "\x82\x5C", f + "\\", true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    for (const bool asTitle : {true, false}) {
      SCOPED_TRACE(asTitle ? "as the title" : "as the address");
      const std::string html = Write([&](BookmarkHtmlWriter& w) {
        EXPECT_EQ(asTitle ? w.Bookmark(row.bytes, "http://a/") : w.Bookmark("t", row.bytes),
                  row.replaced);
      });
      const std::string line = asTitle ? "<DT><A HREF=\"http://a/\">" + row.html + "</A>"
                                       : "<DT><A HREF=\"" + row.html + "\">t</A>";
      EXPECT_EQ(html, Lines(Document({"        " + line})));
    }
  }
}

TEST_F(BookmarkHtmlWriterTest, CloseDocumentClosesOpenFoldersAndEndFolderStopsAtTheTop) {
  const std::string html = Write([](BookmarkHtmlWriter& w) {
    w.EndFolder();  // only the top folder is open: nothing happens
    // Both folders stay open on purpose: CloseDocument has to write two closing lines, the inner
    // one at twelve spaces before the outer one at eight.
    w.BeginFolder("a");
    w.BeginFolder("b");
  });
  EXPECT_EQ(html, Lines(Document({
                      "        <DT><H3>a</H3>",
                      "        <DL><p>",
                      "            <DT><H3>b</H3>",
                      "            <DL><p>",
                      "            </DL><p>",
                      "        </DL><p>",
                  })));
}

// Depth 1 is a folder directly in the top folder. The first three calls find exactly depth - 1
// folders open and close nothing; "d" at depth 2 finds three open and closes two, which leaves "a"
// as its parent.
TEST_F(BookmarkHtmlWriterTest, BeginFolderAtClosesDownToTheLevel) {
  const std::string html = Write([](BookmarkHtmlWriter& w) {
    w.BeginFolderAt(1, "a");
    w.BeginFolderAt(2, "b");
    w.BeginFolderAt(3, "c");
    w.BeginFolderAt(2, "d");  // closes c and b
    w.BeginFolderAt(1, "e");  // closes d and a
  });
  EXPECT_EQ(html, Lines(Document({
                      "        <DT><H3>a</H3>",
                      "        <DL><p>",
                      "            <DT><H3>b</H3>",
                      "            <DL><p>",
                      "                <DT><H3>c</H3>",
                      "                <DL><p>",
                      "                </DL><p>",
                      "            </DL><p>",
                      "            <DT><H3>d</H3>",
                      "            <DL><p>",
                      "            </DL><p>",
                      "        </DL><p>",
                      "        <DT><H3>e</H3>",
                      "        <DL><p>",
                      "        </DL><p>",
                  })));
}

// The order from ResolveParents over a real table, walked with the writer as
// the export will: each entry's folder at its depth.
TEST_F(BookmarkHtmlWriterTest, TheOrderWalkedWithTheWriter) {
  EntryTable table;
  // Parents are slot numbers counted from 1, with -1 for the top. 天気 is last in the list but
  // belongs to slot 1, so the export has to place it before ツール in slot 4.
  const struct {
    const char* name;
    int16_t parent;
  } entries[] = {{"ニュース", -1}, {"スポーツ", 1}, {"野球", 2}, {"ツール", -1}, {"天気", 1}};
  const int16_t n = 5;
  // One element more than the entries, because slots start at 1 and index 0 stays false.
  std::array<bool, kMaxEntries + 1> usable{};
  for (int16_t k = 1; k <= n; ++k) {
    table[k].Name = entries[k - 1].name;
    table[k].Parent = entries[k - 1].parent;
    usable[k] = true;
  }
  // The expected walk is slots 1, 2, 3, 5, 4 at depths 1, 2, 3, 2, 1: a parent before its
  // children, and a whole subtree before the next sibling.
  const ExportOrder order = BookmarkExportOrder(ResolveParents(table, n, usable), n, usable);
  const std::string html = Write([&](BookmarkHtmlWriter& w) {
    for (int16_t i = 0; i < order.count; ++i) {
      // Needs that order, as a folder goes into whichever one is still open a level above. 天気 at
      // depth 2 closes 野球 and スポーツ and lands in ニュース; the last folder is closed by CloseDocument.
      w.BeginFolderAt(order.steps[i].depth, table[order.steps[i].slot].Name);
    }
  });
  EXPECT_EQ(html, Lines(Document({
                      "        <DT><H3>ニュース</H3>",
                      "        <DL><p>",
                      "            <DT><H3>スポーツ</H3>",
                      "            <DL><p>",
                      "                <DT><H3>野球</H3>",
                      "                <DL><p>",
                      "                </DL><p>",
                      "            </DL><p>",
                      "            <DT><H3>天気</H3>",
                      "            <DL><p>",
                      "            </DL><p>",
                      "        </DL><p>",
                      "        <DT><H3>ツール</H3>",
                      "        <DL><p>",
                      "        </DL><p>",
                  })));
}

}  // namespace
}  // namespace vellport
