// Tests of the main window's handlers through a fake port and the fake file
// system: the browse rule, the run with its status label and its one message,
// the bookmark export and the verification of the window menu, and the
// settings loaded at open and saved at close.
#include "frontend/main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "frontend/window_text.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Failed;
using fakes::FakeFileSystem;
using fakes::FakeOp;
using fakes::PassThroughDecoder;

// Form1 is built from this folder alone, so every default path in the tests derives from it. It
// carries no trailing separator: with an empty field the browse tests expect "C:\Prog" plus "\"
// plus "DUMMY", and the export tests "C:\Prog\webauto.html".
constexpr char kProgramFolder[] = "C:\\Prog";
// Must stay kProgramFolder plus "\config.ini". Form_Load and Form_Unload are never handed this
// path; the tests plant or read the file here and expect the handlers to arrive at the same name
// from the program folder.
constexpr char kSettingsPath[] = "C:\\Prog\\config.ini";
// Differs from the program, input and output folders on purpose. A check that the working
// directory is back in C:\Work could prove nothing if a handler might end up there for another
// reason.
constexpr char kStartFolder[] = "C:\\Work";

// Native text from a UTF-8 literal, whatever the compiler's narrow charset.

const char* Name(Control control) {
  // These names become part of the log entries, such as "set Label5 News", which the tests compare
  // letter by letter. A control without a case of its own is logged as "other", so a test that is
  // to tell a further control apart needs a case here first.
  switch (control) {
    case Control::kText1:
      return "Text1";
    case Control::kText2:
      return "Text2";
    case Control::kLabel5:
      return "Label5";
    default:
      return "other";
  }
}

// Records what the handlers do to the window, in order, and answers the Save
// As dialog with `answer` (and the export's, while it refuses them, with
// each of `retries`). The working directory is the fake file system's, when
// one is given, as folder creation moves it there.
class FakePort : public Form1Port {
 public:
  struct Message {
    std::string text;
    MessageKind kind;
  };
  // What one ShowProblemList call was given. It is kept apart from Message so that a test can
  // demand exactly one list and no box, or the reverse, by looking at the two vectors' sizes.
  struct ProblemList {
    std::string summary;
    std::vector<std::string> lines;
    MessageKind kind;
  };

  // The map's operator[] inserts an empty text for a control that was not set, so reading alone
  // makes texts.count(control) become 1. A count of 0 therefore means that the control was neither
  // read nor written through this port.
  std::string GetText(Control control) override { return texts[control]; }
  // An empty text still leaves an entry, with a blank at its end: clearing the status label is
  // logged as "set Label5 ". The expected logs below rely on that blank.
  void SetText(Control control, const std::string& text) override {
    texts[control] = text;
    log.push_back(std::string("set ") + Name(control) + " " + text);
  }
  void RepaintNow() override { log.push_back("repaint"); }
  // Returns the answer unchecked, unlike AskSaveAsFile, because the browse rule lets the handler
  // itself judge the returned name. The default answer is empty and so stands for a cancelled
  // dialog.
  std::string AskSaveAsName(const std::string& initialName) override {
    asked.push_back(initialName);
    log.push_back("dialog");
    return answer;
  }
  std::string AskSaveAsFile(const std::string& initialName, const SaveAsFileType& type,
                            const SaveAsCheck& check) override {
    asked.push_back(initialName);
    askedTypes.push_back(type);
    log.push_back("file dialog");
    // As the real dialog may: the working directory goes where the user went.
    if (fs != nullptr && !dialogEnters.empty()) fs->EnterFolder(dialogEnters);
    // The user confirms one name after the other while the dialog refuses
    // them, and cancels (an empty name) when none is left.
    std::vector<std::string> names = {answer};
    // The answer is tried first, then the retries in order. With the answer C:\In\News.wdt and the
    // one retry C:\Prog\mine.html, the check refuses the first, which goes to refusals and the
    // log, and the second is returned to the handler.
    names.insert(names.end(), retries.begin(), retries.end());
    for (const std::string& name : names) {
      if (name.empty()) return {};
      // With checksNames false the check is not called at all and the first non-empty name is
      // returned. The tests use this to get a name past the dialog, so that only the export's own
      // check is left to refuse it.
      const std::string refusal = checksNames ? check(name) : std::string();
      if (refusal.empty()) return name;
      refusals.push_back(refusal);
      log.push_back("refused in dialog");
    }
    // Reached when every name was refused. The handler then sees the same empty name as after a
    // cancel, so a refused answer without retries leads to no work and no message.
    return {};
  }
  void ShowMessage(const std::string& text, MessageKind kind) override {
    messages.push_back({text, kind});
    log.push_back("message");
  }
  std::string WorkingFolder() override { return fs != nullptr ? fs->cwd() : std::string(); }
  bool SetWorkingFolder(const std::string& folder) override {
    // Stores how many boxes and lists had been shown by then, which turns an order of calls into a
    // comparable value: {"C:\Work", 0} means that the folder was given back before anything that
    // waits for the user appeared.
    restored.push_back({folder, messages.size() + lists.size()});
    // Without a file system the call is still recorded but reports failure, and WorkingFolder
    // answers an empty text. Tests that leave fs null thus say nothing about the working
    // directory.
    return fs != nullptr && fs->EnterFolder(folder).ok();
  }
  void ShowProblemList(const std::string& summary, const std::vector<std::string>& lines,
                       MessageKind kind) override {
    lists.push_back({summary, lines, kind});
    log.push_back("problem list");
    // Runs after the list has been recorded, so a handler called from here already finds one entry
    // in lists, and whatever it logs comes after "problem list".
    if (whileShown) whileShown();
  }
  void BeginWork() override { log.push_back("begin work"); }
  void EndWork() override { log.push_back("end work"); }

  std::map<Control, std::string> texts;
  // The order of the visible steps, across the label, the repaints, the dialogs and the boxes.
  // GetText, WorkingFolder and SetWorkingFolder add nothing here; the last of them is recorded in
  // restored instead.
  std::vector<std::string> log;
  std::vector<std::string> asked;
  std::vector<SaveAsFileType> askedTypes;
  std::string answer;
  // The names the user confirms after the answer was refused, in order. They matter only for
  // AskSaveAsFile; the browse dialog ignores them.
  std::vector<std::string> retries;
  // Whether the export's dialog checks the names, as the real one does; the
  // refusals it showed.
  bool checksNames = true;
  std::vector<std::string> refusals;
  // A folder the export's dialog makes the working directory; empty: none.
  std::string dialogEnters;
  std::vector<Message> messages;
  std::vector<ProblemList> lists;
  // Called while the problem list is shown, as its message loop would hand
  // on a click that waited in the queue.
  std::function<void()> whileShown;
  // Not owned. The file system must outlive the port, and should be the one the form under test
  // works on, since otherwise the port would report a working directory that the handlers do not
  // change.
  FakeFileSystem* fs = nullptr;
  // Each SetWorkingFolder: the folder, and how many message boxes and
  // problem lists had been shown.
  struct Restore {
    std::string folder;
    std::size_t messagesBefore;
    // Lets whole vectors of Restore be compared with EXPECT_EQ, so that a single comparison covers
    // the number of calls, the folders and the moment of each.
    bool operator==(const Restore&) const = default;
  };
  std::vector<Restore> restored;
};

