// Tests of the settings file: reading hand-made and program-made files,
// the exact bytes written, failures, and the encoding on a real disk.
#include "frontend/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "platform/text_codec.h"
#include "tests/fake_file_system.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Failed;
using fakes::FakeFileSystem;
using fakes::FakeOp;
using fakes::ReadBytes;
using fakes::ScopedTempDir;
using fakes::Utf8;
using fakes::Utf8Text;
using fakes::WriteBytes;

namespace stdfs = std::filesystem;

// Native text from a UTF-8 literal, whatever the compiler's narrow charset.

constexpr char kBom[] = "\xEF\xBB\xBF";
// Has no trailing separator, so kPath is this folder plus "\" plus "config.ini". The load and save
// tests spell that path out and so do not depend on SettingsPath.
constexpr char kFolder[] = "C:\\Prog";
constexpr char kPath[] = "C:\\Prog\\config.ini";
// What the two fields hold before a load, so that "unchanged" shows.
constexpr char kOldIn[] = "C:\\Before\\";
// Differs from kOldIn, so a load that swapped the two fields or wrote one value into both would
// show as well.
constexpr char kOldOut[] = "D:\\Before\\";

// A fake disk with the program folder "C:\Prog" and, when `content` is
// given, the settings file in it.
void AddProgramFolder(FakeFileSystem& fs, const std::string* content = nullptr) {
  fs.AddRoot("C:\\");
  fs.AddFolder(kFolder);
  // The pointer decides, not the length of the text: null leaves the disk without a settings file,
  // while a pointer to an empty string creates an empty one. The table tests need both situations
  // kept apart.
  if (content) fs.AddFile(kPath, *content);
}

// Googletest builds a new fixture for each test, so every test starts with a program folder that
// has no settings file and with both fields at their old values. A test first arranges `fs`, then
// calls Load, then looks at `in` and `out`, which Load passes by reference.
class SettingsFake : public ::testing::Test {
 protected:
  SettingsFake() { AddProgramFolder(fs); }

  void Load() { LoadSettings(fs, kPath, in, out); }

  FakeFileSystem fs;
  std::string in = kOldIn;
  std::string out = kOldOut;
};

// Covers both branches of the join. "/opt/vellport" does not end with '/', so the separator is
// inserted; "C:\" already ends with the separator of its file system, so only the file name is
// appended and no double backslash appears.
TEST(SettingsPathTest, JoinsProgramFolderWithTheFileSystemsSeparator) {
  FakeFileSystem windows('\\');
  EXPECT_EQ(SettingsPath(windows, "C:\\Program Files\\Vellport"),
            "C:\\Program Files\\Vellport\\config.ini");
  FakeFileSystem posix('/');
  EXPECT_EQ(SettingsPath(posix, "/opt/vellport"), "/opt/vellport/config.ini");
  // A root keeps its one separator.
  EXPECT_EQ(SettingsPath(windows, "C:\\"), "C:\\config.ini");
  EXPECT_EQ(SettingsPath(posix, "/"), "/config.ini");
}

