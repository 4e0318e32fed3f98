// Tests of the real file system of this platform on a real disk, in a scoped
// temporary folder. The same tests run natively and, cross-built, under Wine
// with the Japanese code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/file_system.h"
#include "platform/io_buffer.h"
#include "platform/line_scan.h"
#include "platform/temp_file_writer.h"
#include "tests/line_rule_cases.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace fs = std::filesystem;

using fakes::FromUtf8;
using fakes::ReadBytes;
using fakes::Utf8;

FileSystem& Real() { return RealFileSystem(); }

// A fresh folder under the system's temporary folder, removed afterwards;
// the working directory is put back as it was.
class TempFolderTest : public ::testing::Test {
 protected:
  // A native path below the temporary folder, joined with the platform's separator.
  std::string At(std::string_view relative) const {
    return Utf8(root_) + Real().Separator() + std::string(relative);
  }

  static void WriteRaw(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(fakes::WriteBytes(path, bytes)) << Utf8(path);
  }

  // The names in a folder as native text, sorted.
  static std::vector<std::string> List(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every line of a file through OpenForRead; fails the test on an error.
  static std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::unique_ptr<LineReader> reader;
    const FsResult opened = Real().OpenForRead(path, reader);
    EXPECT_TRUE(opened.ok()) << opened.message;
    if (!reader) return lines;
    std::string line;
    ReadStatus status;
    while ((status = reader->ReadLine(line)) == ReadStatus::kLine) lines.push_back(line);
    EXPECT_EQ(status, ReadStatus::kEnd) << reader->error().message;
    EXPECT_EQ(reader->ReadLine(line), ReadStatus::kEnd) << "the end repeats";
    return lines;
  }

  fakes::ScopedTempDir temp_;
  const fs::path root_ = temp_.path();
};

// What ListFolder gave for `path`: each item as "name kind" (folder, link or
// other), sorted, and its result.
struct Listing {
  std::vector<std::string> items;
  FsResult result;
};

Listing ListItems(const std::string& path) {
  Listing listing;
  listing.result = Real().ListFolder(path, [&](std::string_view name, ListedKind kind) {
    const char* words = kind == ListedKind::kFolder ? " folder"
                        : kind == ListedKind::kLink ? " link"
                                                    : " other";
    listing.items.push_back(std::string(name) + words);
    return true;
  });
  std::sort(listing.items.begin(), listing.items.end());
  return listing;
}

// The words of a kind, for comparing a table's rows.
const char* KindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::kNothing:
      return "nothing";
    case NodeKind::kFile:
      return "file";
    case NodeKind::kFolder:
      return "folder";
    case NodeKind::kLink:
      return "link";
    case NodeKind::kSpecial:
      return "special";
  }
  return "?";
}

// What Inspect tells of `path`, links not followed and followed, as
// "kind/kind", or the failure's kind of error.
std::string Inspected(const std::string& path) {
  std::string told;
  for (const bool follow : {false, true}) {
    NodeKind kind = NodeKind::kNothing;
    const FsResult result = Real().Inspect(path, follow, kind);
    if (!told.empty()) told += "/";
    told += result.ok() ? KindName(kind)
                        : (result.kind == FsErrorKind::kInvalidName ? "invalid name" : "failed");
  }
  return told;
}

TEST_F(TempFolderTest, ReadsLinesFromDisk) {
  std::vector<SplitCase> rows = SplitCases();
  // Around the real buffer's edges: a CR LF split between two reads, a lone
  // CR as the last byte of a read, and lines longer than the buffer.
  for (std::size_t before :
       {kIoBufferSize - 2, kIoBufferSize - 1, kIoBufferSize, 2 * kIoBufferSize - 1}) {
    const std::string head(before, 'y');
    rows.push_back({"CR LF near the buffer edge", head + "\r\nz", {head, "z"}});
    rows.push_back({"lone CR near the buffer edge", head + "\rq\n", {head + "\rq"}});
  }
  // The same around the edges of a mapped window (1, 2 or 4 MiB, so one of
  // these is the edge whatever the window's size).
  for (std::size_t before : {(std::size_t{1} << 20) - 1, (std::size_t{2} << 20) - 2,
                             (std::size_t{4} << 20) - 1, (std::size_t{4} << 20) - 2}) {
    const std::string head(before, 'w');
    rows.push_back({"CR LF near a window edge", head + "\r\nz", {head, "z"}});
    rows.push_back({"lone CR near a window edge", head + "\rq\n", {head + "\rq"}});
  }
  const std::string huge(3 * kIoBufferSize + 17, 'x');
  rows.push_back({"a line three buffers long", "a\n" + huge + "\r\nend", {"a", huge, "end"}});

  int n = 0;
  for (const SplitCase& row : rows) {
    SCOPED_TRACE(std::string(row.what) + ", " + std::to_string(row.bytes.size()) + " bytes");
    const std::string name = "read" + std::to_string(n++) + ".txt";
    WriteRaw(root_ / FromUtf8(name), row.bytes);
    EXPECT_EQ(ReadLines(At(name)), row.lines);
  }
}

TEST_F(TempFolderTest, OpenForReadFailures) {
  WriteRaw(root_ / u8"file.txt", "x");
  fs::create_directory(root_ / u8"folder");
  struct Case {
    const char* what;
    std::string path;
    FsStatus status;
    FsErrorKind kind;
  };
  const char sep = Real().Separator();
  const Case cases[] = {
      {"missing file", At("missing.txt"), FsStatus::kNotFound, FsErrorKind::kNoSuchFile},
      {"missing folder on the way", At("missing") + sep + "a.txt", FsStatus::kNotFound,
       FsErrorKind::kNoSuchFile},
      {"a folder is no text file", At("folder"), FsStatus::kNotRegularFile, FsErrorKind::kNone},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<LineReader> reader;
    const FsResult result = Real().OpenForRead(row.path, reader);
    EXPECT_EQ(result.status, row.status);
    // The system's words and number for a system failure; none for a
    // refusal of ours.
    EXPECT_EQ(result.message.empty(), row.status == FsStatus::kNotRegularFile) << result.message;
    EXPECT_EQ(result.systemCode == 0, row.status == FsStatus::kNotRegularFile);
    EXPECT_EQ(result.kind, row.kind) << result.message;
    EXPECT_EQ(reader, nullptr);
  }
}

// A FIFO, a symbolic link to /dev/zero and a socket, made by
// special_files_test.sh (a Windows program cannot make them) in the folder
// that VELLPORT_SPECIAL_FILES names. Reading them would block, never end or
// read nothing; they are refused at once.
TEST(SpecialFileTest, OnlyRegularFilesAreRead) {
  const char* folder = std::getenv("VELLPORT_SPECIAL_FILES");
  if (folder == nullptr || *folder == '\0') {
    GTEST_SKIP() << "needs the files special_files_test.sh makes";
  }
  struct Case {
    const char* name;
    bool anyFailure;  // the system refuses to open it; its words differ
  };
  const Case cases[] = {
      {"fifo", false},    // with no writer
      {"zero", false},    // links to /dev/zero
      {"folder", false},  // a folder
      {"sock", true},     // a socket does not open at all
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = std::string(folder) + Real().Separator() + row.name;
    std::unique_ptr<LineReader> reader;
    const FsResult result = Real().OpenForRead(path, reader);
    if (row.anyFailure) {
      EXPECT_NE(result.status, FsStatus::kOk);
      EXPECT_NE(result.status, FsStatus::kNotFound) << result.message;
    } else {
      EXPECT_EQ(result.status, FsStatus::kNotRegularFile) << result.message;
      EXPECT_EQ(result.message, "");
    }
    EXPECT_EQ(reader, nullptr);
  }
}

