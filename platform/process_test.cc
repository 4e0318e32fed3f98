// Tests of the process services: the program folder, the working directory,
// and what PrintLine puts on standard output and error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace fs = std::filesystem;

TEST(ProcessTest, ProgramFolderHoldsThisTest) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), RealFileSystem().Separator());
  const fs::path path(std::u8string(folder.begin(), folder.end()));
  EXPECT_TRUE(path.is_absolute()) << folder;
  EXPECT_TRUE(fs::is_regular_file(path / u8"platform_tests") ||
              fs::is_regular_file(path / u8"platform_tests.exe"))
      << folder;
}

TEST(ProcessTest, CurrentFolderIsGivenBackBySetCurrentFolder) {
  vellport::fakes::ScopedTempDir temp;  // restores the working directory
  const fs::path japanese = temp.path() / u8"作業 フォルダー";
  fs::create_directories(japanese);
  fs::current_path(temp.path());
  const std::string start = CurrentFolder();
  ASSERT_FALSE(start.empty());
  EXPECT_TRUE(fs::equivalent(vellport::fakes::FromUtf8(start), temp.path())) << start;

  ASSERT_TRUE(SetCurrentFolder(vellport::fakes::Utf8(japanese)));
  const std::string inside = CurrentFolder();
  EXPECT_TRUE(fs::equivalent(vellport::fakes::FromUtf8(inside), japanese)) << inside;
  EXPECT_TRUE(fs::equivalent(fs::current_path(), japanese));

  // A folder that is not there, and no folder at all, leave it where it is.
  EXPECT_FALSE(SetCurrentFolder(vellport::fakes::Utf8(temp.path() / "missing")));
  EXPECT_FALSE(SetCurrentFolder(""));
  EXPECT_EQ(CurrentFolder(), inside);

  ASSERT_TRUE(SetCurrentFolder(start));
  EXPECT_EQ(CurrentFolder(), start);
}

TEST(ProcessTest, AbsolutePathResolvesARelativePathAgainstTheWorkingDirectory) {
  vellport::fakes::ScopedTempDir temp;  // restores the working directory
  const fs::path japanese = temp.path() / u8"作業 フォルダー";
  fs::create_directories(japanese);
  fs::current_path(japanese);
  const std::string work = CurrentFolder();
  ASSERT_FALSE(work.empty());
  const char sep = RealFileSystem().Separator();
  const std::string absolute = sep == '/' ? "/x/表" : "C:\\x\\表";
  EXPECT_EQ(AbsolutePath(absolute), absolute);
  EXPECT_EQ(AbsolutePath("表示"), work + sep + "表示");
  EXPECT_EQ(AbsolutePath("a" + std::string(1, sep) + "b"), work + sep + "a" + sep + "b");
  EXPECT_EQ(AbsolutePath(""), "");
  EXPECT_EQ(CurrentFolder(), work);
}

TEST(ProcessTest, PrintLineWritesAnsiTextAndALineEnd) {
  // Captured output is a file, not a console: the bytes are the ANSI code
  // page's (the capture reads them back in text mode, so a CR LF arrives as
  // LF on Windows).
  const std::string text = "表示 ソ ok";
  std::string ansi;
  ASSERT_TRUE(NativeToAnsi(text, ansi));
  for (ConsoleStream stream : {ConsoleStream::kOut, ConsoleStream::kErr}) {
    SCOPED_TRACE(stream == ConsoleStream::kOut ? "stdout" : "stderr");
    if (stream == ConsoleStream::kOut) {
      ::testing::internal::CaptureStdout();
    } else {
      ::testing::internal::CaptureStderr();
    }
    EXPECT_TRUE(PrintLine(stream, text));
    EXPECT_TRUE(PrintLine(stream, ""));
    const std::string captured = stream == ConsoleStream::kOut
                                     ? ::testing::internal::GetCapturedStdout()
                                     : ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(captured, ansi + "\n\n");
  }
}

}  // namespace
}  // namespace vellport