TEST(SettingsLoadTest, HandMadeFiles) {
  // Marks a field that the load must leave alone. An empty string could not serve, because an
  // empty value is a real result in this table; the leading 0x01 byte keeps the marker apart from
  // every path used here.
  const std::string kUnchanged = "\x01unchanged";
  struct Case {
    const char* what;
    std::string content;
    std::string in;   // kUnchanged: the field keeps its old value
    std::string out;  // likewise
  };
  // The value is whatever follows the first "=" of the key: "InputFolder==C:\A=" loses its 12 key
  // characters and leaves "=C:\A=". A mark on a later line stays part of that line, which then
  // starts with 0xEF instead of a key and is skipped. Rows with characters outside ASCII stand
  // behind the mark, so their result does not depend on the machine's ANSI code page.
  const Case cases[] = {
      {"as the program writes it", "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\\r\n\r\n", "C:\\A\\",
       "D:\\B\\"},
      {"last line is OutputFolder= with CR LF", "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\\r\n",
       "C:\\A\\", "D:\\B\\"},
      {"last line is OutputFolder= without a line end",
       "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\", "C:\\A\\", "D:\\B\\"},
      {"one line only, without a line end", "InputFolder=C:\\A\\", "C:\\A\\", kUnchanged},
      {"OutputFolder= alone", "OutputFolder=D:\\B\\\r\n", kUnchanged, "D:\\B\\"},
      {"keys in the other order", "OutputFolder=D:\\B\\\r\nInputFolder=C:\\A\\\r\n", "C:\\A\\",
       "D:\\B\\"},
      {"a later key overrides an earlier one",
       "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\\r\nInputFolder=C:\\C\\\r\n\r\n", "C:\\C\\",
       "D:\\B\\"},
      {"a later key overrides also as the last line",
       "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\\r\nOutputFolder=D:\\D\\", "C:\\A\\", "D:\\D\\"},
      {"an empty value is applied too", "InputFolder=\r\nOutputFolder=\r\n\r\n", "", ""},
      {"values are not trimmed", "InputFolder=  C:\\A\\ \r\nOutputFolder=\tD:\\B\\\t\r\n",
       "  C:\\A\\ ", "\tD:\\B\\\t"},
      {"an equals sign in the value is kept", "InputFolder==C:\\A=\r\n", "=C:\\A=", kUnchanged},
      {"other case is ignored", "inputfolder=C:\\A\\\r\nOUTPUTFOLDER=D:\\B\\\r\n", kUnchanged,
       kUnchanged},
      {"a blank before the key is ignored", " InputFolder=C:\\A\\\r\n\tOutputFolder=D:\\B\\\r\n",
       kUnchanged, kUnchanged},
      {"a key without its equals sign is ignored", "InputFolder\r\nOutputFolder D:\\B\\\r\n",
       kUnchanged, kUnchanged},
      {"other lines are ignored", "[Vellport]\r\nFoo=1\r\nInputFolder=C:\\A\\\r\n; note\r\n",
       "C:\\A\\", kUnchanged},
      {"LF-only line ends", "InputFolder=C:\\A\\\nOutputFolder=D:\\B\\\n\n", "C:\\A\\", "D:\\B\\"},
      {"an empty file", "", kUnchanged, kUnchanged},
      {"empty lines only", "\r\n\r\n", kUnchanged, kUnchanged},
      {"a UTF-8 mark before the first key", std::string(kBom) + "InputFolder=C:\\A\\\r\n",
       "C:\\A\\", kUnchanged},
      {"a UTF-8 mark alone", kBom, kUnchanged, kUnchanged},
      {"the mark counts only at the start of the file",
       "InputFolder=C:\\A\\\r\n" + std::string(kBom) + "OutputFolder=D:\\B\\\r\n", "C:\\A\\",
       kUnchanged},
      {"UTF-8 text behind the mark",
       kBom + Utf8Text(u8"InputFolder=C:\\データ\\表示\\\r\nOutputFolder=D:\\한\\€\\\r\n\r\n"),
       Utf8Text(u8"C:\\データ\\表示\\"), Utf8Text(u8"D:\\한\\€\\")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new disk for each row, so neither the file nor the count of open files carries over from
    // the row before.
    FakeFileSystem fake;
    AddProgramFolder(fake, &c.content);
    std::string gotIn = kOldIn;
    std::string gotOut = kOldOut;
    LoadSettings(fake, kPath, gotIn, gotOut);
    EXPECT_EQ(gotIn, c.in == kUnchanged ? kOldIn : c.in);
    EXPECT_EQ(gotOut, c.out == kUnchanged ? kOldOut : c.out);
    // LoadSettings never closes the reader explicitly; it relies on the unique_ptr going out of
    // scope on every return path. This check notices a reader that outlives the call.
    EXPECT_EQ(fake.openFiles, 0) << "the file was left open";
  }
}

TEST_F(SettingsFake, MissingFileChangesNothing) {
  Load();
  EXPECT_EQ(in, kOldIn);
  EXPECT_EQ(out, kOldOut);
}

TEST_F(SettingsFake, FolderInPlaceOfTheFileChangesNothing) {
  // The path exists here but names a folder, so this differs from the missing file: the open has
  // to fail even though something is found.
  fs.AddFolder(kPath);
  Load();
  EXPECT_EQ(in, kOldIn);
  EXPECT_EQ(out, kOldOut);
}

TEST_F(SettingsFake, OpenFailureChangesNothing) {
  // The file holds two valid values, so unchanged fields can only come from the failed open and
  // not from a lack of keys.
  fs.AddFile(kPath, "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\\r\n\r\n");
  fs.FailOn(FakeOp::kOpen, kPath, Failed("denied"));
  Load();
  EXPECT_EQ(in, kOldIn);
  EXPECT_EQ(out, kOldOut);
}

TEST(SettingsLoadTest, ReadFailureChangesNothing) {
  const std::string content = "InputFolder=C:\\A\\\r\nOutputFolder=D:\\B\\\r\n\r\n";
  // A failure before any line, and after each of the lines: even the lines
  // already read are not applied, so the fields never mix old and new.
  for (int after = 0; after <= 3; ++after) {
    SCOPED_TRACE("read fails after " + std::to_string(after) + " lines");
    FakeFileSystem fake;
    AddProgramFolder(fake, &content);
    // `after` is the number of lines delivered before the error. With 2, both values have been
    // gathered already; with 3, the error arrives in place of the end of the file. Even then
    // LoadSettings must return before it assigns either field.
    fake.FailOn(FakeOp::kRead, kPath, Failed("bad sector"), after);
    std::string gotIn = kOldIn;
    std::string gotOut = kOldOut;
    LoadSettings(fake, kPath, gotIn, gotOut);
    EXPECT_EQ(gotIn, kOldIn);
    EXPECT_EQ(gotOut, kOldOut);
    EXPECT_EQ(fake.openFiles, 0) << "the file was left open";
  }
}

TEST(SettingsSaveTest, WritesExactlyThreeLines) {
  // Longer than any content written below and with a line of its own, so leftover bytes would show
  // if a save overwrote the start of the old file instead of replacing it.
  const std::string old =
      "InputFolder=old and much longer than the new content\r\nOutputFolder=old\r\n"
      "Extra=line\r\n\r\n";
  struct Case {
    const char* what;
    std::string in, out, bytes;
  };
  // All values are ASCII, so the expected bytes are the same whether the ANSI code page is UTF-8
  // or not, and no byte-order mark is written.
  const Case cases[] = {
      {"two paths", "A", "B", "InputFolder=A\r\nOutputFolder=B\r\n\r\n"},
      {"empty fields", "", "", "InputFolder=\r\nOutputFolder=\r\n\r\n"},
      {"blanks kept", " C:\\A\\ ", "\tD:\\B\\",
       "InputFolder= C:\\A\\ \r\nOutputFolder=\tD:\\B\\\r\n\r\n"},
      {"one field empty", "", "D:\\Out\\", "InputFolder=\r\nOutputFolder=D:\\Out\\\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fake;
    AddProgramFolder(fake, &old);
    FsResult result = SaveSettings(fake, kPath, c.in, c.out);
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(fake.Content(kPath), c.bytes);
    EXPECT_EQ(fake.openFiles, 0) << "the file was left open";
  }
}

// Checks only that a load undoes a save, not which bytes lie between. That lets the same rows hold
// on any code page: text that fits comes back through AnsiToNative, and text that does not fit
// comes back as UTF-8 because of the mark.
TEST(SettingsSaveTest, RoundTrip) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"empty values", "", ""},
      {"ordinary paths", "C:\\WebAuto\\", "D:\\Out\\"},
      {"leading and trailing blanks", "  C:\\WebAuto\\ ", "\tD:\\Out\\  "},
      {"Japanese paths", Utf8Text(u8"C:\\データ\\表示\\"), Utf8Text(u8"D:\\出力\\ソフト\\")},
      {"a character outside the Japanese code page", Utf8Text(u8"C:\\Café\\"),
       Utf8Text(u8"D:\\データ\\€\\")},
      {"only blanks", " ", "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fake;
    AddProgramFolder(fake);
    FsResult result = SaveSettings(fake, kPath, c.in, c.out);
    ASSERT_TRUE(result.ok()) << result.message;
    // The fields start from the old values rather than empty, since otherwise the row with empty
    // values would pass even if the load applied nothing.
    std::string gotIn = kOldIn;
    std::string gotOut = kOldOut;
    LoadSettings(fake, kPath, gotIn, gotOut);
    EXPECT_EQ(gotIn, c.in);
    EXPECT_EQ(gotOut, c.out);
  }
}

TEST(SettingsSaveTest, WriteFailuresAreReportedAndKeepTheOldFile) {
  const std::string old = "InputFolder=C:\\Old\\\r\nOutputFolder=D:\\Old\\\r\n\r\n";
  // The two operations fail at opposite ends of SaveSettings: kCreate makes it return before
  // anything is written, kCommit only after all three lines have gone to the writer. The old file
  // must survive both, and the message must reach the caller unchanged.
  for (FakeOp op : {FakeOp::kCreate, FakeOp::kCommit}) {
    SCOPED_TRACE(op == FakeOp::kCreate ? "create fails" : "commit fails");
    FakeFileSystem fake;
    AddProgramFolder(fake, &old);
    fake.FailOn(op, kPath, Failed("disk full"));
    FsResult result = SaveSettings(fake, kPath, "C:\\New\\", "D:\\New\\");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message, "disk full");
    EXPECT_EQ(fake.Content(kPath), old);
    EXPECT_EQ(fake.openFiles, 0) << "the file was left open";
  }
}