// Gives each test its own disk, form and port, as GoogleTest builds a new fixture object per test.
// Tests with a table of cases often add a local port or disk per row, because texts, messages and
// logs would otherwise pile up over the rows.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    fs.AddRoot("C:\\");
    fs.AddRoot("D:\\");
    fs.AddFolder(kProgramFolder);
    fs.AddFolder("C:\\In");
    // The program was started in a folder of its own.
    fs.AddFolder(kStartFolder);
    // Entering the folder is itself a logged operation, as the "enter C:\Work" entries expected
    // further down show. The log is therefore cleared afterwards, so that a test starts with an
    // empty one and can demand that it stays empty.
    fs.EnterFolder(kStartFolder);
    fs.log.clear();
    port.fs = &fs;
  }

  // A WebAuto folder C:\In\ whose list holds `list` and whose bookmark files
  // are `files` (name, content).
  void AddWebAuto(const std::string& list,
                  const std::vector<std::pair<std::string, std::string>>& files) {
    // The list file has the fixed name webauto.wfd, and each entry's bookmark file is the entry's
    // name plus ".wdt". An entry with no file in `files` is how the tests provoke a failure for a
    // missing bookmark file.
    fs.AddFile("C:\\In\\webauto.wfd", list);
    for (const auto& [name, content] : files) fs.AddFile("C:\\In\\" + name, content);
  }

  // Writes the map directly and not through SetText, so that filling in the fields leaves no trace
  // in the log that the tests compare from its first entry.
  void SetFields(const std::string& input, const std::string& output) {
    port.texts[Control::kText1] = input;
    port.texts[Control::kText2] = output;
  }

  FakeFileSystem fs;
  PassThroughDecoder decoder;
  // Members are initialised in the order of their declaration, and form is built from fs and
  // decoder. Both must stay declared above it, or it would be given objects that do not exist yet.
  Form1 form{fs, decoder, kProgramFolder};
  FakePort port;
};

TEST(BrowseInitialNameTest, FieldTextPlusDummyOrProgramFolder) {
  struct Case {
    const char* what;
    std::string field;
    char separator;
    std::string expected;
  };
  // The field's text is joined to "DUMMY" as it stands: "D:\Out" gives "D:\OutDUMMY", with no
  // separator put in. The separator argument plays a part only in the rows with an empty field,
  // where it joins the program folder to the name. A field holding one blank is not empty.
  const Case cases[] = {
      {"empty field: the program folder", "", '\\', "C:\\Prog\\DUMMY"},
      {"empty field on POSIX", "", '/', "C:\\Prog/DUMMY"},
      {"a folder from an earlier browse", "D:\\Out\\", '\\', "D:\\Out\\DUMMY"},
      {"a typed folder without separator is used as it is", "D:\\Out", '\\', "D:\\OutDUMMY"},
      {"a blank counts as text", " ", '\\', " DUMMY"},
      {"Japanese folder", fakes::Utf8Text(u8"D:\\保存\\"), '\\',
       fakes::Utf8Text(u8"D:\\保存\\DUMMY")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BrowseInitialName(c.field, kProgramFolder, c.separator), c.expected);
  }
  // A program in the root of a drive: no second separator.
  EXPECT_EQ(BrowseInitialName("", "C:\\", '\\'), "C:\\DUMMY");
}

TEST_F(MainWindowTest, BrowseChangesTheFieldOnlyForANameEndingInDummy) {
  struct Case {
    const char* what;
    std::string field;
    std::string answer;
    std::string expectedInitial;
    std::string expectedField;
  };
  // The rule these rows pin down is purely textual: if the answer ends in the capitals "DUMMY",
  // the field becomes the answer without its last five characters, else it stays. "C:\In\XDUMMY"
  // has 12 characters and leaves the 7 of "C:\In\X", although no folder of that name was meant.
  const Case cases[] = {
      {"confirmed DUMMY in the program folder", "", "C:\\Prog\\DUMMY", "C:\\Prog\\DUMMY",
       "C:\\Prog\\"},
      {"confirmed DUMMY in another folder", "C:\\In\\", "D:\\Out\\Sub\\DUMMY", "C:\\In\\DUMMY",
       "D:\\Out\\Sub\\"},
      {"Japanese folder", "", fakes::Utf8Text(u8"D:\\保存先\\DUMMY"), "C:\\Prog\\DUMMY",
       fakes::Utf8Text(u8"D:\\保存先\\")},
      // The names below come from another folder, so a wrong change shows.
      {"lower case dummy: unchanged", "C:\\In\\", "D:\\Other\\dummy", "C:\\In\\DUMMY", "C:\\In\\"},
      {"mixed case Dummy: unchanged", "C:\\In\\", "D:\\Other\\Dummy", "C:\\In\\DUMMY", "C:\\In\\"},
      {"another name: unchanged", "C:\\In\\", "D:\\Other\\list.txt", "C:\\In\\DUMMY", "C:\\In\\"},
      {"an extension after DUMMY: unchanged", "C:\\In\\", "D:\\Other\\DUMMY.txt", "C:\\In\\DUMMY",
       "C:\\In\\"},
      {"cancel (empty name): unchanged", "C:\\In\\", "", "C:\\In\\DUMMY", "C:\\In\\"},
      {"cancel with an empty field: stays empty", "", "", "C:\\Prog\\DUMMY", ""},
      {"a name merely ending in DUMMY loses those five characters", "", "C:\\In\\XDUMMY",
       "C:\\Prog\\DUMMY", "C:\\In\\X"},
      {"DUMMY alone gives an empty field", "C:\\In\\", "DUMMY", "C:\\In\\DUMMY", ""},
  };
  struct Button {
    void (*click)(Form1&, Form1Port&);
    Control field;
    Control other;
  };
  // Both buttons go through the same cases with the fields swapped, so a handler that reads or
  // writes the wrong field is caught either way.
  const Button buttons[] = {{Command1_Click, Control::kText1, Control::kText2},
                            {Command2_Click, Control::kText2, Control::kText1}};
  for (const Button& button : buttons) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(button.field)) + ": " + c.what);
      FakePort p;
      p.texts[button.field] = c.field;
      // A value that occurs in none of the cases. If the handler took its initial name from the
      // wrong field, or wrote into it, one of the comparisons below would fail.
      p.texts[button.other] = "Z:\\Other\\";
      p.answer = c.answer;
      button.click(form, p);
      ASSERT_EQ(p.asked.size(), 1u);
      EXPECT_EQ(p.asked[0], c.expectedInitial);
      EXPECT_EQ(p.texts[button.field], c.expectedField);
      EXPECT_EQ(p.texts[button.other], "Z:\\Other\\");
      EXPECT_TRUE(p.messages.empty());
    }
  }
  // The ports of this test have no file system, so this looks at what the handlers did through the
  // form. D:\Other and D:\Out\Sub were never created, yet the names are handled, since nothing may
  // check them on disk.
  EXPECT_TRUE(fs.log.empty()) << "browsing touched the file system";
}