// Links and a name that is not UTF-8, made by special_files_test.sh in the
// folder "listing": 01-folder (with a file inside), 02-link (to 01-folder),
// 03-file, 04-filelink (to 03-file), 05-\xFF (a folder).
TEST(SpecialFileTest, ListingNamesLinksWithoutFollowingThem) {
  const char* folder = std::getenv("VELLPORT_SPECIAL_FILES");
  if (folder == nullptr || *folder == '\0') {
    GTEST_SKIP() << "needs the files special_files_test.sh makes";
  }
  const Listing listing = ListItems(std::string(folder) + Real().Separator() + "listing");
  ASSERT_TRUE(listing.result.ok()) << listing.result.message;
  const bool wine = Real().Separator() == '\\';
  const std::vector<std::string> expected = {
      "01-folder folder",
      "02-link link",
      "03-file other",
      // Wine shows a link to a file as the file.
      wine ? "04-filelink other" : "04-filelink link",
      // Natively the bytes as they are; Wine shows a byte that is not UTF-8
      // as U+FFFD.
      wine ? "05-\xEF\xBF\xBD folder" : "05-\xFF folder",
  };
  EXPECT_EQ(listing.items, expected);
}

// Links made by special_files_test.sh: a hard link and a symbolic link to
// the file "data", a symbolic link to the folder, and another file. A link
// has the identity of what it leads to; a FIFO is answered at once, without
// waiting for a writer.
TEST(SpecialFileTest, LinksHaveTheIdentityOfWhatTheyLeadTo) {
  const char* folder = std::getenv("VELLPORT_SPECIAL_FILES");
  if (folder == nullptr || *folder == '\0') {
    GTEST_SKIP() << "needs the files special_files_test.sh makes";
  }
  const char sep = Real().Separator();
  auto identify = [&](const std::string& name) {
    FileIdentity identity;
    const FsResult result = Real().IdentifyFile(std::string(folder) + sep + name, identity);
    EXPECT_TRUE(result.ok()) << name << ": " << result.message;
    return identity;
  };
  const FileIdentity data = identify("data");
  EXPECT_TRUE(identify("hard") == data);
  EXPECT_TRUE(identify("sym") == data);
  EXPECT_TRUE(identify(std::string("symfolder") + sep + "data") == data);
  EXPECT_FALSE(identify("other") == data);
  // Told at once: POSIX gives the FIFO's identity; Wine cannot tell one
  // (GetFileInformationByHandle refuses a pipe), which is no "not found".
  FileIdentity fifo;
  const FsResult fifoResult = Real().IdentifyFile(std::string(folder) + sep + "fifo", fifo);
  if (fifoResult.ok()) {
    EXPECT_FALSE(fifo == data);
  } else {
    EXPECT_NE(fifoResult.status, FsStatus::kNotFound) << fifoResult.message;
  }
}

