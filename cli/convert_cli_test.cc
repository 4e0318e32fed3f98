// Tests of vellport-convert's option reader, as one table from arguments to
// the exit code (or the options read) and the stream that was written, and
// of a run in this process: its exit code and the working directory after it.
#include "cli/convert_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_text.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/test_util.h"
#include "version.h"

namespace vellport {
namespace {

namespace fs = std::filesystem;

// What a call printed, as the ANSI code page's bytes under Windows (the
// captured streams are files, not a console).
struct Printed {
  std::string out;
  std::string err;
};

int ReadCapturing(const std::vector<std::string>& args, Options& options, Printed& printed) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = ReadOptions(args, options);
  printed.err = ::testing::internal::GetCapturedStderr();
  printed.out = ::testing::internal::GetCapturedStdout();
  return code;
}

// `args` after the program's name, as argv holds them.
std::vector<std::string> WithProgramName(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"vellport-convert"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

std::string Ansi(const std::string& native) {
  std::string bytes;
  EXPECT_TRUE(NativeToAnsi(native, bytes)) << native;
  return bytes;
}

TEST(ConvertCliTest, ReadOptionsTable) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after argv[0]
    int code;                       // kGoOn or the exit code
    // With kGoOn: the options read.
    std::string encoding{};
    std::string webauto{};
    std::string output{};
    std::string html{};
    bool dryRun = false;
    bool convert = true;
  };
  const Case cases[] = {
      {"two folders", {"/in/", "/out/"}, kGoOn, "", "/in/", "/out/"},
      {"--encoding NAME",
       {"--encoding", "UTF-8", "/in/", "/out/"},
       kGoOn,
       "UTF-8",
       "/in/",
       "/out/"},
      {"--encoding=NAME", {"--encoding=EUC-JP", "/in/", "/out/"}, kGoOn, "EUC-JP", "/in/", "/out/"},
      {"--encoding=NAME keeps a later '='",
       {"--encoding=A=B", "/in/", "/out/"},
       kGoOn,
       "A=B",
       "/in/",
       "/out/"},
      {"the last --encoding counts",
       {"--encoding", "A", "--encoding=B", "/in/", "/out/"},
       kGoOn,
       "B",
       "/in/",
       "/out/"},
      {"-- ends the options: an option-like folder",
       {"--", "--help", "/out/"},
       kGoOn,
       "",
       "--help",
       "/out/"},
      {"-- after an option", {"--encoding", "X", "--", "-a", "-b"}, kGoOn, "X", "-a", "-b"},
      {"-- between the folders", {"/in/", "--", "/out/"}, kGoOn, "", "/in/", "/out/"},
      {"- is a folder", {"-", "/out/"}, kGoOn, "", "-", "/out/"},
      {"an empty folder is a folder (the run refuses it)", {"", "/out/"}, kGoOn, "", "", "/out/"},
      {"--html FILE", {"--html", "b.html", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "b.html"},
      {"--html=FILE", {"--html=b.html", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "b.html"},
      {"--html without an output folder: the export alone",
       {"--html", "/x/b.html", "/in/"},
       kGoOn,
       "",
       "/in/",
       "",
       "/x/b.html",
       false,
       false},
      {"--dry-run", {"--dry-run", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "", true},
      {"every option",
       {"--dry-run", "--encoding=UTF-8", "--html", "-", "/in/"},
       kGoOn,
       "UTF-8",
       "/in/",
       "",
       "-",
       true,
       false},
      {"an empty output folder is a folder (the run refuses it)",
       {"--html", "b.html", "/in/", ""},
       kGoOn,
       "",
       "/in/",
       "",
       "b.html",
       false,
       true},
      {"--html takes an option-like value",
       {"--html", "--x", "/in/"},
       kGoOn,
       "",
       "/in/",
       "",
       "--x",
       false,
       false},
      {"--help", {"--help"}, kExitConverted},
      {"-h", {"-h"}, kExitConverted},
      {"--help before anything else", {"--help", "--fast", "a", "b", "c"}, kExitConverted},
      {"--version", {"--version"}, kExitConverted},
      {"no arguments", {}, kExitNotStarted},
      {"one folder", {"/in/"}, kExitNotStarted},
      {"three folders", {"/in/", "/out/", "/more/"}, kExitNotStarted},
      {"--encoding last, without a name", {"--encoding"}, kExitNotStarted},
      {"--encoding after the folders", {"/in/", "/out/", "--encoding", "X"}, kExitNotStarted},
      {"--encoding= after the folders", {"/in/", "/out/", "--encoding=X"}, kExitNotStarted},
      {"--encoding with an empty name", {"--encoding", "", "/in/", "/out/"}, kExitNotStarted},
      {"--encoding= with an empty name", {"--encoding=", "/in/", "/out/"}, kExitNotStarted},
      {"an unknown long option", {"--fast", "/in/", "/out/"}, kExitNotStarted},
      {"an unknown short option", {"-x", "/in/", "/out/"}, kExitNotStarted},
      {"a longer name is not --encoding", {"--encodings=X", "/in/", "/out/"}, kExitNotStarted},
      {"--help= is not --help", {"--help=1"}, kExitNotStarted},
      {"-- alone is no folder", {"--", "/in/"}, kExitNotStarted},
      {"--html alone, no folder", {"--html", "b.html"}, kExitNotStarted},
      {"--html last, without a file", {"/in/", "--html"}, kExitNotStarted},
      {"--html without a file", {"--html"}, kExitNotStarted},
      {"--html with an empty file", {"--html", "", "/in/"}, kExitNotStarted},
      {"--html= with an empty file", {"--html=", "/in/"}, kExitNotStarted},
      {"--html after a folder", {"/in/", "--html", "b.html", "/out/"}, kExitNotStarted},
      {"--html= after the folders", {"/in/", "/out/", "--html=b.html"}, kExitNotStarted},
      {"--dry-run after the folders", {"/in/", "/out/", "--dry-run"}, kExitNotStarted},
      {"--dry-run alone", {"--dry-run"}, kExitNotStarted},
      {"--dry-run with one folder", {"--dry-run", "/in/"}, kExitNotStarted},
      {"--dry-run= is not --dry-run", {"--dry-run=1", "/in/", "/out/"}, kExitNotStarted},
      {"--html with three folders", {"--html", "b.html", "/in/", "/o1/", "/o2/"}, kExitNotStarted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    Printed printed;
    const int code = ReadCapturing(WithProgramName(c.args), options, printed);
    EXPECT_EQ(code, c.code);
    if (c.code == kGoOn) {
      EXPECT_EQ(options.encoding, c.encoding);
      EXPECT_EQ(options.webautoFolder, c.webauto);
      EXPECT_EQ(options.outputFolder, c.output);
      EXPECT_EQ(options.htmlFile, c.html);
      EXPECT_EQ(options.dryRun, c.dryRun);
      EXPECT_EQ(options.convert, c.convert);
      EXPECT_EQ(printed.out, "");
      EXPECT_EQ(printed.err, "");
    } else if (c.code == kExitConverted) {
      EXPECT_NE(printed.out, "");  // the usage or the version
      EXPECT_EQ(printed.err, "");
    } else {
      EXPECT_EQ(printed.out, "");
      // The reason, then where to read more.
      EXPECT_NE(printed.err.find(Ansi("vellport-convert: ")), std::string::npos) << printed.err;
      EXPECT_NE(printed.err.find(Ansi("vellport-convert --help を見てください。")),
                std::string::npos)
          << printed.err;
    }
  }
}

TEST(ConvertCliTest, EachUsageErrorSaysWhatIsWrongThenWhereToReadMore) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after argv[0]
    std::string message;
  };
  const Case cases[] = {
      {"no folder", {}, cli_text::kNoWebAutoFolder},
      {"only the WebAuto folder", {"/in/"}, cli_text::kNoOutputFolder},
      {"three folders", {"/in/", "/out/", "/more/"}, cli_text::kTooManyFolders},
      {"--encoding without a name", {"/in/", "/out/", "--encoding"}, cli_text::kEncodingMissing},
      {"--encoding= with an empty name",
       {"--encoding=", "/in/", "/out/"},
       cli_text::kEncodingEmpty},
      {"--html without a file", {"/in/", "--html"}, cli_text::kHtmlMissing},
      {"--html with an empty file", {"--html", "", "/in/"}, cli_text::kHtmlEmpty},
      {"an unknown option", {"--fast", "/in/", "/out/"}, cli_text::UnknownOption("--fast")},
      {"an option after a folder, with its value",
       {"/in/", "/out/", "--html=b.html"},
       cli_text::OptionAfterFolder("--html")},
      {"--dry-run after a folder",
       {"/in/", "--dry-run", "/out/"},
       cli_text::OptionAfterFolder("--dry-run")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    Printed printed;
    EXPECT_EQ(ReadCapturing(WithProgramName(c.args), options, printed), kExitNotStarted);
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.err, Ansi(cli_text::ErrorLine(c.message) + "\n" + cli_text::kSeeHelp + "\n"));
  }
}

TEST(ConvertCliTest, AbsoluteFileJoinsARelativeNameToTheWorkingFolder) {
  struct Case {
    const char* what;
    std::string file;
    std::string working;
    char separator;
    std::string expected;
  };
  const Case cases[] = {
      {"relative", "b.html", "/home/u", '/', "/home/u/b.html"},
      {"relative, working folder with a separator", "d/b.html", "/home/u/", '/',
       "/home/u/d/b.html"},
      {"relative from the root", "b.html", "/", '/', "/b.html"},
      {"absolute", "/x/b.html", "/home/u", '/', "/x/b.html"},
      {"no working folder", "b.html", "", '/', ""},
      {"absolute without a working folder", "/b.html", "", '/', "/b.html"},
      {"a drive letter is no drive on POSIX", "C:b.html", "/w", '/', "/w/C:b.html"},
      {"Windows: drive path", "C:\\x\\b.html", "D:\\w", '\\', "C:\\x\\b.html"},
      {"Windows: forward slashes", "c:/x/b.html", "D:\\w", '\\', "c:/x/b.html"},
      {"Windows: network path", "\\\\srv\\s\\b.html", "D:\\w", '\\', "\\\\srv\\s\\b.html"},
      {"Windows: relative", "b.html", "D:\\w", '\\', "D:\\w\\b.html"},
      {"Windows: relative below a drive root", "b.html", "D:\\", '\\', "D:\\b.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AbsoluteFile(c.file, c.working, c.separator), c.expected);
  }
}

TEST(ConvertCliTest, NamesWebAutoDataFindsTheListAndBookmarkFilesOfTheFolder) {
  struct Case {
    const char* what;
    std::string file;
    std::string folder;
    char separator;
    bool expected;
  };
  const Case cases[] = {
      {"the folder list", "/w/webauto.wfd", "/w/", '/', true},
      {"the folder list, folder without a separator", "/w/webauto.wfd", "/w", '/', true},
      {"a bookmark file", "/w/News.wdt", "/w/", '/', true},
      {"a bookmark file of no listed entry", "/w/x.wdt", "/w/", '/', true},
      {"letters in other case", "/W/WebAuto.WFD", "/w/", '/', true},
      {"through . and ..", "/w/sub/../././A.wdt", "/w//", '/', true},
      {"the folder given through ..", "/w/A.wdt", "/x/../w/", '/', true},
      {"another file in the folder", "/w/webauto.html", "/w/", '/', false},
      {"a bookmark file's name in a subfolder", "/w/sub/A.wdt", "/w/", '/', false},
      {"the folder list's name elsewhere", "/out/webauto.wfd", "/w/", '/', false},
      {"the folder's parent", "/webauto.wfd", "/w/", '/', false},
      {"only .wdt is no bookmark name", "/w/wdt", "/w/", '/', false},
      {"Windows: mixed separators", "c:/W/webauto.wfd", "C:\\w\\", '\\', true},
      {"Windows: a bookmark file", "C:\\w\\A.WDT", "C:\\w", '\\', true},
      {"POSIX: a backslash is part of a name", "/w\\A.wdt", "/w/", '/', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NamesWebAutoData(c.file, c.folder, c.separator), c.expected);
  }
}

TEST(ConvertCliTest, CombinedExitCodeIsTheWorseOneAndNotStartedOnlyWhenBothWereNot) {
  const int r = kExitConverted, f = kExitSomeFailed, n = kExitNotStarted;
  const int table[3][3] = {
      // export: converted, some failed, not started
      {r, f, f},  // run converted
      {f, f, f},  // run some failed
      {f, f, n},  // run not started
  };
  for (int run = 0; run < 3; ++run) {
    for (int exported = 0; exported < 3; ++exported) {
      SCOPED_TRACE(std::to_string(run) + " " + std::to_string(exported));
      EXPECT_EQ(CombinedExitCode(run, exported), table[run][exported]);
    }
  }
}

TEST(ConvertCliTest, HelpShowsTheUsageAndVersionTheVersion) {
  Options options;
  Printed help;
  ASSERT_EQ(ReadCapturing({"vellport-convert", "--help"}, options, help), kExitConverted);
  EXPECT_EQ(help.out, Ansi(std::string(cli_text::kUsage) + "\n"));
  EXPECT_EQ(help.out.rfind(Ansi("使い方: vellport-convert [--encoding 名前]"), 0), 0u) << help.out;
  for (const char* option : {"--encoding", "--html", "--dry-run", "--help", "--version"}) {
    EXPECT_NE(help.out.find(Ansi(std::string("  ") + option + " ")), std::string::npos) << option;
  }
  Printed version;
  ASSERT_EQ(ReadCapturing({"vellport-convert", "--version"}, options, version), kExitConverted);
  EXPECT_EQ(version.out, Ansi("vellport-convert " VELLPORT_VERSION_PLAIN "\n"));
}

TEST(ConvertCliTest, VersionTextIsTheProjectVersionAsUsersKnowIt) {
  // Major + "." + two-digit minor + "β" (the line of --version), "Ver. " before
  // it (the window's label), the number alone in VELLPORT_VERSION_SHORT (the
  // resources and the release name).
  const int minor = VELLPORT_VERSION_MINOR;
  const std::string number = std::to_string(VELLPORT_VERSION_MAJOR) + "." +
                             (minor < 10 ? "0" : "") + std::to_string(minor);
  EXPECT_EQ(std::string(VELLPORT_VERSION_SHORT), number);
  EXPECT_EQ(std::string(VELLPORT_VERSION_PLAIN), number + "\xCE\xB2");
  EXPECT_EQ(std::string(VELLPORT_VERSION_TEXT), "Ver. " + number + "\xCE\xB2");
}

// ---- A run in this process ----

using fakes::WriteBytes;

TEST(ConvertCliTest, RunGivesBackTheWorkingDirectory) {
  vellport::fakes::ScopedTempDir temp;
  const fs::path in = temp.path() / "in";
  const fs::path out = temp.path() / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  WriteBytes(in / "webauto.wfd", "name=A\r\noya=-1\r\nname=B\r\noya=1\r\n");
  WriteBytes(in / "A.wdt", "URL=a\r\n");
  WriteBytes(in / "B.wdt", "URL=b\r\n");
  const fs::path start = temp.path();
  fs::current_path(start);
  const std::string before = CurrentFolder();

  ::testing::internal::CaptureStdout();
  const int code = ConvertMain(
      {"vellport-convert", vellport::fakes::Utf8(in / ""), vellport::fakes::Utf8(out / "")});
  const std::string progress = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(code, kExitConverted) << progress;
  EXPECT_TRUE(fs::exists(out / "webauto" / "01-A" / "02-B" / "Item.dat"));
  EXPECT_EQ(CurrentFolder(), before);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), start))
      << vellport::fakes::Utf8(fs::current_path());
}

}  // namespace
}  // namespace vellport
