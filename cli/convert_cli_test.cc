// Tests of vellport-convert's option reader, as one table from arguments to
// the exit code (or the options read) and the stream that was written, and
// of a run in this process: its exit code and the working directory after it.
#include "cli/convert_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"vellport-convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Options options;
    Printed printed;
    const int code = ReadCapturing(args, options, printed);
    EXPECT_EQ(code, c.code);
    if (c.code == kGoOn) {
      EXPECT_EQ(options.encoding, c.encoding);
      EXPECT_EQ(options.webautoFolder, c.webauto);
      EXPECT_EQ(options.outputFolder, c.output);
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

TEST(ConvertCliTest, HelpShowsTheUsageAndVersionTheVersion) {
  Options options;
  Printed help;
  ASSERT_EQ(ReadCapturing({"vellport-convert", "--help"}, options, help), kExitConverted);
  EXPECT_EQ(help.out.rfind(Ansi("使い方: vellport-convert [--encoding 名前]"), 0), 0u) << help.out;
  Printed version;
  ASSERT_EQ(ReadCapturing({"vellport-convert", "--version"}, options, version), kExitConverted);
  EXPECT_EQ(version.out, Ansi("vellport-convert " VELLPORT_VERSION_TEXT "\n"));
}

TEST(ConvertCliTest, VersionTextIsTheProjectVersionAsUsersKnowIt) {
  // "Ver. " + major + "." + two-digit minor + "β", the number also in
  // VELLPORT_VERSION_SHORT (the resources and the release name).
  const int minor = VELLPORT_VERSION_MINOR;
  const std::string number = std::to_string(VELLPORT_VERSION_MAJOR) + "." +
                             (minor < 10 ? "0" : "") + std::to_string(minor);
  EXPECT_EQ(std::string(VELLPORT_VERSION_SHORT), number);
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