// What special_files_test.sh made is told without waiting, reading or
// changing it: a FIFO, a socket and a link to a device are no regular files,
// a link is a link until followed (Wine shows a link to a file as the file,
// and tells a link that leads nowhere by its search), and a link to a file
// resolves to that file.
TEST(SpecialFileTest, InspectTellsSpecialFilesAndLinks) {
  const char* folder = std::getenv("VELLPORT_SPECIAL_FILES");
  if (folder == nullptr || *folder == '\0') {
    GTEST_SKIP() << "needs the files special_files_test.sh makes";
  }
  const char sep = Real().Separator();
  const bool wine = sep == '\\';
  struct Case {
    const char* name;
    const char* native;  // links not followed / followed
    const char* wine;
  } cases[] = {
      {"fifo", "special/special", "special/special"},
      {"zero", "link/special", "special/special"},  // a link to /dev/zero
      // Wine cannot open a socket at all: not told, which refuses it as well.
      {"sock", "special/special", "failed/failed"},
      {"folder", "folder/folder", "folder/folder"},
      {"data", "file/file", "file/file"},
      {"sym", "link/file", "file/file"},
      {"symfolder", "link/folder", "link/folder"},
      {"dangling", "link/nothing", "link/nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Inspected(std::string(folder) + sep + c.name), wine ? c.wine : c.native);
  }
  std::string resolved;
  ASSERT_TRUE(Real().ResolvePath(std::string(folder) + sep + "sym", resolved).ok());
  EXPECT_TRUE(resolved.ends_with(std::string(1, sep) + "data")) << resolved;
  FileIdentity data, named;
  ASSERT_TRUE(Real().IdentifyFile(std::string(folder) + sep + "data", data).ok());
  ASSERT_TRUE(Real().IdentifyFile(resolved, named).ok());
  EXPECT_TRUE(named == data);
  EXPECT_EQ(Real().ResolvePath(std::string(folder) + sep + "dangling", resolved).status,
            FsStatus::kNotFound);
}

// A character device node made in a temporary folder is no regular file.
TEST(SpecialFileTest, ADeviceNodeIsSpecial) {
  const char* folder = std::getenv("VELLPORT_SPECIAL_FILES");
  const char* device = std::getenv("VELLPORT_SPECIAL_DEVICE");
  if (folder == nullptr || *folder == '\0') {
    GTEST_SKIP() << "needs the files special_files_test.sh makes";
  }
  if (device == nullptr || *device == '\0') {
    GTEST_SKIP() << "no device node: special_files_test.sh makes one only as root (mknod)";
  }
  EXPECT_EQ(Inspected(std::string(folder) + Real().Separator() + device), "special/special");
}

// The bytes this process has read so far, where the system counts them
// (Linux); -1 elsewhere, as under Wine.
long long BytesReadSoFar() {
  std::ifstream in("/proc/self/io");
  std::string key;
  long long value = -1;
  while (in >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

TEST_F(TempFolderTest, AHugeFileOfNulBytesEndsWithLineTooLong) {
  // A 2 GiB file without a line end after its first line (sparse, so it
  // takes no disk space): the reader refuses it after the limit instead of
  // holding 2 GiB.
  const fs::path path = root_ / u8"zeros.wdt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "first\r\n";
    out.seekp((std::streamoff{2} << 30) - 1);
    out.put('\0');
    ASSERT_TRUE(out.good());
  }
  ASSERT_TRUE(fs::is_regular_file(path));
  std::unique_ptr<LineReader> reader;
  const FsResult opened = Real().OpenForRead(At("zeros.wdt"), reader);
  ASSERT_TRUE(opened.ok()) << opened.message;
  const long long before = BytesReadSoFar();
  std::string_view line;
  ASSERT_EQ(reader->ReadLine(line), ReadStatus::kLine);
  EXPECT_EQ(line, "first");
  EXPECT_EQ(reader->ReadLine(line), ReadStatus::kError);
  EXPECT_EQ(reader->error().status, FsStatus::kLineTooLong);
  EXPECT_EQ(reader->error().message, "");
  EXPECT_EQ(reader->ReadLine(line), ReadStatus::kError);
  const long long after = BytesReadSoFar();
  if (before >= 0 && after >= 0) {
    EXPECT_LE(after - before, static_cast<long long>(kMaxLineLength + 2 * kIoBufferSize));
  }
}

// Many short lines over several mapped windows or buffers, read one by one
// and in blocks as the run reads them: the lines of the plain rule, in order.
TEST_F(TempFolderTest, LinesAndBlocksFromDiskGiveEveryLine) {
  std::mt19937 random(7);
  std::string bytes;
  std::vector<std::string> expected;
  while (bytes.size() < (std::size_t{9} << 20)) {
    std::string line(random() % 120, 'a');
    for (char& c : line) c = static_cast<char>('a' + random() % 26);
    const bool crLf = random() % 3 != 0;
    if (crLf && random() % 17 == 0) line += '\r';  // a CR before a CR LF stays
    expected.push_back(line);
    bytes += line + (crLf ? "\r\n" : "\n");
  }
  WriteRaw(root_ / "many.wdt", bytes);
  std::unique_ptr<LineReader> reader;
  ASSERT_TRUE(Real().OpenForRead(At("many.wdt"), reader).ok());
  std::vector<std::string> got;
  std::string_view line;
  ReadStatus status;
  while ((status = reader->ReadLine(line)) == ReadStatus::kLine) got.emplace_back(line);
  EXPECT_EQ(status, ReadStatus::kEnd) << reader->error().message;
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);

  // The same in blocks, as the conversion reads.
  ASSERT_TRUE(Real().OpenForRead(At("many.wdt"), reader).ok());
  got.clear();
  std::string_view block;
  while ((status = reader->ReadBlock(block)) == ReadStatus::kLine) {
    ForEachLine(block.data(), block.data() + block.size(), [&](std::string_view each) {
      got.emplace_back(each);
      return true;
    });
  }
  EXPECT_EQ(status, ReadStatus::kEnd) << reader->error().message;
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

#if !defined(_WIN32)
// A file that another program shortens while the reader has it mapped: the
// reader fails with the system's words for an I/O error instead of the
// process ending with SIGBUS.
TEST_F(TempFolderTest, AFileShortenedWhileReadIsAReadErrorNotACrash) {
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  for (const bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "in blocks" : "one by one");
    WriteRaw(root_ / "shrinks.wdt", bytes);
    std::unique_ptr<LineReader> reader;
    ASSERT_TRUE(Real().OpenForRead(At("shrinks.wdt"), reader).ok());
    std::string_view view;
    auto next = [&] { return blocks ? reader->ReadBlock(view) : reader->ReadLine(view); };
    ASSERT_EQ(next(), ReadStatus::kLine);
    EXPECT_EQ(view.substr(0, blocks ? 8 : 6), blocks ? "line 0\r\n" : "line 0");
    fs::resize_file(root_ / "shrinks.wdt", 4096);
    ReadStatus status;
    while ((status = next()) == ReadStatus::kLine) {
    }
    EXPECT_EQ(status, ReadStatus::kError);
    EXPECT_EQ(reader->error().status, FsStatus::kOther);
    EXPECT_FALSE(reader->error().message.empty());
    EXPECT_EQ(next(), ReadStatus::kError);
    EXPECT_TRUE(view.empty());
  }
}

// Another program saves the file anew while the reader still hands out the
// lines of a mapped window: it shortens the file, the caller touches a line
// past the new end (the handler puts zeros there), and the file grows back.
// The next line would be those zeros run into the new bytes; the reader
// fails instead, with the system's words for an I/O error.
TEST_F(TempFolderTest, AFileSavedAnewWhileItsLinesAreHandedOutIsAReadError) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  std::string saved = bytes;
  std::transform(saved.begin(), saved.end(), saved.begin(),
                 [](char c) { return c == 'l' ? 'L' : c; });
  WriteRaw(root_ / "saved.wdt", bytes);
  std::unique_ptr<LineReader> reader;
  ASSERT_TRUE(Real().OpenForRead(At("saved.wdt"), reader).ok());
  std::string_view line;
  ASSERT_EQ(reader->ReadLine(line), ReadStatus::kLine);
  const char* start = line.data();
  while (static_cast<std::size_t>(line.data() - start) < 3 * page) {
    ASSERT_EQ(reader->ReadLine(line), ReadStatus::kLine);
  }
  fs::resize_file(root_ / "saved.wdt", page);
  // The caller reads the line: the handler maps zeros past the new end.
  for (std::size_t i = 0; i < line.size(); ++i) {
    static_cast<void>(static_cast<const volatile char*>(line.data())[i]);
  }
  WriteRaw(root_ / "saved.wdt", saved);
  EXPECT_EQ(reader->ReadLine(line), ReadStatus::kError) << "handed out: " << std::string(line);
  EXPECT_EQ(reader->error().status, FsStatus::kOther);
  EXPECT_FALSE(reader->error().message.empty());
  EXPECT_EQ(reader->ReadLine(line), ReadStatus::kError);
}