TEST(SettingsSaveTest, MissingProgramFolderIsReported) {
  FakeFileSystem fake;
  // Only the root is added, without AddProgramFolder, so the parent of kPath does not exist. A
  // save has to report that and not create the file anyway.
  fake.AddRoot("C:\\");
  FsResult result = SaveSettings(fake, kPath, "C:\\A\\", "D:\\B\\");
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(fake.HasFile(kPath));
}

// ---------------------------------------------------------------------------
// The real disk of this platform.

// A program folder with a Japanese name in a fresh temporary folder.
class SettingsDisk : public ::testing::Test {
 protected:
  // The char8_t literal is taken as UTF-8 by std::filesystem on every platform, so the folder's
  // name does not depend on the narrow character set.
  SettingsDisk() : folder_(temp_.path() / stdfs::path(u8"プログラム")) {
    stdfs::create_directory(folder_);
    file_ = folder_ / stdfs::path(u8"config.ini");
    path_ = SettingsPath(RealFileSystem(), Utf8(folder_));
  }

  // The names in the program folder.
  std::set<std::string> Names() const {
    // A directory_iterator gives its entries in no fixed order; the set makes the comparisons
    // independent of it.
    std::set<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder_)) {
      names.insert(Utf8(entry.path().filename()));
    }
    return names;
  }

  // Must stay declared before folder_: members are initialised in the order of declaration, and
  // folder_ is built from temp_.path().
  ScopedTempDir temp_;
  stdfs::path folder_;
  // The tests reach the file through std::filesystem with this path, while the code under test
  // gets path_. Both must lead to the same file, which also exercises the conversion of the
  // Japanese folder name.
  stdfs::path file_;
  std::string path_;  // the settings path as the program forms it
};