TEST_F(MainWindowTest, LoadFillsBothFieldsFromTheSettingsFile) {
  // The second value has a blank at each end, which must survive: everything between "=" and the
  // line break belongs to the value. A trimmed value would change the folder the user typed.
  fs.AddFile(kSettingsPath, "InputFolder=C:\\In\\\r\nOutputFolder= D:\\Out \\\r\n\r\n");
  Form_Load(form, port);
  EXPECT_EQ(port.texts[Control::kText1], "C:\\In\\");
  EXPECT_EQ(port.texts[Control::kText2], " D:\\Out \\");
  EXPECT_EQ(port.texts.count(Control::kLabel5), 0u) << "the status label starts empty";
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(MainWindowTest, LoadWithoutSettingsFileLeavesTheFieldsEmpty) {
  Form_Load(form, port);
  // Indexing the map yields an empty text for a control nobody set, so these two lines hold
  // whether Form_Load set empty texts or left the fields alone.
  EXPECT_EQ(port.texts[Control::kText1], "");
  EXPECT_EQ(port.texts[Control::kText2], "");
  EXPECT_TRUE(port.messages.empty()) << "a first start is not a failure";
}

TEST_F(MainWindowTest, RunShowsEachEntryThenFinishedAndRepaintsEachTime) {
  // The oya value is the parent's position in the list, counted from 1, and -1 puts an entry at
  // the top. Sport has oya=1, so it belongs under News, the first entry.
  AddWebAuto("name=News\r\noya=-1\r\nname=Sport\r\noya=1\r\n",
             {{"News.wdt", "name=A\r\nURL=a\r\n"}, {"Sport.wdt", "name=B\r\nURL=b\r\n"}});
  SetFields("C:\\In\\", "D:\\Out\\");
  port.texts[Control::kLabel5] = text::kFinishedText;  // from a run before
  Command3_Click(form, port);
  // The old status text must be cleared before the first entry, and each change of the label is
  // followed by a repaint, because the handler keeps the thread busy and the label would otherwise
  // not be drawn until the end. BeginWork and EndWork enclose all of it.
  const std::vector<std::string> expected = {
      "begin work", "set Label5 ",      "repaint", "set Label5 News",
      "repaint",    "set Label5 Sport", "repaint", std::string("set Label5 ") + text::kFinishedText,
      "repaint",    "end work"};
  EXPECT_EQ(port.log, expected);
  // GoogleTest evaluates what is streamed after an expectation only when the expectation fails.
  // Here that means messages is not empty, so front() is not called on an empty vector.
  EXPECT_TRUE(port.messages.empty()) << port.messages.front().text;
  // The number in a folder name is the entry's position in the whole list, not among its siblings:
  // Sport is 02 although it is the only child of News. Each bookmark becomes its name, a tab, its
  // URL and a line break.
  EXPECT_EQ(fs.Content("D:\\Out\\webauto\\01-News\\02-Sport\\Item.dat"), "B\tb\r\n");
  // The table is read with positions counted from 1, as in the oya values, so index 2 is the
  // second entry.
  EXPECT_EQ(form.table[2].Name, "Sport") << "the window's table holds the list after the run";
}

TEST_F(MainWindowTest, RunGivesBackTheWorkingDirectoryBeforeItsMessage) {
  AddWebAuto("name=News\r\noya=-1\r\nname=Sport\r\noya=1\r\nname=Gone\r\noya=-1\r\n",
             {{"News.wdt", "URL=a\r\n"}, {"Sport.wdt", "URL=b\r\n"}});
  SetFields("C:\\In\\", "D:\\Out\\");
  Command3_Click(form, port);
  // Makes sure that the run did not stop early. Gone has no bookmark file but still gets its
  // folder, which shows that the working directory had been led through the output tree before it
  // was given back.
  ASSERT_TRUE(fs.HasFolder("D:\\Out\\webauto\\03-Gone")) << "the run went to the last entry";
  EXPECT_EQ(fs.cwd(), kStartFolder);
  ASSERT_FALSE(fs.log.empty());
  // The last operation on the disk has to be the return to the start folder. Any file access after
  // it would show up here as a different last entry.
  EXPECT_EQ(fs.log.back(), std::string("enter ") + kStartFolder);
  // Given back once, before the problem list about Gone.wdt, which waits for
  // the user.
  const std::vector<FakePort::Restore> once = {{kStartFolder, 0}};
  // Comparing the whole vector also rules out a second restore, for instance one after the list
  // was closed.
  EXPECT_EQ(port.restored, once);
  EXPECT_EQ(port.lists.size(), 1u);
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(MainWindowTest, RunUsesTypedFieldsUnchanged) {
  // A typed folder without the trailing separator is still a folder.
  AddWebAuto("name=News\r\noya=-1\r\n", {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  // Unlike the browse dialog's initial name, which would become "D:\OutDUMMY", the run must treat
  // the fields as folders: "D:\Out" has to lead to D:\Out\webauto and not to D:\Outwebauto.
  SetFields("C:\\In", "D:\\Out");
  Command3_Click(form, port);
  EXPECT_TRUE(port.messages.empty());
  EXPECT_EQ(fs.Content("D:\\Out\\webauto\\01-News\\Item.dat"), "A\ta\r\n");
}

TEST_F(MainWindowTest, RunWithProblemsListsFailuresThenNoticesUnderItsSummary) {
  // Orphan's parent is beyond the list (a notice, first in the report), CON
  // is skipped, Missing has no bookmark file: the failures come first.
  AddWebAuto("name=Orphan\r\noya=9\r\nname=CON\r\noya=-1\r\nname=Missing\r\noya=-1\r\n",
             {{"Orphan.wdt", "name=A\r\nURL=a\r\n"}});
  SetFields("C:\\In\\", "D:\\Out\\");
  Command3_Click(form, port);
  ASSERT_EQ(port.lists.size(), 1u);
  EXPECT_TRUE(port.messages.empty()) << "no message box beside the list";
  const FakePort::ProblemList& list = port.lists[0];
  // The report's own order would be 1, 2, 3. The expected order is 2, 3, 1, because the failures
  // for CON and Missing move ahead of the notice for Orphan while keeping their order among
  // themselves.
  const std::vector<std::string> lines = {
      "2" + fakes::Utf8Text(u8"番目のフォルダー「CON」: ") +
          text::SkipReason(NameFault::kReservedName),
      "3" + fakes::Utf8Text(u8"番目のフォルダー「Missing」: ") +
          "C:\\In\\Missing.wdt: " + text::BookmarkMissing(ItemLeft::kFolderOnly, false),
      "1" + fakes::Utf8Text(u8"番目のフォルダー「Orphan」: ") +
          text::MovedToTop("9", ParentLinkFault::kOutsideList),
  };
  EXPECT_EQ(list.lines, lines);
  // The expected summary is made from a hand-filled report by the same text function the window
  // uses. The test therefore fixes the counts and the heading in front of them, not the wording of
  // the summary.
  RunReport counted;
  counted.started = true;
  // The values are assigned by position, in the order in which the count fields are declared.
  // Inserting or moving a field there silently changes what these lists mean, here and in the
  // export tests.
  counted.counts = {1, 1, 1, 1, 0, 1, 1};
  EXPECT_EQ(list.summary, fakes::Utf8Text(u8"変換できなかったものがあります。\n") +
                              text::RunSummary(counted, false));
  EXPECT_EQ(list.kind, MessageKind::kWarning);
  // The indices below subtract from an unsigned size, so a log with fewer than four entries would
  // wrap round to a huge index. The assertion ends the test before that can happen.
  ASSERT_GE(port.log.size(), 4u);
  // The last four entries are the finished text, its repaint, "end work" and "problem list". The
  // label is thus final and the work has ended before the list starts to wait for the user.
  EXPECT_EQ(port.log[port.log.size() - 4], std::string("set Label5 ") + text::kFinishedText);
  EXPECT_EQ(port.log[port.log.size() - 2], "end work");
  EXPECT_EQ(port.log.back(), "problem list") << "the list comes after the run's end";
}

TEST_F(MainWindowTest, RunWithOnlyNoticesListsThemAsAnInformation) {
  // No entry has the position 0, so the parent link leads nowhere: Orphan is put at the top, as
  // 01-Orphan, and converted all the same. That yields a notice without a failure, which decides
  // for the information kind.
  AddWebAuto("name=Orphan\r\noya=0\r\n", {{"Orphan.wdt", "name=A\r\nURL=a\r\n"}});
  SetFields("C:\\In\\", "D:\\Out\\");
  Command3_Click(form, port);
  ASSERT_EQ(port.lists.size(), 1u);
  EXPECT_EQ(port.lists[0].kind, MessageKind::kInformation);
  ASSERT_EQ(port.lists[0].lines.size(), 1u);
  EXPECT_NE(port.lists[0].lines[0].find("Orphan"), std::string::npos) << port.lists[0].lines[0];
  // rfind(text, 0) can match only at position 0, so a result of 0 means "starts with". The same
  // form is used for prefixes throughout these tests, and it avoids searching the whole string.
  EXPECT_EQ(port.lists[0].summary.rfind(
                fakes::Utf8Text(u8"変換しました。次の点をお知らせします。\n変換の結果: "), 0),
            0u)
      << port.lists[0].summary;
  EXPECT_EQ(fs.Content("D:\\Out\\webauto\\01-Orphan\\Item.dat"), "A\ta\r\n");
}

// Where the run's texts name a field or give advice, they use the window's
// own words: the output folder's label in the advice about an earlier run's
// folders, the system code page in the notice about the names' encoding.
TEST_F(MainWindowTest, TheRunsAdviceIsInTheWindowsWords) {
  std::string list = "name=News\r\noya=-1\r\n";
  // The byte 0xFF cannot occur in valid UTF-8. The hyphen after it is needed: a hex escape takes
  // every hex digit that follows, so "\xFFa" would be read as one oversized escape instead of a
  // byte and the letter a.
  for (const char* name : {"\xFF-a", "\xFF-b", "\xFF-c", "\xFF-d"}) {
    list += std::string("name=") + name + "\r\noya=-1\r\n";
  }
  AddWebAuto(list, {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  // The list has five entries, of which the fifth is the one ending in "-d". A folder 05-old
  // therefore cannot come from this run and has to be reported as left over.
  fs.AddFolder("D:\\Out\\webauto\\05-old");
  SetFields("C:\\In\\", "D:\\Out\\");
  Command3_Click(form, port);
  ASSERT_EQ(port.lists.size(), 1u);
  const std::vector<std::string>& lines = port.lists[0].lines;
  // Six lines: the four misread names come with one line each, followed by the notice for the
  // whole list and the one about the leftover folder. The size must be asserted first, as the
  // indices 4 and 5 are used below.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4],
            "C:\\In\\webauto.wfd: " + text::NamesLikelyMisread(4, 5, window_text::Terms()));
  EXPECT_EQ(lines[5],
            "D:\\Out\\webauto: " + text::LeftoverFolders(1, {"05-old"}, window_text::Terms()));
  // The comparisons above build their expectation with the same functions and terms as the window.
  // This one looks for a literal phrase, so that a wrong term in window_text::Terms() is noticed
  // as well.
  EXPECT_NE(lines[5].find(fakes::Utf8Text(u8"空の保存場所を指定するか")), std::string::npos);
}

// A run, and a verification of the window menu, that cannot start say why in
// one message box under their heading, and touch nothing.
TEST_F(MainWindowTest, RefusedRunSaysWhyAndTouchesNothing) {
  AddWebAuto("name=News\r\noya=-1\r\n", {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  struct Case {
    const char* what;
    std::string input;
    std::string output;
    std::string mentioned;  // a word the message must hold
  };
  // `mentioned` is what tells the user which field is at fault: the field's label when it is
  // empty, the typed text when it is relative, and the full path of the list when the folder
  // exists but holds none.
  const Case cases[] = {
      {"empty WebAuto folder", "", "D:\\Out\\", fakes::Utf8Text(u8"WebAutoの場所")},
      {"empty output folder", "C:\\In\\", "", fakes::Utf8Text(u8"保存場所")},
      {"relative WebAuto folder", "In\\", "D:\\Out\\", "In\\"},
      {"relative output folder", "C:\\In\\", "Out\\", "Out\\"},
      {"no folder list", "C:\\Prog\\", "D:\\Out\\",
       "C:\\Prog\\webauto.wfd: " + text::ListMissing(window_text::Terms())},
  };
  struct Handler {
    const char* what;
    void (*click)(Form1&, Form1Port&);
    std::string heading;
  };
  // The run and the verification take the same fields and must refuse the same cases. They differ
  // only in the heading, which ends in two line breaks to set the reason apart.
  const Handler handlers[] = {
      {"run", Command3_Click, fakes::Utf8Text(u8"変換を始められませんでした。\n\n")},
      {"verification", VerifyMenu_Click, fakes::Utf8Text(u8"照合を始められませんでした。\n\n")},
  };
  for (const Handler& handler : handlers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(handler.what) + ": " + c.what);
      FakePort p;
      p.texts[Control::kText1] = c.input;
      p.texts[Control::kText2] = c.output;
      fs.log.clear();
      p.texts[Control::kLabel5] = text::kFinishedText;  // from a run before
      handler.click(form, p);
      ASSERT_EQ(p.messages.size(), 1u);
      EXPECT_TRUE(p.lists.empty());
      EXPECT_EQ(p.messages[0].kind, MessageKind::kError);
      EXPECT_EQ(p.messages[0].text.rfind(handler.heading, 0), 0u) << p.messages[0].text;
      EXPECT_NE(p.messages[0].text.find(c.mentioned), std::string::npos) << p.messages[0].text;
      // The label was filled with the finished text above. It has to be cleared even though
      // nothing ran, or the window would claim an end next to the error message.
      EXPECT_EQ(p.texts[Control::kLabel5], "") << "a refused run shows no progress, and no old one";
      // Only "make " and "create " are forbidden. Reading is allowed, since the handler has to try
      // to open webauto.wfd before it can say that the list is not there.
      for (const std::string& op : fs.log) {
        EXPECT_NE(op.rfind("make ", 0), 0u) << op;
        EXPECT_NE(op.rfind("create ", 0), 0u) << op;
      }
    }
  }
  EXPECT_FALSE(fs.HasFolder("D:\\Out\\webauto"));
}

// ---- The bookmark export of the window menu ----

TEST(ExportInitialNameTest, WebautoHtmlInTheOutputFolderOrTheProgramFolder) {
  struct Case {
    const char* what;
    std::string field;
    std::string programFolder;
    std::string expected;
  };
  // In contrast to the browse rule, a separator is added when the folder lacks one, and none is
  // added after "\" or "/", even though the separator passed in is "\". With neither folder known
  // the bare file name remains, without a leading separator.
  const Case cases[] = {
      {"output folder with a separator", "D:\\Out\\", "C:\\Prog", "D:\\Out\\webauto.html"},
      {"output folder without one", "D:\\Out", "C:\\Prog", "D:\\Out\\webauto.html"},
      {"output folder ending in a slash", "D:/Out/", "C:\\Prog", "D:/Out/webauto.html"},
      {"empty field: the program folder", "", "C:\\Prog", "C:\\Prog\\webauto.html"},
      {"empty field, program in a root", "", "C:\\", "C:\\webauto.html"},
      {"nothing known", "", "", "webauto.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExportInitialName(c.field, c.programFolder, '\\'), c.expected);
  }
}

TEST_F(MainWindowTest, ExportAsksForAnHtmlFileThenWritesItWithProgress) {
  AddWebAuto("name=News\r\noya=-1\r\nname=Sport\r\noya=1\r\n",
             {{"News.wdt", "name=A\r\nURL=a\r\n"}, {"Sport.wdt", "name=B\r\nURL=b\r\n"}});
  fs.AddFolder("D:\\Out");
  SetFields("C:\\In\\", "D:\\Out\\");
  port.answer = "D:\\Out\\mine.html";
  ExportMenu_Click(form, port);
  ASSERT_EQ(port.asked, std::vector<std::string>{"D:\\Out\\webauto.html"});
  ASSERT_EQ(port.askedTypes.size(), 1u);
  EXPECT_EQ(port.askedTypes[0].patterns, "*.html;*.htm");
  EXPECT_EQ(port.askedTypes[0].defaultExtension, "html");
  EXPECT_NE(port.askedTypes[0].description.find("(*.html;*.htm)"), std::string::npos);
  // The same progress as in a run, between two further steps: the dialog comes before "begin
  // work", so a cancel leaves the label alone, and the box comes after "end work".
  const std::vector<std::string> expected = {
      "file dialog",      "begin work",      "set Label5 ",
      "repaint",          "set Label5 News", "repaint",
      "set Label5 Sport", "repaint",         std::string("set Label5 ") + text::kFinishedText,
      "repaint",          "end work",        "message"};
  EXPECT_EQ(port.log, expected);
  // A clean export ends with its summary: the file, its folders and bookmarks.
  RunReport counted;
  counted.started = true;
  // Two folders and two bookmarks, the rest zero. Fewer values are given here than in the tests
  // with problems; a count without a value keeps its default.
  counted.counts = {2, 2, 0, 0, 0, 0};
  counted.exportedFile = "D:\\Out\\mine.html";
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, text::ExportSummary(counted, false));
  EXPECT_EQ(port.messages[0].kind, MessageKind::kInformation);
  EXPECT_TRUE(port.lists.empty());
  EXPECT_TRUE(port.refusals.empty());
  const std::string html = fs.Content("D:\\Out\\mine.html");
  // Checks the beginning and two telling places instead of the whole document: the heading of the
  // nested folder and the URL of its bookmark. Together they show that both levels of the list
  // were written.
  EXPECT_EQ(html.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>", 0), 0u) << html;
  EXPECT_NE(html.find(">Sport</H3>"), std::string::npos) << html;
  EXPECT_NE(html.find("HREF=\"b\""), std::string::npos) << html;
  EXPECT_FALSE(fs.HasFolder("D:\\Out\\webauto")) << "an export makes no tree";
  EXPECT_EQ(fs.cwd(), kStartFolder);
}

TEST_F(MainWindowTest, CancelledExportDoesNothing) {
  AddWebAuto("name=News\r\noya=-1\r\n", {{"News.wdt", "URL=a\r\n"}});
  SetFields("C:\\In\\", "");
  port.answer = "";
  fs.log.clear();
  ExportMenu_Click(form, port);
  // The output field is empty, so the dialog has to start in the program folder. The question is
  // asked before anything is checked or changed.
  EXPECT_EQ(port.asked, std::vector<std::string>{"C:\\Prog\\webauto.html"});
  // A cancel must not even clear the status label, so the dialog is the only entry. An export that
  // began its work before it looked at the answer would add "begin work" here.
  EXPECT_EQ(port.log, std::vector<std::string>{"file dialog"});
  // Only the working directory is given back, as it was before the dialog.
  EXPECT_EQ(fs.log, std::vector<std::string>{std::string("enter ") + kStartFolder});
}

// The Save As dialog may leave the working directory in the folder the user
// went to; the export gives back the one from before the dialog, whether it
// was confirmed, refused or cancelled.
TEST_F(MainWindowTest, ExportGivesBackTheWorkingDirectoryOfBeforeItsDialog) {
  AddWebAuto("name=News\r\noya=-1\r\n", {{"News.wdt", "URL=a\r\n"}});
  fs.AddFolder("D:\\Out");
  struct Case {
    const char* what;
    std::string input;
    std::string answer;
    std::size_t messages;
  };
  // The refused row has an empty WebAuto folder, which is found out only after the dialog was
  // confirmed. All three ways out of the handler have to pass the restoring of the folder, not
  // only the successful one.
  const Case cases[] = {
      {"confirmed (its information box after)", "C:\\In\\", "D:\\Out\\mine.html", 1},
      {"refused", "", "D:\\Out\\mine.html", 1},
      {"cancelled", "C:\\In\\", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort p;
    p.fs = &fs;
    p.texts[Control::kText1] = c.input;
    p.answer = c.answer;
    // Without this the working directory would not move at all, and the comparison with
    // kStartFolder would hold for a handler that restores nothing.
    p.dialogEnters = "D:\\Out";
    ExportMenu_Click(form, p);
    EXPECT_EQ(fs.cwd(), kStartFolder);
    const std::vector<FakePort::Restore> once = {{kStartFolder, 0}};
    EXPECT_EQ(p.restored, once);
    EXPECT_EQ(p.messages.size(), c.messages);
  }
}

// The Save As dialog refuses, while it is open, a name that is the WebAuto
// data (by its own name or another: a trailing dot, a link, an 8.3 name on a
// disk), saying why, and stays open for another name; the data stays.
TEST_F(MainWindowTest, ExportDialogRefusesTheWebAutoDataAndTakesAnotherName) {
  const std::string list = "name=News\r\noya=-1\r\n";
  AddWebAuto(list, {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  // Gives the list a second name for the same file. The check has to find out that both names lead
  // to one file; comparing the texts would let "webauto.wfd." through, and the export would
  // overwrite its own input.
  fs.AddAlias("C:\\In\\webauto.wfd.", "C:\\In\\webauto.wfd");
  struct Case {
    const char* what;
    std::string refused;
  };
  const Case cases[] = {
      {"the folder list", "C:\\In\\webauto.wfd"},
      {"the folder list by another name", "C:\\In\\webauto.wfd."},
      {"a bookmark file", "C:\\In\\News.wdt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort p;
    p.texts[Control::kText1] = "C:\\In\\";
    p.answer = c.refused;
    p.retries = {"C:\\Prog\\mine.html"};
    ExportMenu_Click(form, p);
    // The refusal repeats the name as the user gave it, here with the trailing dot, and not the
    // name of the file it leads to. The user can then recognise what was typed.
    const std::vector<std::string> refusals = {c.refused + ": " +
                                               text::ExportTargetIsWebAutoData()};
    EXPECT_EQ(p.refusals, refusals);
    // Entry 0 is "file dialog", 1 the refusal and 2 the start of the work. There is no second
    // "file dialog", because the dialog stays open and takes the next name itself.
    ASSERT_GE(p.log.size(), 3u);
    EXPECT_EQ(p.log[1], "refused in dialog");
    EXPECT_EQ(p.log[2], "begin work") << "the export goes on with the other name";
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].kind, MessageKind::kInformation) << p.messages[0].text;
    EXPECT_TRUE(fs.HasFile("C:\\Prog\\mine.html"));
    EXPECT_EQ(fs.Content("C:\\In\\webauto.wfd"), list);
    EXPECT_EQ(fs.Content("C:\\In\\News.wdt"), "name=A\r\nURL=a\r\n");
  }
  // A name the export takes is not refused (a folder field it refuses is
  // told after the dialog, by the export itself).
  EXPECT_EQ(ExportNameRefusal(fs, decoder, "C:\\In\\", "C:\\In\\other.html"), "");
  // With an empty WebAuto folder there is nothing the name could be compared with, so even
  // webauto.wfd is let through. The export then reports the empty field, which is the actual
  // problem.
  EXPECT_EQ(ExportNameRefusal(fs, decoder, "", "C:\\In\\webauto.wfd"), "");
}

// A name that becomes the WebAuto data only after the dialog checked it (a
// link made meanwhile) is still refused, by the export, with a message, and
// the list stays.
TEST_F(MainWindowTest, ExportOverTheWebAutoDataIsRefusedWithAMessage) {
  const std::string list = "name=News\r\noya=-1\r\n";
  AddWebAuto(list, {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  fs.AddAlias("C:\\In\\webauto.wfd.", "C:\\In\\webauto.wfd");
  SetFields("C:\\In\\", "");
  port.answer = "C:\\In\\webauto.wfd.";
  // Lets the name through the dialog, as if it had become the list's second name only afterwards.
  // The same check therefore has to run again when the export starts.
  port.checksNames = false;
  ExportMenu_Click(form, port);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].kind, MessageKind::kError);
  EXPECT_EQ(port.messages[0].text,
            fakes::Utf8Text(u8"書き出しを始められませんでした。") +
                "\n\nC:\\In\\webauto.wfd.: " + text::ExportTargetIsWebAutoData());
  EXPECT_EQ(fs.Content("C:\\In\\webauto.wfd"), list);
  EXPECT_EQ(port.texts[Control::kLabel5], "") << "a refused export shows no progress";
  for (const std::string& op : fs.log) {
    EXPECT_NE(op.rfind("create ", 0), 0u) << op;
  }
}

// The window refuses what the export must not write as the command line
// does, naming the file and why: the WebAuto folder's other files and names,
// and anything but a regular file; a link to a file writes that file. The
// Save As dialog refuses it while it is open; a name that becomes such only
// after the dialog checked it is refused by the export, with a message box.
// The answers are what the Save As dialog returns.
TEST_F(MainWindowTest, ExportRefusesWhatIsNotItsOwnFileWithAMessage) {
  std::string list;
  std::vector<std::pair<std::string, std::string>> files;
  // One entry more than the hundred that are processed. The file of entry 101 is not read by the
  // export, but it is still the user's data and must be refused as a target like the others.
  for (int k = 1; k <= 101; ++k) {
    list += "name=E" + std::to_string(k) + "\r\noya=-1\r\n";
    files.push_back({"E" + std::to_string(k) + ".wdt", "URL=e\r\n"});
  }
  files.push_back({"Old.wdt", "URL=o\r\n"});
  files.push_back({"memo.txt", "mine"});
  // Begins with the first line of a bookmark document, by which an earlier export can be told from
  // a file of the user's. It may be replaced even inside the WebAuto folder, while memo.txt next
  // to it may not.
  files.push_back({"earlier.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"});
  struct Case {
    const char* what;
    std::string answer;
    std::function<void(FakeFileSystem&)> setup;
    std::string reason;   // empty: written
    std::string written;  // where the document lands
  };
  const std::vector<Case> cases = {
      {"the 101st entry's bookmark file", "C:\\In\\E101.wdt", nullptr,
       text::ExportTargetNamedAsWebAutoData(), ""},
      {"an unlisted bookmark file", "C:\\In\\Old.wdt", nullptr,
       text::ExportTargetNamedAsWebAutoData(), ""},
      {"trailing dots and blanks", "C:\\In\\Old.wdt. .", nullptr,
       text::ExportTargetNamedAsWebAutoData(), ""},
      {"another case", "C:\\In\\OLD.WDT", nullptr, text::ExportTargetNamedAsWebAutoData(), ""},
      {"a file of the user's there", "C:\\In\\memo.txt", nullptr,
       text::ExportTargetInWebAutoFolder(), ""},
      {"a FIFO", "D:\\Out\\fifo", [](FakeFileSystem& f) { f.AddSpecial("D:\\Out\\fifo"); },
       text::ExportTargetNotAFile(NodeKind::kSpecial), ""},
      {"a device name", "D:\\Out\\NUL", [](FakeFileSystem& f) { f.AddSpecial("D:\\Out\\NUL"); },
       text::ExportTargetNotAFile(NodeKind::kSpecial), ""},
      {"a link that leads nowhere", "D:\\Out\\gone.html",
       [](FakeFileSystem& f) { f.AddSymlink("D:\\Out\\gone.html", "D:\\Out\\nothing.html"); },
       text::ExportTargetLeadsNowhere(), ""},
      {"an earlier export there", "C:\\In\\earlier.html", nullptr, "", "C:\\In\\earlier.html"},
      {"a link to a file: the file is written, the link stays", "D:\\Out\\link.html",
       [](FakeFileSystem& f) {
         f.AddFile("D:\\Out\\real.html", "old");
         f.AddSymlink("D:\\Out\\link.html", "D:\\Out\\real.html");
       },
       "", "D:\\Out\\real.html"},
      {"a file named - is a file", "D:\\Out\\-", nullptr, "", "D:\\Out\\-"},
  };
  for (const Case& c : cases) {
    for (const bool inDialog : {true, false}) {
      // A name that is to be written is not refused by either check, so one round is enough. The
      // eight refused names run twice, once stopped by the dialog and once by the export, which
      // makes 19 rounds with the three written ones.
      if (!inDialog && !c.written.empty()) continue;
      SCOPED_TRACE(std::string(c.what) + (inDialog ? ", in the dialog" : ", after the dialog"));
      // A new disk for every round, since a round may replace a file or plant a link that would
      // change the outcome of the next one.
      FakeFileSystem disk;
      disk.AddRoot("C:\\");
      disk.AddRoot("D:\\");
      disk.AddFolder("C:\\In");
      disk.AddFolder("D:\\Out");
      disk.AddFile("C:\\In\\webauto.wfd", list);
      for (const auto& [name, content] : files) disk.AddFile("C:\\In\\" + name, content);
      // A null setup becomes an empty std::function, and calling that would throw
      // std::bad_function_call. The rows that need nothing planted are skipped here for that
      // reason.
      if (c.setup) c.setup(disk);
      const std::vector<std::string> kept = {"C:\\In\\E101.wdt", "C:\\In\\Old.wdt",
                                             "C:\\In\\memo.txt", "C:\\In\\earlier.html"};
      std::vector<std::string> before;
      for (const std::string& path : kept) before.push_back(disk.Content(path));
      Form1 f{disk, decoder, kProgramFolder};
      FakePort p;
      p.texts[Control::kText1] = "C:\\In\\";
      p.answer = c.answer;
      p.checksNames = inDialog;
      ExportMenu_Click(f, p);
      if (!c.written.empty()) {
        EXPECT_TRUE(p.refusals.empty()) << p.refusals.front();
        // No information box is expected although the file was written: entry 101 is beyond the
        // limit, which counts as a problem, so the export ends with a problem list instead of its
        // clean message.
        EXPECT_TRUE(p.messages.empty()) << p.messages.front().text;
        // The "<META" on the second line tells the new document from the planted earlier.html,
        // which consists of the first line only. Without it that row would pass even if nothing
        // had been written.
        EXPECT_EQ(disk.Content(c.written).rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<META", 0),
                  0u);
        EXPECT_EQ(disk.HasSymlink(c.answer), c.written != c.answer) << "the link stays";
        // Matters for the row with the name "-": chosen in the window it is an ordinary file in
        // D:\Out, so nothing may go to the standard output.
        EXPECT_TRUE(disk.standardOutput.empty());
        continue;
      }
      const std::string why = c.answer + ": " + c.reason;
      if (inDialog) {
        // After the refusal the fake has no further name and returns an empty one, so the handler
        // sees a cancel. That is why no message box follows in this branch, unlike in the one
        // after the dialog.
        EXPECT_EQ(p.refusals, std::vector<std::string>{why});
        EXPECT_TRUE(p.messages.empty()) << p.messages.front().text;
      } else {
        ASSERT_EQ(p.messages.size(), 1u);
        EXPECT_EQ(p.messages[0].kind, MessageKind::kError);
        EXPECT_EQ(p.messages[0].text,
                  fakes::Utf8Text(u8"書き出しを始められませんでした。") + "\n\n" + why);
      }
      EXPECT_EQ(p.texts[Control::kLabel5], "") << "a refused export shows no progress";
      for (const std::string& op : disk.log) {
        EXPECT_NE(op.rfind("create ", 0), 0u) << op;
      }
      std::vector<std::string> after;
      for (const std::string& path : kept) after.push_back(disk.Content(path));
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(MainWindowTest, ExportWithProblemsGivesBackTheFolderThenShowsOneMessage) {
  AddWebAuto("name=News\r\noya=-1\r\nname=Missing\r\noya=-1\r\n",
             {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  SetFields("C:\\In\\", "");
  port.answer = "C:\\Prog\\webauto.html";
  ExportMenu_Click(form, port);
  ASSERT_EQ(port.lists.size(), 1u);
  EXPECT_TRUE(port.messages.empty());
  const FakePort::ProblemList& list = port.lists[0];
  EXPECT_EQ(list.kind, MessageKind::kWarning);
  RunReport counted;
  counted.started = true;
  // Missing still counts as one of the two folders, but only the bookmark of News is written. The
  // file is therefore created despite the failure, and the list is shown as a warning.
  counted.counts = {2, 1, 1, 0, 0, 0, 1};
  counted.exportedFile = "C:\\Prog\\webauto.html";
  EXPECT_EQ(list.summary, fakes::Utf8Text(u8"書き出せなかったものがあります。\n") +
                              text::ExportSummary(counted, false));
  ASSERT_EQ(list.lines.size(), 1u);
  EXPECT_NE(list.lines[0].find("Missing.wdt"), std::string::npos) << list.lines[0];
  const std::vector<FakePort::Restore> once = {{kStartFolder, 0}};
  EXPECT_EQ(port.restored, once);
  EXPECT_EQ(port.log.back(), "problem list");
  EXPECT_TRUE(fs.HasFile("C:\\Prog\\webauto.html"));
}

TEST_F(MainWindowTest, RefusedExportSaysWhyAndWritesNothing) {
  AddWebAuto("name=News\r\noya=-1\r\n", {{"News.wdt", "name=A\r\nURL=a\r\n"}});
  struct Case {
    const char* what;
    std::string input;
    std::string mentioned;
  };
  // The file name is a good one in all rows and only the WebAuto folder is wrong. The dialog must
  // not refuse it: with no retries left that would look like a cancel, and the one message
  // expected below would not come.
  const Case cases[] = {
      {"empty WebAuto folder", "", fakes::Utf8Text(u8"WebAutoの場所")},
      {"relative WebAuto folder", "In\\", "In\\"},
      {"no folder list", "C:\\Prog\\",
       "C:\\Prog\\webauto.wfd: " + text::ListMissing(window_text::Terms())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort p;
    p.texts[Control::kText1] = c.input;
    p.answer = "C:\\Prog\\webauto.html";
    fs.log.clear();
    p.texts[Control::kLabel5] = text::kFinishedText;  // from a run before
    ExportMenu_Click(form, p);
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].kind, MessageKind::kError);
    EXPECT_EQ(p.messages[0].text.rfind(fakes::Utf8Text(u8"書き出しを始められませんでした。"), 0),
              0u)
        << p.messages[0].text;
    EXPECT_NE(p.messages[0].text.find(c.mentioned), std::string::npos) << p.messages[0].text;
    EXPECT_EQ(p.texts[Control::kLabel5], "") << "a refused export shows no progress, no old one";
    for (const std::string& op : fs.log) {
      EXPECT_NE(op.rfind("create ", 0), 0u) << op;
    }
    EXPECT_FALSE(fs.HasFile("C:\\Prog\\webauto.html"));
  }
}

// ---- The verification of the window menu ----

// What a verification of D:\Out\ against C:\In\ (News > Sport, converted
// there first, the Item.dat then changed as a row says) shows: one message
// box or one problem list, after the work, with the progress of a run, the
// working directory given back before it, and nothing written.
TEST_F(MainWindowTest, VerificationEndsWithOneBoxOrOneListAndWritesNothing) {
  // Where the conversion puts the second entry's bookmarks: below 01-News because of oya=1, with
  // the list position 02. The rows change or remove exactly this file, so News stays identical in
  // all of them.
  const std::string sportItem = "D:\\Out\\webauto\\01-News\\02-Sport\\Item.dat";
  // Each row fills either messages or lists, with one element, and leaves the other empty. The
  // test derives the last expected log entry from which of them is empty.
  struct Row {
    const char* what;
    std::function<void(FakeFileSystem&)> plant;
    std::vector<FakePort::Message> messages;
    std::vector<FakePort::ProblemList> lists;
  };
  // Each row is a small sum over the two entries. Changing "B\tb" to "B\tc" in Sport leaves one
  // identical and one differing entry; removing the file makes that one missing instead; the extra
  // folder 05-Old keeps both identical and adds a notice, which is why it is shown as information
  // only.
  const Row rows[] = {
      {"every entry identical: an information box with the counts",
       nullptr,
       {{text::VerificationAllIdentical({.identical = 2, .identicalBookmarks = 2}),
         MessageKind::kInformation}},
       {}},
      {"a changed Item.dat: the list names it under the summary",
       [&](FakeFileSystem& disk) { disk.AddFile(sportItem, "B\tc\r\n"); },
       {},
       {{fakes::Utf8Text(u8"今の変換の結果と一致しないものがあります。\n") +
             text::VerificationSummary({.identical = 1,
                                        .identicalBookmarks = 1,
                                        .differing = 1,
                                        .differingBookmarks = 1}),
         {text::FormatProblem({2, "Sport", sportItem,
                               text::ItemDiffers(1, "B\\x09c\\x0D\\x0A", "B\\x09b\\x0D\\x0A", 1)})},
         MessageKind::kWarning}}},
      {"a missing Item.dat",
       [&](FakeFileSystem& disk) { disk.Remove(sportItem); },
       {},
       {{fakes::Utf8Text(u8"今の変換の結果と一致しないものがあります。\n") +
             text::VerificationSummary({.identical = 1,
                                        .identicalBookmarks = 1,
                                        .itemMissing = 1,
                                        .missingBookmarks = 1}),
         {text::FormatProblem({2, "Sport", sportItem, text::ItemMissing(1)})},
         MessageKind::kWarning}}},
      // All identical, but an earlier run's folder is worth telling.
      {"a folder an earlier run left: the list, as information",
       [&](FakeFileSystem& disk) { disk.AddFolder("D:\\Out\\webauto\\05-Old"); },
       {},
       {{fakes::Utf8Text(u8"すべて今の変換の結果と一致しています。次の点をお知らせします。\n") +
             text::VerificationSummary({.identical = 2, .identicalBookmarks = 2, .notices = 1}),
         {text::FormatProblem({0, "", "D:\\Out\\webauto",
                               text::LeftoverFolders(1, {"05-Old"}, window_text::Terms()), false})},
         MessageKind::kInformation}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem disk;
    disk.AddRoot("C:\\");
    disk.AddRoot("D:\\");
    disk.AddFolder(kProgramFolder);
    disk.AddFolder(kStartFolder);
    disk.EnterFolder(kStartFolder);
    disk.AddFile("C:\\In\\webauto.wfd", "name=News\r\noya=-1\r\nname=Sport\r\noya=1\r\n");
    disk.AddFile("C:\\In\\News.wdt", "name=A\r\nURL=a\r\n");
    disk.AddFile("C:\\In\\Sport.wdt", "name=B\r\nURL=b\r\n");
    Form1 window{disk, decoder, kProgramFolder};
    FakePort converting;
    converting.fs = &disk;
    converting.texts[Control::kText1] = "C:\\In\\";
    converting.texts[Control::kText2] = "D:\\Out\\";
    // The tree to be verified is made by the real run, not written by hand, so the rows without a
    // planted change compare a conversion with itself.
    Command3_Click(window, converting);
    // The conversion has to be clean. A problem here would blur what the verification reports, so
    // the test stops at once.
    ASSERT_TRUE(converting.messages.empty() && converting.lists.empty());
    if (row.plant) row.plant(disk);
    // Taken after the conversion and the planted change, both of which write. Only the operations
    // from this index on belong to the verification.
    const auto before = disk.log.size();

    FakePort p;
    p.fs = &disk;
    p.texts = converting.texts;
    p.texts[Control::kLabel5] = text::kFinishedText;  // from the run before
    VerifyMenu_Click(window, p);
    std::vector<std::string> expected = {
        "begin work", "set Label5 ",
        "repaint",    "set Label5 News",
        "repaint",    "set Label5 Sport",
        "repaint",    std::string("set Label5 ") + text::kFinishedText,
        "repaint",    "end work"};
    expected.push_back(row.lists.empty() ? "message" : "problem list");
    // The progress is the same as in a run, with one box or list after "end work". Comparing the
    // whole log also excludes a second box or a dialog.
    EXPECT_EQ(p.log, expected);
    ASSERT_EQ(p.messages.size(), row.messages.size());
    for (std::size_t i = 0; i < row.messages.size(); ++i) {
      EXPECT_EQ(p.messages[i].text, row.messages[i].text);
      EXPECT_EQ(p.messages[i].kind, row.messages[i].kind);
    }
    ASSERT_EQ(p.lists.size(), row.lists.size());
    for (std::size_t i = 0; i < row.lists.size(); ++i) {
      EXPECT_EQ(p.lists[i].summary, row.lists[i].summary);
      EXPECT_EQ(p.lists[i].lines, row.lists[i].lines);
      EXPECT_EQ(p.lists[i].kind, row.lists[i].kind);
    }
    // Lists what is permitted instead of what is forbidden, so that a new kind of writing
    // operation in the fake file system fails the test without having to be named here.
    for (std::size_t i = before; i < disk.log.size(); ++i) {
      const std::string& op = disk.log[i];
      EXPECT_TRUE(op.starts_with("open ") || op.starts_with("enter ") || op.starts_with("list ") ||
                  op.starts_with("identify "))
          << op;
    }
    EXPECT_EQ(disk.cwd(), kStartFolder);
    const std::vector<FakePort::Restore> once = {{kStartFolder, 0}};
    EXPECT_EQ(p.restored, once) << "given back once, before the box or the list";
  }
}

TEST_F(MainWindowTest, OnlyAVerificationThatDidNotStartHasAMessageAndOnlyOneToTellASummary) {
  VerificationReport identical;
  identical.run.started = true;
  identical.counts.identical = 1;
  EXPECT_EQ(VerificationMessage(identical), "");
  EXPECT_EQ(VerificationProblemSummary(identical), "");
  VerificationReport notices = identical;
  // The last value, false, makes this problem a notice; left out, as in the refused report below,
  // the problem is a failure. The 0 stands for no particular entry, so the formatted line begins
  // with the path and not with a folder's number.
  notices.run.problems.push_back({0, "", "D:\\Out\\webauto", "why", false});
  notices.counts.notices = 1;
  EXPECT_EQ(
      VerificationProblemSummary(notices).rfind(
          fakes::Utf8Text(u8"すべて今の変換の結果と一致しています。次の点をお知らせします。\n"), 0),
      0u);
  // The run is not marked as started. That alone moves the problem from the summary of a list to
  // the message of a box, so one report never yields both.
  VerificationReport refused;
  refused.run.problems.push_back({0, "", "C:\\In\\webauto.wfd", "why"});
  EXPECT_EQ(VerificationProblemSummary(refused), "");
  EXPECT_EQ(VerificationMessage(refused),
            fakes::Utf8Text(u8"照合を始められませんでした。\n\nC:\\In\\webauto.wfd: why"));
}

TEST_F(MainWindowTest, EveryProblemIsListedHoweverMany) {
  // 102 entries, none with a bookmark file: a failure for each of the first
  // hundred and one for the two after them.
  std::string list;
  // None of the 102 entries has a bookmark file. The first hundred fail one by one, while entries
  // 101 and 102 are covered by a single line, which makes 101 lines.
  for (int k = 1; k <= 102; ++k) list += "name=E" + std::to_string(k) + "\r\noya=-1\r\n";
  AddWebAuto(list, {});
  SetFields("C:\\In\\", "D:\\Out\\");
  Command3_Click(form, port);
  ASSERT_EQ(port.lists.size(), 1u);
  const std::vector<std::string>& lines = port.lists[0].lines;
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], "C:\\In\\webauto.wfd: " + text::OverHundred(2));
  for (int k = 1; k <= 100; ++k) {
    EXPECT_EQ(lines[k].rfind(std::to_string(k) + fakes::Utf8Text(u8"番目のフォルダー「E") +
                                 std::to_string(k) + fakes::Utf8Text(u8"」"),
                             0),
              0u)
        << lines[k];
  }
}

TEST_F(MainWindowTest, AClickOrCloseHandedOnWhileARunsListIsShownIsDropped) {
  AddWebAuto("name=Missing\r\noya=-1\r\n", {});
  SetFields("C:\\In\\", "D:\\Out\\");
  // Starts as true, so that the expectation below fails if the callback was never called, and not
  // only if closing was allowed.
  bool closeAllowed = true;
  // A usable name is set on purpose. If the nested export got past the busy check, it would go on
  // to write the file and show up in the logs instead of ending as a cancel.
  port.answer = "C:\\Prog\\webauto.html";
  port.whileShown = [&] {
    // Cleared while the list is open, when the outer run has done its file work. An entry found
    // afterwards comes from one of the nested handlers or from work after the list.
    fs.log.clear();
    Command3_Click(form, port);
    ExportMenu_Click(form, port);
    VerifyMenu_Click(form, port);
    Command1_Click(form, port);
    Command2_Click(form, port);
    closeAllowed = Form_QueryUnload(form);
  };
  Command3_Click(form, port);
  ASSERT_EQ(port.lists.size(), 1u) << "no second run inside the first one's list";
  EXPECT_TRUE(fs.log.empty()) << fs.log.front();
  EXPECT_TRUE(port.asked.empty()) << "no dialog opened inside the list";
  EXPECT_FALSE(closeAllowed);
  // Counts over the whole log, the nested calls included. Only the outer run may have begun work.
  EXPECT_EQ(std::count(port.log.begin(), port.log.end(), "begin work"), 1);
  // Once the list is closed, the window takes clicks and closes again.
  EXPECT_FALSE(form.busy);
  EXPECT_TRUE(Form_QueryUnload(form));
  // Without this the second run would call the handlers from inside its own list again. The lists
  // are not reset, so the second run brings their number to 2.
  port.whileShown = nullptr;
  Command3_Click(form, port);
  EXPECT_EQ(port.lists.size(), 2u);
}

TEST_F(MainWindowTest, OnlyARunThatDidNotStartHasAMessageAndOnlyOneWithProblemsASummary) {
  RunReport clean;
  clean.started = true;
  EXPECT_EQ(RunMessage(clean), "");
  EXPECT_EQ(ExportMessage(clean), "");
  EXPECT_EQ(RunProblemSummary(clean), "");
  EXPECT_EQ(ExportProblemSummary(clean), "");
  RunReport notices = clean;
  // A notice only, as its last value is false. It is enough to replace the export's final box by
  // the list: the summary is then no longer empty, and ExportDoneMessage is.
  notices.problems.push_back({1, "A", "", "why", false});
  EXPECT_EQ(RunMessage(notices), "");
  EXPECT_NE(RunProblemSummary(notices), "");
  // Only a clean export tells its end, by its summary.
  EXPECT_EQ(ExportDoneMessage(clean), text::ExportSummary(clean, false));
  EXPECT_EQ(ExportDoneMessage(notices), "");
  RunReport refused;
  refused.problems.push_back({0, "", "C:\\In\\webauto.wfd", "why"});
  EXPECT_EQ(RunProblemSummary(refused), "");
  EXPECT_EQ(ExportDoneMessage(refused), "");
  EXPECT_EQ(ExportMessage(refused),
            fakes::Utf8Text(u8"書き出しを始められませんでした。\n\nC:\\In\\webauto.wfd: why"));
}

TEST_F(MainWindowTest, UnloadSavesBothFieldsAsTheyAre) {
  SetFields("C:\\In\\", " D:\\Out \\");
  Form_Unload(form, port);
  // Input first, output second, then an empty line, with the blanks round the output folder kept.
  // It is the same layout the load test reads, so neither side can change it alone.
  EXPECT_EQ(fs.Content(kSettingsPath), "InputFolder=C:\\In\\\r\nOutputFolder= D:\\Out \\\r\n\r\n");
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(MainWindowTest, UnloadSavesEmptyFieldsToo) {
  // The old value must not survive. An empty field is written as "InputFolder=" with nothing after
  // it, so that a cleared field is still empty at the next start.
  fs.AddFile(kSettingsPath, "InputFolder=C:\\Old\\\r\n");
  SetFields("", "");
  Form_Unload(form, port);
  EXPECT_EQ(fs.Content(kSettingsPath), "InputFolder=\r\nOutputFolder=\r\n\r\n");
}

TEST_F(MainWindowTest, UnloadTellsTheUserWhenTheSettingsCannotBeSaved) {
  struct Case {
    const char* what;
    FakeOp op;
  };
  // The two steps at which saving can fail: creating the new file, and putting it in place of the
  // old one. In both the old settings have to remain readable, which only works if the old file is
  // not written to directly.
  const Case cases[] = {{"the file cannot be created", FakeOp::kCreate},
                        {"the new file cannot replace the old one", FakeOp::kCommit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem disk;
    disk.AddRoot("C:\\");
    disk.AddFolder(kProgramFolder);
    disk.AddFile(kSettingsPath, "InputFolder=C:\\Old\\\r\nOutputFolder=\r\n\r\n");
    disk.FailOn(c.op, kSettingsPath, Failed("read-only"));
    Form1 f{disk, decoder, kProgramFolder};
    FakePort p;
    p.texts[Control::kText1] = "C:\\In\\";
    Form_Unload(f, p);
    ASSERT_EQ(p.messages.size(), 1u);
    // The box has to name the file and pass on the file system's reason. The user can see from
    // this which folder is not writable.
    EXPECT_NE(p.messages[0].text.find(kSettingsPath), std::string::npos) << p.messages[0].text;
    EXPECT_NE(p.messages[0].text.find("read-only"), std::string::npos) << p.messages[0].text;
    EXPECT_EQ(disk.Content(kSettingsPath), "InputFolder=C:\\Old\\\r\nOutputFolder=\r\n\r\n")
        << "the old file stays";
  }
}

TEST_F(MainWindowTest, SecondUnloadDoesNotSaveAgain) {
  SetFields("C:\\In\\", "D:\\Out\\");
  Form_Unload(form, port);
  // Forgets the first save, so that any access by the second call is visible. Clearing the log
  // does not touch the form, which is what has to remember that it was already saved.
  fs.log.clear();
  Form_Unload(form, port);
  EXPECT_TRUE(fs.log.empty());
}

TEST_F(MainWindowTest, SettingsRoundTripThroughUnloadAndLoad) {
  const std::string input = fakes::Utf8Text(u8"C:\\入力 フォルダー\\");
  SetFields(input, "D:\\Out\\");
  Form_Unload(form, port);
  // A second form on the same disk stands for the next start of the program. Together with the
  // new, empty port it makes sure that the texts can come only from the settings file.
  Form1 next{fs, decoder, kProgramFolder};
  FakePort reopened;
  Form_Load(next, reopened);
  EXPECT_EQ(reopened.texts[Control::kText1], input);
  EXPECT_EQ(reopened.texts[Control::kText2], "D:\\Out\\");
}

}  // namespace
}  // namespace vellport