// Lines written after the file was opened are read too.
TEST_F(TempFolderTest, AFileGrownSinceOpeningIsReadToItsNewEnd) {
  WriteRaw(root_ / "grows.wdt", "a\r\nb\r\n");
  std::unique_ptr<LineReader> reader;
  ASSERT_TRUE(Real().OpenForRead(At("grows.wdt"), reader).ok());
  {
    std::ofstream out(root_ / "grows.wdt", std::ios::binary | std::ios::app);
    out << "c\r\nd";
  }
  std::vector<std::string> lines;
  std::string line;
  ReadStatus status;
  while ((status = reader->ReadLine(line)) == ReadStatus::kLine) lines.push_back(line);
  EXPECT_EQ(status, ReadStatus::kEnd);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// The reader's SIGBUS handler takes only faults in its own windows: any
// other SIGBUS ends the process as before (by the signal, or through the
// handler that was there before, as under AddressSanitizer).
TEST_F(TempFolderTest, OtherBusErrorsStillEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WriteRaw(root_ / "mapped.wdt", std::string(8192, 'x') + "\n");
  std::unique_ptr<LineReader> reader;
  ASSERT_TRUE(Real().OpenForRead(At("mapped.wdt"), reader).ok());
  std::string_view line;
  ASSERT_EQ(reader->ReadLine(line), ReadStatus::kLine);  // the handler is in place now
  EXPECT_DEATH(
      {
        raise(SIGBUS);
        std::exit(0);
      },
      "");
  const std::string path = Utf8(root_ / "other.bin");
  EXPECT_DEATH(
      {
        WriteRaw(FromUtf8(path), std::string(8192, 'y'));
        const int fd = open(path.c_str(), O_RDONLY);
        auto* mapped =
            static_cast<volatile char*>(mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
        fs::resize_file(FromUtf8(path), 0);
        static_cast<void>(mapped[4096]);  // past the new end
        std::exit(0);
      },
      "");
}
#endif

TEST_F(TempFolderTest, WriteAndCommitRoundTrip) {
  using namespace std::string_literals;
  std::unique_ptr<LineWriter> writer;
  const FsResult created = Real().CreateForWrite(At("out.txt"), writer);
  ASSERT_TRUE(created.ok()) << created.message;
  ASSERT_NE(writer, nullptr);
  writer->WriteBytes("\xEF\xBB\xBF");
  writer->WriteLine("first");
  writer->WriteLine("");
  writer->WriteLine("\x95\x5C\x8E\xA6\tC:\\path\0nul\rcr"s);
  // More than one buffer in total, so some writes happen before Commit.
  std::string expected =
      "\xEF\xBB\xBF"
      "first\r\n\r\n"
      "\x95\x5C\x8E\xA6\tC:\\path\0nul\rcr\r\n"s;
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(i % 97, '-');
    writer->WriteLine(line);
    expected += line + "\r\n";
  }
  writer->WriteBytes("tail without line end");
  expected += "tail without line end";
  const FsResult committed = writer->Commit();
  ASSERT_TRUE(committed.ok()) << committed.message;
  EXPECT_TRUE(committed.message.empty());
  writer.reset();
  EXPECT_EQ(ReadBytes(root_ / u8"out.txt"), expected);
  EXPECT_EQ(List(root_), std::vector<std::string>{"out.txt"});
}

TEST_F(TempFolderTest, CommitReplacesTheOldFile) {
  WriteRaw(root_ / u8"item.dat", "an old and much longer content\r\n");
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
  writer->WriteLine("new");
  const FsResult committed = writer->Commit();
  ASSERT_TRUE(committed.ok()) << committed.message;
  EXPECT_EQ(ReadBytes(root_ / u8"item.dat"), "new\r\n");
  EXPECT_EQ(List(root_), std::vector<std::string>{"item.dat"});
}

TEST_F(TempFolderTest, WritesGoToATemporaryFileBesideTheTarget) {
  WriteRaw(root_ / u8"item.dat", "old\r\n");
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
  writer->WriteLine("new");
  const std::vector<std::string> during = List(root_);
  EXPECT_EQ(during.size(), 2u) << "the target and one temporary file";
  EXPECT_EQ(std::count(during.begin(), during.end(), "item.dat"), 1);
  EXPECT_EQ(ReadBytes(root_ / u8"item.dat"), "old\r\n");
}

TEST_F(TempFolderTest, AbandonedWriterLeavesTheOldFileAndNoTemporaryFile) {
  WriteRaw(root_ / u8"item.dat", "old\r\n");
  {
    std::unique_ptr<LineWriter> writer;
    ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
    writer->WriteLine(std::string(3 * kIoBufferSize, 'n'));  // some of it reaches the disk
  }
  EXPECT_EQ(ReadBytes(root_ / u8"item.dat"), "old\r\n");
  EXPECT_EQ(List(root_), std::vector<std::string>{"item.dat"});
  {
    std::unique_ptr<LineWriter> writer;
    ASSERT_TRUE(Real().CreateForWrite(At("fresh.dat"), writer).ok());
    writer->WriteLine("never committed");
  }
  EXPECT_EQ(List(root_), std::vector<std::string>{"item.dat"});
}

TEST_F(TempFolderTest, CreateForWriteInAMissingFolderCreatesNothing) {
  const char sep = Real().Separator();
  std::unique_ptr<LineWriter> writer;
  const FsResult result = Real().CreateForWrite(At("missing") + sep + "item.dat", writer);
  EXPECT_EQ(result.status, FsStatus::kNotFound);
  EXPECT_EQ(result.kind, FsErrorKind::kNoSuchFile);
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(writer, nullptr);
  EXPECT_TRUE(List(root_).empty());
}

TEST_F(TempFolderTest, FailedCommitKeepsWhatIsInTheWay) {
  // The target is a folder: the move fails, the folder stays, and the
  // temporary file is gone.
  fs::create_directory(root_ / u8"item.dat");
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
  writer->WriteLine("new");
  const FsResult committed = writer->Commit();
  EXPECT_EQ(committed.status, FsStatus::kOther);
  EXPECT_FALSE(committed.message.empty());
  // A folder (POSIX) or access denied (Windows): either way a kind the core
  // words itself, and neither a file in use nor a read-only one.
  EXPECT_NE(committed.kind, FsErrorKind::kNone) << committed.message;
  EXPECT_NE(committed.kind, FsErrorKind::kInUse);
  EXPECT_NE(committed.kind, FsErrorKind::kReadOnlyFile);
  writer.reset();
  EXPECT_TRUE(fs::is_directory(root_ / u8"item.dat"));
  EXPECT_EQ(List(root_), std::vector<std::string>{"item.dat"});
}

// A read-only target is kept, whoever runs the program (root too, who could
// replace it), and named as read-only: on Windows a file with the read-only
// attribute, on POSIX one without any write permission bit, which is what
// Wine shows as read-only.
TEST_F(TempFolderTest, CommitKeepsAReadOnlyTarget) {
  using fs::perms;
  struct Case {
    const char* what;
    perms mode;
    bool kept;
  } cases[] = {
    {"nobody may write", perms::owner_read | perms::group_read | perms::others_read, true},
    {"its owner may write", perms::owner_read | perms::owner_write | perms::group_read, false},
#if !defined(_WIN32)
    {"nobody may do anything", perms::none, true},
    {"nobody may write, all may run it",
     perms::owner_read | perms::owner_exec | perms::group_exec | perms::others_exec, true},
    {"only its group may write", perms::owner_read | perms::group_write, false},
    {"only the others may write", perms::owner_read | perms::others_write, false},
#endif
  };
  const fs::path target = root_ / u8"item.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(target, "old\r\n");
    fs::permissions(target, c.mode);
    std::unique_ptr<LineWriter> writer;
    ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
    writer->WriteLine("new");
    const FsResult committed = writer->Commit();
    writer.reset();
    if (c.kept) {
      EXPECT_EQ(committed.status, FsStatus::kOther);
      EXPECT_EQ(committed.kind, FsErrorKind::kReadOnlyFile) << committed.message;
      EXPECT_FALSE(committed.message.empty());
      EXPECT_EQ(ReadBytes(target), "old\r\n");
    } else {
      EXPECT_TRUE(committed.ok()) << committed.message;
      EXPECT_EQ(ReadBytes(target), "new\r\n");
    }
    EXPECT_EQ(List(root_), std::vector<std::string>{"item.dat"});
    // Under Wine a read-only file cannot be deleted.
    fs::permissions(target, perms::owner_all);
    fs::remove(target);
  }
#if !defined(_WIN32)
  // A link is followed, as Wine tells the attributes of what it leads to:
  // the link to a read-only file is kept too.
  WriteRaw(root_ / u8"real", "old\r\n");
  fs::permissions(root_ / u8"real", perms::owner_read);
  fs::create_symlink("real", target);
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
  writer->WriteLine("new");
  EXPECT_EQ(writer->Commit().kind, FsErrorKind::kReadOnlyFile);
  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_EQ(ReadBytes(target), "old\r\n");
#endif
}

