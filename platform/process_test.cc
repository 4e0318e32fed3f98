// Tests of the process services: the program folder (Windows), the working
// directory, and what PrintLine puts on standard output and error, as text
// and as the raw bytes of a redirected stream.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
TEST(ProcessTest, ProgramFolderHoldsThisTest) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), RealFileSystem().Separator());
  const fs::path path(std::u8string(folder.begin(), folder.end()));
  EXPECT_TRUE(path.is_absolute()) << folder;
  EXPECT_TRUE(fs::is_regular_file(path / u8"platform_tests.exe")) << folder;
}
#endif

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
  if (sep == '\\') {
    // Every absolute form is kept as given; a root-relative path is taken
    // from the root of the working directory's drive.
    for (const char* kept : {"C:/x/表", "\\\\srv\\share\\x", "//srv/share/x"}) {
      EXPECT_EQ(AbsolutePath(kept), kept);
    }
    EXPECT_EQ(AbsolutePath("\\表"), work.substr(0, 3) + "表");
  }
  EXPECT_EQ(AbsolutePath("表示"), work + sep + "表示");
  EXPECT_EQ(AbsolutePath("a" + std::string(1, sep) + "b"), work + sep + "a" + sep + "b");
  EXPECT_EQ(AbsolutePath(""), "");
  EXPECT_EQ(CurrentFolder(), work);
}

#if !defined(_WIN32)
// From the working directory "/", a relative path takes no second "/": POSIX
// leaves "//x" to each system to mean what it likes.
TEST(ProcessTest, AbsolutePathFromTheRootFolderHasOneSeparator) {
  vellport::fakes::ScopedTempDir temp;  // restores the working directory
  ASSERT_TRUE(SetCurrentFolder("/"));
  ASSERT_EQ(CurrentFolder(), "/");
  EXPECT_EQ(AbsolutePath("x"), "/x");
  EXPECT_EQ(AbsolutePath("x/y"), "/x/y");
  EXPECT_EQ(AbsolutePath("//x"), "//x");  // absolute as given
}

// A working directory longer than PATH_MAX, which only relative steps can
// enter, is read whole, and relative paths are resolved against it.
TEST(ProcessTest, AWorkingDirectoryLongerThanPathMaxIsReadWhole) {
  vellport::fakes::ScopedTempDir temp;  // restores the working directory
  ASSERT_TRUE(SetCurrentFolder(vellport::fakes::Utf8(temp.path())));
  std::string expected = CurrentFolder();
  ASSERT_FALSE(expected.empty());
  const std::string level(200, 'd');
  int depth = 0;
  while (expected.size() <= PATH_MAX + 200) {
    ASSERT_EQ(mkdir(level.c_str(), 0700), 0);
    ASSERT_TRUE(SetCurrentFolder(level));
    expected += "/" + level;
    ++depth;
  }
  EXPECT_EQ(CurrentFolder(), expected);
  EXPECT_EQ(AbsolutePath("x"), expected + "/x");
  // Removed step by step, as no path to the deepest folders is short enough.
  for (; depth > 0; --depth) {
    ASSERT_TRUE(SetCurrentFolder(".."));
    ASSERT_EQ(rmdir(level.c_str()), 0);
  }
}
#endif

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

#if defined(_WIN32)
constexpr const char* kLineEnd = "\r\n";
int Dup(int fd) { return _dup(fd); }
bool Dup2(int from, int to) { return _dup2(from, to) == 0; }
int Close(int fd) { return _close(fd); }
int Read(int fd, char* data, unsigned size) { return _read(fd, data, size); }
bool Pipe(int fds[2]) { return _pipe(fds, 4096, _O_BINARY) == 0; }
#else
constexpr const char* kLineEnd = "\n";
int Dup(int fd) { return dup(fd); }
bool Dup2(int from, int to) { return dup2(from, to) == to; }
int Close(int fd) { return close(fd); }
int Read(int fd, char* data, unsigned size) { return static_cast<int>(read(fd, data, size)); }
bool Pipe(int fds[2]) { return pipe(fds) == 0; }
#endif

// Calls PrintLine(`stream`, ...) for each of `lines` with the stream's file
// descriptor put on `fd` for the time being (the system's standard handle
// follows it on Windows).
void PrintRedirected(ConsoleStream stream, int fd, const std::vector<std::string>& lines) {
  const int target = stream == ConsoleStream::kOut ? 1 : 2;
  std::fflush(stream == ConsoleStream::kOut ? stdout : stderr);
  const int saved = Dup(target);
  ASSERT_GE(saved, 0);
  if (!Dup2(fd, target)) {
    ADD_FAILURE() << "cannot redirect " << target;
    Close(saved);
    return;
  }
  for (const std::string& line : lines) EXPECT_TRUE(PrintLine(stream, line));
  std::fflush(stream == ConsoleStream::kOut ? stdout : stderr);
  EXPECT_TRUE(Dup2(saved, target));
  Close(saved);
}

// The bytes a redirected stream receives: the ANSI code page's, and the
// platform's line end, CR LF on Windows, LF on POSIX, also between the lines
// of a message of several; through a file and through a pipe.
TEST(ProcessTest, PrintLineWritesTheBytesOfTheLineAndThePlatformsLineEnd) {
  const std::string text = "表示 ソ ok";
  const std::string twoLines = "一行目\n二行目";
  std::string ansi;
  std::string first;
  std::string second;
  ASSERT_TRUE(NativeToAnsi(text, ansi));
  ASSERT_TRUE(NativeToAnsi("一行目", first));
  ASSERT_TRUE(NativeToAnsi("二行目", second));
  const std::string expected = ansi + kLineEnd + kLineEnd + first + kLineEnd + second + kLineEnd;
  vellport::fakes::ScopedTempDir temp;
  for (ConsoleStream stream : {ConsoleStream::kOut, ConsoleStream::kErr}) {
    SCOPED_TRACE(stream == ConsoleStream::kOut ? "stdout" : "stderr");
    {
      SCOPED_TRACE("to a file");
      const fs::path path = temp.path() / "out.txt";
      std::FILE* file = std::fopen(vellport::fakes::Utf8(path).c_str(), "wb");
      ASSERT_NE(file, nullptr);
      PrintRedirected(stream, fileno(file), {text, "", twoLines});
      std::fclose(file);
      EXPECT_EQ(vellport::fakes::ReadBytes(path), expected);
    }
    {
      SCOPED_TRACE("to a pipe");
      int fds[2];
      ASSERT_TRUE(Pipe(fds));
      PrintRedirected(stream, fds[1], {text, "", twoLines});
      Close(fds[1]);
      std::string got;
      char buffer[256];
      for (int n; (n = Read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
      Close(fds[0]);
      EXPECT_EQ(got, expected);
    }
  }
}

}  // namespace
}  // namespace vellport