TEST_F(SettingsDisk, PathIsTheFileInTheProgramFolder) {
  ASSERT_TRUE(SaveSettings(RealFileSystem(), path_, "", "").ok());
  EXPECT_TRUE(stdfs::is_regular_file(file_));
}

TEST_F(SettingsDisk, WritesTheExactBytesAndNoOtherFile) {
  WriteBytes(file_, "InputFolder=an old and longer value\r\nOutputFolder=old\r\nMore=1\r\n\r\n");
  FsResult result = SaveSettings(RealFileSystem(), path_, "C:\\WebAuto\\", "D:\\Out\\");
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(ReadBytes(file_), "InputFolder=C:\\WebAuto\\\r\nOutputFolder=D:\\Out\\\r\n\r\n");
  // The new content goes through a temporary file, so a single remaining name shows that the
  // commit moved it into place and left no second file behind.
  EXPECT_EQ(Names(), std::set<std::string>{"config.ini"});

  // Saves again over a file that the program itself wrote, this time with shorter content.
  result = SaveSettings(RealFileSystem(), path_, "", "");
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(ReadBytes(file_), "InputFolder=\r\nOutputFolder=\r\n\r\n");
}

TEST_F(SettingsDisk, EncodingOfTheWrittenFile) {
  // `ansi` is the file in the Japanese ANSI code page 932 where every value
  // fits it, null where one does not (the file is then UTF-8 behind the
  // byte-order mark). Where the ANSI code page is UTF-8, the file is always
  // UTF-8 without a mark.
  struct Case {
    const char* what;
    std::string in, out;
    const char* ansi;
  };
  // The expectations cover two settings of the machine: an ANSI code page of UTF-8 or of 932. In
  // the last row the first value converts and the second does not, so SaveSettings drops the
  // converted text and writes both fields as UTF-8; one file never mixes two encodings.
  const Case cases[] = {
      {"Japanese path, 0x5C as a second byte", Utf8Text(u8"C:\\データ\\表示\\"), "",
       "InputFolder=C:\\\x83\x66\x81\x5B\x83\x5E\\\x95\x5C\x8E\xA6\\\r\nOutputFolder=\r\n\r\n"},
      {"e with acute", "C:\\A\\", Utf8Text(u8"D:\\Café\\"), nullptr},
      {"euro sign", Utf8Text(u8"C:\\€\\"), "D:\\B\\", nullptr},
      {"Hangul", Utf8Text(u8"C:\\한\\"), "", nullptr},
      {"yen sign, which a best fit would turn into a backslash", Utf8Text(u8"C:\\¥100\\"), "",
       nullptr},
      {"Japanese in one field, outside the code page in the other",
       Utf8Text(u8"C:\\データ\\表示\\"), Utf8Text(u8"D:\\é\\"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FsResult result = SaveSettings(RealFileSystem(), path_, c.in, c.out);
    ASSERT_TRUE(result.ok()) << result.message;
    std::string utf8 = "InputFolder=" + c.in + "\r\nOutputFolder=" + c.out + "\r\n\r\n";
    // The order of the tests matters: where the ANSI code page is UTF-8, `ansi` is ignored even if
    // it is set. Otherwise a null `ansi`, as in the euro row, gives the bytes EF BB BF followed by
    // the UTF-8 text.
    std::string expected = AnsiIsUtf8() ? utf8 : c.ansi ? std::string(c.ansi) : kBom + utf8;
    EXPECT_EQ(ReadBytes(file_), expected);

    std::string gotIn = kOldIn;
    std::string gotOut = kOldOut;
    // Reading back shows that the load picks the right decoding from the presence of the mark
    // alone. In the first row it also shows that the 0x5C inside a double-byte character is not
    // taken for a backslash.
    LoadSettings(RealFileSystem(), path_, gotIn, gotOut);
    EXPECT_EQ(gotIn, c.in);
    EXPECT_EQ(gotOut, c.out);
  }
}

TEST_F(SettingsDisk, LoadsHandMadeFiles) {
  const std::string japanese = Utf8Text(u8"C:\\データ\\表示\\");
  const std::string hangul = Utf8Text(u8"D:\\한\\");
  // The same path in code page 932, where the ANSI code page is that.
  const std::string cp932 = "C:\\\x83\x66\x81\x5B\x83\x5E\\\x95\x5C\x8E\xA6\\";
  struct Case {
    const char* what;
    std::string bytes;
    std::string out;
  };
  // Both rows hold the same Japanese input path in different encodings, which is why Case has a
  // field only for the output path.
  const Case cases[] = {
      {"UTF-8 behind the mark",
       kBom + ("InputFolder=" + japanese + "\r\nOutputFolder=" + hangul + "\r\n"), hangul},
      // Hangul has no place in code page 932, so that file holds another path.
      {"the ANSI code page, last line without an end",
       AnsiIsUtf8() ? "InputFolder=" + japanese + "\r\nOutputFolder=" + hangul
                    : "InputFolder=" + cp932 + "\r\nOutputFolder=D:\\X\\",
       AnsiIsUtf8() ? hangul : "D:\\X\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file_, c.bytes);
    std::string gotIn = kOldIn;
    std::string gotOut = kOldOut;
    LoadSettings(RealFileSystem(), path_, gotIn, gotOut);
    EXPECT_EQ(gotIn, japanese);
    EXPECT_EQ(gotOut, c.out);
  }
}

TEST_F(SettingsDisk, MissingFileChangesNothing) {
  std::string in = kOldIn;
  std::string out = kOldOut;
  // The fixture creates the folder but not the file, so this is the program's first start on a
  // real disk.
  LoadSettings(RealFileSystem(), path_, in, out);
  EXPECT_EQ(in, kOldIn);
  EXPECT_EQ(out, kOldOut);
}

TEST_F(SettingsDisk, FolderInPlaceOfTheFile) {
  // Neither readable nor replaceable: the load changes nothing, the save
  // reports a failure, and nothing is left behind.
  stdfs::create_directory(file_);
  std::string in = kOldIn;
  std::string out = kOldOut;
  LoadSettings(RealFileSystem(), path_, in, out);
  EXPECT_EQ(in, kOldIn);
  EXPECT_EQ(out, kOldOut);

  FsResult result = SaveSettings(RealFileSystem(), path_, "C:\\A\\", "D:\\B\\");
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.message.empty());
  EXPECT_TRUE(stdfs::is_directory(file_));
  // The only name left is the folder in the file's place, so the failed save has removed any
  // temporary file it made.
  EXPECT_EQ(Names(), std::set<std::string>{"config.ini"});
}

TEST_F(SettingsDisk, MissingProgramFolderIsReported) {
  stdfs::path gone = folder_ / stdfs::path(u8"存在しない");
  // SettingsPath only joins text and does not look at the disk, so it yields a path even for a
  // folder that was never created.
  std::string path = SettingsPath(RealFileSystem(), Utf8(gone));
  FsResult result = SaveSettings(RealFileSystem(), path, "C:\\A\\", "D:\\B\\");
  EXPECT_FALSE(result.ok());
  // A save must not create the missing folder on its way to writing the file.
  EXPECT_FALSE(stdfs::exists(gone));
}

}  // namespace
}  // namespace vellport