TEST_F(TempFolderTest, CommitRemovesLeftoverTemporariesOfItsFolderOnly) {
  // Left by killed runs: removed when a file of the same folder is committed.
  const std::vector<std::string> leftovers = {"~vp0123abcd.tmp", "~vpFEDCBA98.tmp"};
  // Other names, a folder of the same shape and a leftover in another folder stay.
  const std::vector<std::string> others = {"~vp123.tmp", "x~vp0123abcd.tmp", "~vp0123abcd.tmp.bak",
                                           "~vp0123abcd.tmpx", "keep.dat"};
  for (const std::string& name : leftovers) WriteRaw(root_ / FromUtf8(name), "left\r\n");
  for (const std::string& name : others) WriteRaw(root_ / FromUtf8(name), "other\r\n");
  fs::create_directory(root_ / u8"~vp89abcdef.tmp");
  fs::create_directory(root_ / u8"sub");
  WriteRaw(root_ / u8"sub" / u8"~vp00000000.tmp", "elsewhere\r\n");

  // A writer still at work: its temporary file is live and must stay.
  std::unique_ptr<LineWriter> live;
  ASSERT_TRUE(Real().CreateForWrite(At("live.dat"), live).ok());
  live->WriteLine("live");
  std::vector<std::string> liveTemporary;
  for (const std::string& name : List(root_)) {
    if (IsTempFileName(name) && name != leftovers[0] && name != leftovers[1] &&
        fs::is_regular_file(root_ / FromUtf8(name))) {
      liveTemporary.push_back(name);
    }
  }
  ASSERT_EQ(liveTemporary.size(), 1u);

  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(At("item.dat"), writer).ok());
  writer->WriteLine("new");
  ASSERT_TRUE(writer->Commit().ok());

  std::vector<std::string> expected = others;
  expected.push_back("item.dat");
  expected.push_back("sub");
  expected.push_back("~vp89abcdef.tmp");
  expected.push_back(liveTemporary[0]);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(List(root_), expected);
  EXPECT_TRUE(fs::is_directory(root_ / u8"~vp89abcdef.tmp"));
  EXPECT_EQ(List(root_ / u8"sub"), std::vector<std::string>{"~vp00000000.tmp"});
  EXPECT_EQ(ReadBytes(root_ / u8"item.dat"), "new\r\n");

  // The live writer was not disturbed.
  live->WriteLine("still");
  const FsResult committed = live->Commit();
  ASSERT_TRUE(committed.ok()) << committed.message;
  EXPECT_EQ(ReadBytes(root_ / u8"live.dat"), "live\r\nstill\r\n");
  EXPECT_FALSE(fs::exists(root_ / FromUtf8(liveTemporary[0])));
}

// A folder the file system has just made holds no leftovers of a killed
// run, so a commit there does not look for them; in a folder made before
// another one, it does again.
TEST_F(TempFolderTest, CommitInTheFolderJustMadeDoesNotLookForLeftovers) {
  ASSERT_TRUE(Real().MakeFolder(At("new")).ok());
  // Not a leftover of a killed run: put here after the folder was made.
  WriteRaw(root_ / u8"new" / u8"~vp0123abcd.tmp", "meanwhile\r\n");
  const std::string item = At("new") + Real().Separator() + "Item.dat";
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(item, writer).ok());
  writer->WriteLine("a");
  ASSERT_TRUE(writer->Commit().ok());
  EXPECT_EQ(List(root_ / u8"new"), (std::vector<std::string>{"Item.dat", "~vp0123abcd.tmp"}));

  ASSERT_TRUE(Real().MakeFolder(At("other")).ok());
  ASSERT_TRUE(Real().CreateForWrite(item, writer).ok());
  writer->WriteLine("b");
  ASSERT_TRUE(writer->Commit().ok());
  EXPECT_EQ(List(root_ / u8"new"), std::vector<std::string>{"Item.dat"});
}

// The folder made last counts as new only in the run that made it: once the
// next run begins, a leftover put there since (by a run killed meanwhile) is
// removed at the next commit there.
TEST_F(TempFolderTest, AFolderMadeInAnEarlierRunIsLookedThroughAgain) {
  ASSERT_TRUE(Real().MakeFolder(At("made")).ok());
  WriteRaw(root_ / u8"made" / u8"~vp0123abcd.tmp", "left by a killed run\r\n");
  Real().BeginRun();
  const std::string item = At("made") + Real().Separator() + "Item.dat";
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(item, writer).ok());
  writer->WriteLine("a");
  ASSERT_TRUE(writer->Commit().ok());
  EXPECT_EQ(List(root_ / u8"made"), std::vector<std::string>{"Item.dat"});
}

// Every spelling of a name that the system takes for it has its identity;
// another file, a folder and a name that cannot be there do not.
TEST_F(TempFolderTest, IdentifyFileTellsAFileByEverySpellingOfItsName) {
  WriteRaw(root_ / u8"data.wfd", "data\r\n");
  WriteRaw(root_ / u8"other", "other\r\n");
  fs::create_directory(root_ / u8"sub");
  const char sep = Real().Separator();
  FileIdentity data;
  ASSERT_TRUE(Real().IdentifyFile(At("data.wfd"), data).ok());
  struct Case {
    const char* what;
    std::string path;
  };
  std::vector<Case> same = {
      {"through ..", At("sub") + sep + ".." + sep + "data.wfd"},
      {"through .", At(".") + sep + "data.wfd"},
      {"a run of separators", Utf8(root_) + sep + sep + "data.wfd"},
  };
  if (sep == '\\') {
    // Windows folds these into the name itself.
    same.push_back({"/ for \\", Utf8(root_) + "/data.wfd"});
    same.push_back({"another case", At("DATA.WFD")});
    same.push_back({"a trailing dot", At("data.wfd.")});
    same.push_back({"trailing dots and blanks", At("data.wfd. .")});
    same.push_back({"a trailing blank", At("data.wfd ")});
  }
  for (const Case& c : same) {
    SCOPED_TRACE(c.what);
    FileIdentity identity;
    const FsResult result = Real().IdentifyFile(c.path, identity);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_TRUE(identity == data);
  }
  FileIdentity other;
  ASSERT_TRUE(Real().IdentifyFile(At("other"), other).ok());
  EXPECT_FALSE(other == data);
  FileIdentity folder;
  ASSERT_TRUE(Real().IdentifyFile(At("sub"), folder).ok());
  EXPECT_FALSE(folder == data);
  EXPECT_FALSE(folder == other);

  // Nothing is there, and nothing can be created there as it stands.
  for (const std::string& path : {At("missing"), At("missing") + sep + "x.html",
                                  At("other") + sep + "x.html", At("sub") + sep + "missing"}) {
    SCOPED_TRACE(path);
    FileIdentity identity;
    EXPECT_EQ(Real().IdentifyFile(path, identity).status, FsStatus::kNotFound);
  }
  // Nothing was read or changed.
  EXPECT_EQ(ReadBytes(root_ / u8"data.wfd"), "data\r\n");
  EXPECT_EQ(List(root_), (std::vector<std::string>{"data.wfd", "other", "sub"}));
}

