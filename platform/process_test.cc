// Tests of the process services: the program folder, and what PrintLine puts
// on standard output and error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text_codec.h"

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
    PrintLine(stream, text);
    PrintLine(stream, "");
    const std::string captured = stream == ConsoleStream::kOut
                                     ? ::testing::internal::GetCapturedStdout()
                                     : ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(captured, ansi + "\n\n");
  }
}

}  // namespace
}  // namespace vellport