// What a name is, without reading or changing anything: a file, a folder,
// nothing (also where a folder on the way is missing or a file), and on
// Windows every spelling the system folds, the device names wherever they
// stand, and a name it refuses. Natively also links and a FIFO, which a test
// program can make there (special_files_test.sh makes them for Wine).
TEST_F(TempFolderTest, InspectTellsWhatANameIs) {
  WriteRaw(root_ / u8"file.txt", "x");
  fs::create_directory(root_ / u8"sub");
  const char sep = Real().Separator();
  struct Case {
    const char* what;
    std::string path;
    std::string kinds;  // links not followed / followed
  };
  std::vector<Case> cases = {
      {"a file", At("file.txt"), "file/file"},
      {"a folder", At("sub"), "folder/folder"},
      {"nothing", At("missing.html"), "nothing/nothing"},
      {"a folder on the way missing", At("missing") + sep + "x.html", "nothing/nothing"},
      {"a file on the way", At("file.txt") + sep + "x.html", "nothing/nothing"},
  };
  if (sep == '\\') {
    const std::vector<Case> windows = {
        {"another case", At("FILE.TXT"), "file/file"},
        {"trailing dots and blanks", At("file.txt. ."), "file/file"},
        {"the device NUL in any folder", At("NUL"), "special/special"},
        {"a device name with an extension", At("nul.txt"), "special/special"},
        {"the console", At("CON"), "special/special"},
        {"a port", At("COM1"), "special/special"},
        {"a name the system refuses", At("a<b.html"), "invalid name/invalid name"},
        {"a name the system refuses, in a missing folder", At("a|b") + sep + "x.html",
         "invalid name/invalid name"},
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
  }
#if !defined(_WIN32)
  fs::create_symlink("file.txt", root_ / "link.html");
  fs::create_symlink("gone.html", root_ / "dangling.html");
  fs::create_directory_symlink("sub", root_ / "sublink");
  ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
  const std::vector<Case> posix = {
      {"a link to a file", At("link.html"), "link/file"},
      {"a link that leads nowhere", At("dangling.html"), "link/nothing"},
      {"a link to a folder", At("sublink"), "link/folder"},
      {"a FIFO, told without waiting for a writer", At("fifo"), "special/special"},
      {"a device", "/dev/null", "special/special"},
      {"a name Windows takes for a device is a name", At("NUL"), "nothing/nothing"},
      {"a name with a colon", At("a:b.html"), "nothing/nothing"},
  };
  cases.insert(cases.end(), posix.begin(), posix.end());
#endif
  const std::vector<std::string> before = List(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Inspected(c.path), c.kinds);
  }
  EXPECT_EQ(List(root_), before);
  EXPECT_EQ(ReadBytes(root_ / u8"file.txt"), "x");
}

// The file a name leads to, for writing it through its own folder: a file
// is itself (on Windows by its own spelling), a link the file it leads to;
// nothing there, and a link that leads nowhere, are kNotFound.
TEST_F(TempFolderTest, ResolvePathFollowsLinksToTheFile) {
  WriteRaw(root_ / u8"file.txt", "x");
  fs::create_directory(root_ / u8"sub");
  WriteRaw(root_ / u8"sub" / u8"inner.txt", "y");
  const char sep = Real().Separator();
  struct Case {
    const char* what;
    std::string path;
    fs::path file;  // empty: not found
  };
  std::vector<Case> cases = {
      {"a file", At("file.txt"), root_ / "file.txt"},
      {"through ..", At("sub") + sep + ".." + sep + "file.txt", root_ / "file.txt"},
      {"nothing", At("missing.txt"), {}},
      {"a folder on the way missing", At("missing") + sep + "x", {}},
  };
  if (sep == '\\') {
    cases.push_back({"trailing dots and blanks", At("file.txt. ."), root_ / "file.txt"});
    cases.push_back({"another case", At("SUB") + sep + "INNER.TXT", root_ / "sub" / "inner.txt"});
  }
#if !defined(_WIN32)
  fs::create_symlink("sub/inner.txt", root_ / "link.html");
  fs::create_symlink("link.html", root_ / "chain.html");
  fs::create_symlink("gone.html", root_ / "dangling.html");
  cases.push_back({"a link", At("link.html"), root_ / "sub" / "inner.txt"});
  cases.push_back({"a link to a link", At("chain.html"), root_ / "sub" / "inner.txt"});
  cases.push_back({"a link that leads nowhere", At("dangling.html"), {}});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string resolved;
    const FsResult result = Real().ResolvePath(c.path, resolved);
    if (c.file.empty()) {
      EXPECT_EQ(result.status, FsStatus::kNotFound) << result.message;
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.message;
    // The file's own name, links and other spellings gone.
    EXPECT_EQ(FromUtf8(resolved).filename(), c.file.filename()) << resolved;
    EXPECT_TRUE(fs::equivalent(FromUtf8(resolved), c.file)) << resolved;
    FileIdentity named, file;
    ASSERT_TRUE(Real().IdentifyFile(resolved, named).ok());
    ASSERT_TRUE(Real().IdentifyFile(Utf8(c.file), file).ok());
    EXPECT_TRUE(named == file);
  }
#if !defined(_WIN32)
  EXPECT_TRUE(fs::is_symlink(root_ / "link.html")) << "asked, not changed";
#endif
}

// The folder that holds a name, by its identity, whether the name is there
// or not: the same folder by every spelling the system takes.
TEST_F(TempFolderTest, IdentifyFolderOfTellsTheFolderThatHoldsAName) {
  WriteRaw(root_ / u8"file.txt", "x");
  fs::create_directory(root_ / u8"sub");
  const char sep = Real().Separator();
  FileIdentity top, sub;
  ASSERT_TRUE(Real().IdentifyFile(Utf8(root_), top).ok());
  ASSERT_TRUE(Real().IdentifyFile(At("sub"), sub).ok());
  struct Case {
    const char* what;
    std::string path;
    const FileIdentity* folder;  // null: not found
  };
  std::vector<Case> cases = {
      {"a file", At("file.txt"), &top},
      {"a new name", At("new.html"), &top},
      {"in a subfolder", At("sub") + sep + "new.html", &sub},
      {"through ..", At("sub") + sep + ".." + sep + "new.html", &top},
      {"a folder that is missing", At("missing") + sep + "new.html", nullptr},
      {"a file where the folder should be", At("file.txt") + sep + "new.html", nullptr},
  };
  if (sep == '\\') {
    cases.push_back({"another case", At("SUB") + sep + "new.html", &sub});
    cases.push_back({"a trailing dot", At("sub.") + sep + "new.html", &sub});
    cases.push_back({"/ for \\", Utf8(root_) + "/sub/new.html", &sub});
  }
#if !defined(_WIN32)
  fs::create_directory_symlink("sub", root_ / "linked");
  cases.push_back({"through a link to the folder", At("linked") + sep + "new.html", &sub});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileIdentity identity;
    const FsResult result = Real().IdentifyFolderOf(c.path, identity);
    if (c.folder == nullptr) {
      EXPECT_EQ(result.status, FsStatus::kNotFound) << result.message;
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_TRUE(identity == *c.folder);
  }
  EXPECT_FALSE(top == sub);
}

TEST_F(TempFolderTest, RelativeNamesUseTheWorkingDirectory) {
  ASSERT_TRUE(Real().EnterFolder(Utf8(root_)).ok());
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite("relative.dat", writer).ok());
  writer->WriteLine("here");
  ASSERT_TRUE(writer->Commit().ok());
  EXPECT_EQ(ReadBytes(root_ / u8"relative.dat"), "here\r\n");
  EXPECT_EQ(ReadLines("relative.dat"), std::vector<std::string>{"here"});
  EXPECT_EQ(List(root_), std::vector<std::string>{"relative.dat"});
}

TEST_F(TempFolderTest, EnterFolder) {
  WriteRaw(root_ / u8"file.txt", "x");
  fs::create_directory(root_ / u8"sub");
  const char sep = Real().Separator();
  struct Case {
    const char* what;
    std::string path;
    bool ok;
    bool notFound;  // kNotFound expected; otherwise any failure
    // The kind on POSIX and on Windows.
    FsErrorKind posixKind;
    FsErrorKind windowsKind;
  };
  const Case cases[] = {
      {"an existing folder", At("sub"), true, false, FsErrorKind::kNone, FsErrorKind::kNone},
      {"a missing folder", At("missing"), false, true, FsErrorKind::kNoSuchFile,
       FsErrorKind::kNoSuchFile},
      {"a missing folder on the way", At("missing") + sep + "deeper", false, true,
       FsErrorKind::kNoSuchFile, FsErrorKind::kNoSuchFile},
      {"a file is no folder", At("file.txt"), false, false, FsErrorKind::kNotAFolder,
       FsErrorKind::kNotAFolder},
      {"a file in the way", At("file.txt") + sep + "sub", false, false, FsErrorKind::kNotAFolder,
       FsErrorKind::kNoSuchFile},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(Real().EnterFolder(Utf8(root_)).ok());
    const FsResult result = Real().EnterFolder(row.path);
    EXPECT_EQ(result.ok(), row.ok) << result.message;
    EXPECT_EQ(result.message.empty(), row.ok);
    EXPECT_EQ(result.kind, sep == '/' ? row.posixKind : row.windowsKind) << result.message;
    if (row.notFound) {
      EXPECT_EQ(result.status, FsStatus::kNotFound);
    }
    EXPECT_TRUE(fs::equivalent(fs::current_path(), row.ok ? root_ / u8"sub" : root_))
        << Utf8(fs::current_path());
  }
}

TEST_F(TempFolderTest, MakeFolder) {
  WriteRaw(root_ / u8"file.txt", "x");
  fs::create_directory(root_ / u8"existing");
  const char sep = Real().Separator();
  struct Case {
    const char* what;
    std::string path;
    FsStatus status;
    bool anyFailure;  // the exact failure differs between systems
    FsErrorKind kind;
  };
  const Case cases[] = {
      {"a new folder", At("new"), FsStatus::kOk, false, FsErrorKind::kNone},
      {"an existing folder", At("existing"), FsStatus::kOther, false, FsErrorKind::kExists},
      {"an existing file", At("file.txt"), FsStatus::kOther, false, FsErrorKind::kExists},
      {"a missing parent", At("missing") + sep + "new", FsStatus::kNotFound, false,
       FsErrorKind::kNoSuchFile},
      {"a file in the way", At("file.txt") + sep + "new", FsStatus::kOther, true,
       FsErrorKind::kNone},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const FsResult result = Real().MakeFolder(row.path);
    if (row.anyFailure) {
      EXPECT_FALSE(result.ok());
    } else {
      EXPECT_EQ(result.status, row.status) << result.message;
      EXPECT_EQ(result.kind, row.kind) << result.message;
    }
    EXPECT_EQ(result.message.empty(), result.ok());
  }
  EXPECT_TRUE(fs::is_directory(root_ / u8"new"));
  EXPECT_TRUE(fs::is_regular_file(root_ / u8"file.txt"));
  EXPECT_EQ(List(root_), (std::vector<std::string>{"existing", "file.txt", "new"}));
}

// The line limit is 16 MiB, 16777216 bytes, on the disk as well: a line of
// exactly that length is read whole, one byte more is kLineTooLong; one by
// one and in blocks, as the run reads.
TEST_F(TempFolderTest, ALineOfSixteenMebibytesIsReadAndOneByteMoreIsNot) {
  for (const std::size_t length : {std::size_t{16777216}, std::size_t{16777217}}) {
    const std::string name = "long" + std::to_string(length) + ".wdt";
    WriteRaw(root_ / FromUtf8(name), "first\r\n" + std::string(length, 'x') + "\r\nlast\r\n");
    for (const bool blocks : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (blocks ? " bytes, in blocks" : " bytes, one by one"));
      std::unique_ptr<LineReader> reader;
      ASSERT_TRUE(Real().OpenForRead(At(name), reader).ok());
      std::vector<std::string> lines;
      std::string_view view;
      ReadStatus status;
      while ((status = blocks ? reader->ReadBlock(view) : reader->ReadLine(view)) ==
             ReadStatus::kLine) {
        if (!blocks) {
          lines.emplace_back(view);
          continue;
        }
        ForEachLine(view.data(), view.data() + view.size(), [&](std::string_view line) {
          lines.emplace_back(line);
          return true;
        });
      }
      if (length == 16777216) {
        EXPECT_EQ(status, ReadStatus::kEnd) << reader->error().message;
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "first");
        EXPECT_EQ(lines[1], std::string(length, 'x'));
        EXPECT_EQ(lines[2], "last");
      } else {
        EXPECT_EQ(status, ReadStatus::kError);
        EXPECT_EQ(reader->error().status, FsStatus::kLineTooLong);
        EXPECT_EQ(lines, std::vector<std::string>{"first"});
      }
    }
  }
}

// A NUL in a path would cut it short at the system call: every operation
// refuses such a path, and nothing is opened, entered, made or written under
// the name before the NUL.
TEST_F(TempFolderTest, APathWithANulIsRefused) {
  using namespace std::string_literals;
  WriteRaw(root_ / u8"cut.wdt", "line\r\n");
  fs::create_directory(root_ / u8"sub");
  ASSERT_TRUE(Real().EnterFolder(Utf8(root_)).ok());
  const auto before = fakes::TreeSnapshot(root_);
  const std::string tail = "\0tail"s;
  std::unique_ptr<LineReader> reader;
  std::unique_ptr<LineWriter> writer;
  struct Case {
    const char* what;
    std::function<FsResult()> call;
  };
  const Case cases[] = {
      {"open an existing file", [&] { return Real().OpenForRead(At("cut.wdt") + tail, reader); }},
      {"enter an existing folder", [&] { return Real().EnterFolder(At("sub") + tail); }},
      {"make a new folder", [&] { return Real().MakeFolder(At("new") + tail); }},
      {"write a new file", [&] { return Real().CreateForWrite(At("item.dat") + tail, writer); }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const FsResult result = row.call();
    EXPECT_EQ(result.status, FsStatus::kOther);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(writer, nullptr);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root_)) << Utf8(fs::current_path());
    EXPECT_EQ(fakes::TreeSnapshot(root_), before);
  }
}

// Windows keeps the working directory in MAX_PATH (260) characters, a
// trailing backslash included (one is added when the path has none), and
// the terminating NUL: a folder of 258 characters can be entered, one of
// 259 only when written with its backslash. Wine does not refuse longer
// ones, so the Windows half refuses them itself. POSIX has no such limit.
TEST_F(TempFolderTest, EnterFolderKeepsToTheWorkingDirectoryLimit) {
  const char sep = Real().Separator();
  const bool windows = sep == '\\';
  const std::string root = Utf8(root_);
  ASSERT_LT(root.size(), 150u) << root;
  // A folder whose path is `length` characters long, in two levels.
  auto folder = [&](std::size_t length) {
    const std::string first(50, 'a');
    return root + sep + first + sep + std::string(length - root.size() - first.size() - 2, 'b');
  };
  for (std::size_t length = 257; length <= 261; ++length) {
    ASSERT_TRUE(fs::create_directories(FromUtf8(folder(length)))) << length;
  }
  struct Case {
    std::size_t length;  // the path's characters, its trailing separator included
    bool separator;      // written with a trailing separator
    bool okOnWindows;
  };
  const Case cases[] = {
      {258, false, true}, {259, false, false}, {260, false, false}, {261, false, false},
      {258, true, true},  {259, true, true},   {260, true, false},  {261, true, false},
  };
  for (const Case& row : cases) {
    const std::string named = folder(row.separator ? row.length - 1 : row.length);
    const std::string path = row.separator ? named + sep : named;
    ASSERT_EQ(path.size(), row.length);
    SCOPED_TRACE(std::to_string(row.length) + (row.separator ? " with" : " without") +
                 " the separator");
    ASSERT_TRUE(Real().EnterFolder(root).ok());
    const FsResult result = Real().EnterFolder(path);
    const bool ok = !windows || row.okOnWindows;
    EXPECT_EQ(result.ok(), ok) << result.message;
    if (ok) {
      EXPECT_TRUE(fs::equivalent(fs::current_path(), FromUtf8(named)));
    } else {
      EXPECT_EQ(result.status, FsStatus::kOther);
      EXPECT_FALSE(result.message.empty());
      EXPECT_TRUE(fs::equivalent(fs::current_path(), root_));
    }
  }
  ASSERT_TRUE(Real().EnterFolder(root).ok());
}

TEST_F(TempFolderTest, JapaneseFileAndFolderNames) {
  // 表 is 95 5C and ソ is 83 5C in CP932: the second byte is a backslash, so
  // these names go wrong wherever bytes instead of characters are handled.
  const char sep = Real().Separator();
  const std::string folder = At("表示");
  ASSERT_TRUE(Real().MakeFolder(folder).ok());
  const std::string file = folder + sep + "ソ.txt";
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(Real().CreateForWrite(file, writer).ok());
  writer->WriteLine("\x95\x5C\x8E\xA6");
  ASSERT_TRUE(writer->Commit().ok());

  EXPECT_EQ(List(root_), std::vector<std::string>{"表示"});
  EXPECT_EQ(List(root_ / u8"表示"), std::vector<std::string>{"ソ.txt"});
  EXPECT_EQ(ReadBytes(root_ / u8"表示" / u8"ソ.txt"), "\x95\x5C\x8E\xA6\r\n");
  EXPECT_EQ(ReadLines(file), std::vector<std::string>{"\x95\x5C\x8E\xA6"});

  ASSERT_TRUE(Real().EnterFolder(folder).ok());
  EXPECT_TRUE(fs::equivalent(fs::current_path(), root_ / u8"表示"));
  ASSERT_TRUE(Real().MakeFolder("表").ok());
  ASSERT_TRUE(Real().CreateForWrite(std::string("表") + sep + "ソ", writer).ok());
  writer->WriteLine("x");
  ASSERT_TRUE(writer->Commit().ok());
  EXPECT_EQ(List(root_ / u8"表示"), (std::vector<std::string>{"ソ.txt", "表"}));
  EXPECT_EQ(ReadBytes(root_ / u8"表示" / u8"表" / u8"ソ"), "x\r\n");
}

TEST_F(TempFolderTest, ListFolderGivesEachItemOnceWithoutLookingIntoIt) {
  fs::create_directories(root_ / u8"01-ニュース" / u8"inner");
  fs::create_directory(root_ / u8"表示");
  fs::create_directory(root_ / u8"empty");
  WriteRaw(root_ / u8"02-file", "x");
  WriteRaw(root_ / u8"01-ニュース" / u8"Item.dat", "x");
  const char sep = Real().Separator();
  const std::vector<std::string> top = {"01-ニュース folder", "02-file other", "empty folder",
                                        "表示 folder"};
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"a folder of folders and a file", Utf8(root_), top},
      {"with a trailing separator", Utf8(root_) + sep, top},
      {"a Japanese folder", At("01-ニュース"), {"Item.dat other", "inner folder"}},
      {"an empty folder", At("empty"), {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const Listing listing = ListItems(row.path);
    EXPECT_TRUE(listing.result.ok()) << listing.result.message;
    EXPECT_EQ(listing.items, row.items);
  }
}

TEST_F(TempFolderTest, ListFolderFailuresAndAnEarlyEnd) {
  WriteRaw(root_ / u8"file", "x");
  const char sep = Real().Separator();
  struct Case {
    const char* what;
    std::string path;
    bool notFound;  // kNotFound expected; otherwise any failure
  };
  const Case cases[] = {
      {"a missing folder", At("missing"), true},
      {"a missing folder on the way", At("missing") + sep + "deeper", true},
      {"a file is no folder", At("file"), false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const Listing listing = ListItems(row.path);
    EXPECT_FALSE(listing.result.ok());
    EXPECT_FALSE(listing.result.message.empty());
    if (row.notFound) {
      EXPECT_EQ(listing.result.status, FsStatus::kNotFound) << listing.result.message;
    }
    EXPECT_TRUE(listing.items.empty());
  }

  // The visitor ends the listing at its first item.
  for (const char* name : {"a", "b", "c"}) fs::create_directory(root_ / name);
  int calls = 0;
  const FsResult stopped = Real().ListFolder(Utf8(root_), [&](std::string_view, ListedKind) {
    ++calls;
    return false;
  });
  EXPECT_TRUE(stopped.ok()) << stopped.message;
  EXPECT_EQ(calls, 1);
}

TEST_F(TempFolderTest, ListFolderOfAPathLongerThanMaxPath) {
  // Windows limits a plain path to 260 characters; the listing of a deeper
  // folder takes the form without that limit.
  fs::path deep = root_;
  std::string path = Utf8(root_);
  while (path.size() < 300) {
    deep /= std::string(50, 'd');
    path += Real().Separator() + std::string(50, 'd');
  }
  fs::create_directories(deep / "02-inner");
  const Listing listing = ListItems(path);
  EXPECT_TRUE(listing.result.ok()) << listing.result.message;
  EXPECT_EQ(listing.items, std::vector<std::string>{"02-inner folder"});
}

TEST(FileSystemTest, SeparatorIsThePlatformsOwn) {
  EXPECT_EQ(RealFileSystem().Separator(), static_cast<char>(fs::path::preferred_separator));
}

}  // namespace
}  // namespace vellport
