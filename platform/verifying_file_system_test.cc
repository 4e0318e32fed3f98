// Tests of the verifying file system over the real one, in a scoped temporary
// folder: what a writer is given is compared with the file on disk, byte for
// byte and line by line, across the pieces the file is read in; a missing
// folder or file, one that is no regular file, and links are told apart; and
// nothing is created, written or opened for writing.
#include "platform/verifying_file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/io_buffer.h"
#include "tests/recording_file_system.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace stdfs = std::filesystem;
using fakes::RecordingFileSystem;
using fakes::ScopedTempDir;

using Fields = std::vector<std::pair<std::string, std::string>>;

// The bytes a run writes for `fields`.
std::string Written(const Fields& fields) {
  std::string bytes;
  for (const auto& [title, address] : fields) bytes += title + "\t" + address + "\r\n";
  return bytes;
}

// Hands `fields` to a writer of the verifying file system for `path` and
// returns the outcome its Commit told.
ItemComparison Compare(VerifyingFileSystem& fs, const std::string& path, const Fields& fields) {
  std::unique_ptr<LineWriter> writer;
  EXPECT_TRUE(fs.CreateForWrite(path, writer).ok());
  if (writer == nullptr) return {};
  for (const auto& [title, address] : fields) writer->WriteFields(title, '\t', address);
  EXPECT_TRUE(writer->Commit().ok());
  std::optional<ItemComparison> told = fs.TakeComparison();
  EXPECT_TRUE(told.has_value());
  return told.value_or(ItemComparison{});
}

// One side's kept line as a test expects it.
struct Side {
  bool present;
  std::string bytes;
  bool cut;
};

void ExpectSide(const KeptLine& actual, const Side& expected, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(actual.present, expected.present);
  EXPECT_EQ(actual.bytes, expected.bytes);
  EXPECT_EQ(actual.cut, expected.cut);
}

const std::string kTitle2 = "\x96\xEC\x8B\x85";  // 野球 in CP932
const Fields kThree = {{"t1", "http://a/"}, {kTitle2, "http://b/"}, {"t3", "http://c/"}};
const std::string kClean = Written(kThree);
const Side kNone = {false, "", false};

// `count` lines of filler, each `width` bytes with its CR LF.
Fields Filler(std::size_t count, std::size_t width) {
  return Fields(count, {std::string(width - 12, 'f'), "http://f/"});
}

struct Case {
  const char* what;
  std::string onDisk;
  Fields given;
  ItemMatch match;
  std::uint64_t first;
  Side disk;
  Side wouldWrite;
  std::uint64_t differing;
};

std::vector<Case> Cases() {
  // A file of lines of 64 bytes but for one across the end of the first
  // piece that ReadPiece reads (kIoBufferSize) and one across the end of the
  // first mapped window of the POSIX reader (2 MiB), where a reader's lines
  // are put together from two pieces.
  const std::string across(100, 'x');
  const std::string acrossLine = across + "\thttp://end/\r\n";
  Fields spanning;
  std::vector<std::size_t> acrossAt;  // where the lines across end, in bytes
  std::size_t size = 0;
  for (const std::size_t boundary : {kIoBufferSize, std::size_t{2} * 1024 * 1024}) {
    for (; size + 64 + acrossLine.size() / 2 < boundary; size += 64) {
      spanning.push_back(Filler(1, 64)[0]);
    }
    spanning.push_back({across, "http://end/"});
    size += acrossLine.size();
    acrossAt.push_back(size);
  }
  const std::uint64_t firstAcross = kIoBufferSize / 64;  // its line number
  const Fields many = Filler(3 * kIoBufferSize / 64 + 7, 64);
  std::string spanningLf = Written(spanning);
  for (auto end = acrossAt.rbegin(); end != acrossAt.rend(); ++end) {
    spanningLf.erase(*end - 2, 1);  // the CR of a line across a boundary
  }
  std::string spanningChanged = Written(spanning);
  spanningChanged[acrossAt[0] - 4] = 'X';  // after the boundary
  std::string changedLine = acrossLine;
  changedLine[changedLine.size() - 4] = 'X';
  const std::string longTitle(kMaxKeptLine + 50, 'L');
  const std::string longLine = longTitle + "\thttp://l/\r\n";
  // Far longer than a line of a bookmark file may be.
  const std::string huge(kMaxLineLength + 1024, 'H');

  std::string titleByte = kClean;
  titleByte[kClean.find(kTitle2) + 1] = '\x8A';  // 野 becomes 枠 (96 8A)
  // The second line's bytes are compared in place (the first one starts the
  // reading, and goes the general way).
  const std::size_t second = kClean.find('\n') + 1;
  std::string tabBlank = kClean;
  tabBlank[kClean.find('\t', second)] = ' ';
  std::string addressByte = kClean;
  addressByte[kClean.size() - 4] = 'd';
  std::string crByte = kClean;
  crByte[kClean.find('\r', second)] = ' ';
  std::string lfByte = kClean;
  lfByte[kClean.find('\n', second)] = 'X';
  std::string lfOnly;
  for (char c : kClean) {
    if (c != '\r') lfOnly += c;
  }

  return {
      // The same bytes.
      {"identical", kClean, kThree, ItemMatch::kIdentical, 0, kNone, kNone, 0},
      // Nothing given, nothing there.
      {"both empty", "", {}, ItemMatch::kIdentical, 0, kNone, kNone, 0},
      // One byte of a title: that line alone differs.
      {"a title byte",
       titleByte,
       kThree,
       ItemMatch::kDiffers,
       2,
       {true, "\x96\x8A\x8B\x85\thttp://b/\r\n", false},
       {true, kTitle2 + "\thttp://b/\r\n", false},
       1},
      // The TAB between the fields.
      {"the TAB",
       tabBlank,
       kThree,
       ItemMatch::kDiffers,
       2,
       {true, kTitle2 + " http://b/\r\n", false},
       {true, kTitle2 + "\thttp://b/\r\n", false},
       1},
      // The last byte of an address but for its line end.
      {"an address byte",
       addressByte,
       kThree,
       ItemMatch::kDiffers,
       3,
       {true, "t3\thttp://d/\r\n", false},
       {true, "t3\thttp://c/\r\n", false},
       1},
      // A byte in place of the CR, and of the LF, of the second line.
      {"the CR",
       crByte,
       kThree,
       ItemMatch::kDiffers,
       2,
       {true, kTitle2 + "\thttp://b/ \n", false},
       {true, kTitle2 + "\thttp://b/\r\n", false},
       1},
      {"the LF",
       lfByte,
       kThree,
       ItemMatch::kDiffers,
       2,
       {true, kTitle2 + "\thttp://b/\rXt3\thttp://c/\r\n", false},
       {true, kTitle2 + "\thttp://b/\r\n", false},
       2},
      // A line removed: every line after it is off by one.
      {"a line removed",
       Written({kThree[0], kThree[2]}),
       kThree,
       ItemMatch::kDiffers,
       2,
       {true, "t3\thttp://c/\r\n", false},
       {true, kTitle2 + "\thttp://b/\r\n", false},
       2},
      // A line added at the end: the run gives no fourth line.
      {"a line added",
       kClean + "x\ty\r\n",
       kThree,
       ItemMatch::kDiffers,
       4,
       {true, "x\ty\r\n", false},
       kNone,
       1},
      // CR LF turned into LF: every line differs.
      {"LF for CR LF",
       lfOnly,
       kThree,
       ItemMatch::kDiffers,
       1,
       {true, "t1\thttp://a/\n", false},
       {true, "t1\thttp://a/\r\n", false},
       3},
      // An empty file where three lines are due.
      {"empty", "", kThree, ItemMatch::kDiffers, 1, kNone, {true, "t1\thttp://a/\r\n", false}, 3},
      // The last line without its line end, and with its CR only.
      {"no last LF",
       kClean.substr(0, kClean.size() - 2),
       kThree,
       ItemMatch::kDiffers,
       3,
       {true, "t3\thttp://c/", false},
       {true, "t3\thttp://c/\r\n", false},
       1},
      {"a last CR alone",
       kClean.substr(0, kClean.size() - 1),
       kThree,
       ItemMatch::kDiffers,
       3,
       {true, "t3\thttp://c/\r", false},
       {true, "t3\thttp://c/\r\n", false},
       1},
      // Something given where the file has nothing.
      {"nothing given",
       kClean,
       {},
       ItemMatch::kDiffers,
       1,
       {true, "t1\thttp://a/\r\n", false},
       kNone,
       3},
      // A long line differing at its end: both kept to the bound, cut.
      {"a long line",
       longTitle + "\thttp://m/\r\n",
       {{longTitle, "http://l/"}},
       ItemMatch::kDiffers,
       1,
       {true, longLine.substr(0, kMaxKeptLine), true},
       {true, longLine.substr(0, kMaxKeptLine), true},
       1},
      // Many pieces alike.
      {"several pieces", Written(many), many, ItemMatch::kIdentical, 0, kNone, kNone, 0},
      // A line across a piece boundary that has LF alone: a reader's lines
      // would hide it.
      {"LF across pieces",
       spanningLf,
       spanning,
       ItemMatch::kDiffers,
       firstAcross,
       {true, across + "\thttp://end/\n", false},
       {true, acrossLine, false},
       2},
      // A byte after the boundary: the line is kept from its start, which
      // the piece before held.
      {"a byte after the boundary",
       spanningChanged,
       spanning,
       ItemMatch::kDiffers,
       firstAcross,
       {true, changedLine, false},
       {true, acrossLine, false},
       1},
      // A line longer than any a reader takes.
      {"a huge line",
       huge + "\r\n",
       kThree,
       ItemMatch::kDiffers,
       1,
       {true, huge.substr(0, kMaxKeptLine), true},
       {true, "t1\thttp://a/\r\n", false},
       3},
  };
}

TEST(VerifyingFileSystemTest, ComparesWhatIsGivenWithTheFileOnDisk) {
  ScopedTempDir temp;
  const std::string path = temp.Folder() + "Item.dat";
  for (const Case& row : Cases()) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(fakes::WriteBytes(temp.path() / "Item.dat", row.onDisk));
    VerifyingFileSystem fs(RealFileSystem());
    const ItemComparison told = Compare(fs, path, row.given);
    EXPECT_EQ(told.path, path);
    EXPECT_EQ(told.match, row.match) << told.error.message;
    EXPECT_EQ(told.givenLines, row.given.size());
    EXPECT_EQ(told.firstDifference, row.first);
    ExpectSide(told.onDisk, row.disk, "on disk");
    ExpectSide(told.given, row.wouldWrite, "given");
    EXPECT_EQ(told.differingLines, row.differing);
    EXPECT_EQ(fakes::ReadBytes(temp.path() / "Item.dat"), row.onDisk) << "the file was changed";
  }
}

// Only reads, entering folders and listing them reach the file system
// under a verifying one.
void ExpectOnlyReads(const RecordingFileSystem& underlying) {
  for (const std::string& entry : underlying.log) {
    EXPECT_TRUE(entry.starts_with("open ") || entry.starts_with("enter ") ||
                entry.starts_with("identify ") || entry.starts_with("list "))
        << entry;
  }
  EXPECT_TRUE(underlying.made.empty());
  EXPECT_TRUE(underlying.committed.empty());
}

TEST(VerifyingFileSystemTest, AMissingFolderOrFileAndAFolderInPlaceAreTheirOutcomes) {
  ScopedTempDir temp;
  const char sep = RealFileSystem().Separator();
  const std::string root = temp.Folder();
  stdfs::create_directories(temp.path() / "folder" / "Item.dat");
  stdfs::create_directories(temp.path() / "empty");
  const auto before = fakes::TreeSnapshot(temp.path());

  RecordingFileSystem underlying(RealFileSystem());
  VerifyingFileSystem fs(underlying);
  // A folder made here is only remembered, as a dry run does.
  ASSERT_TRUE(fs.MakeFolder(root + "made").ok());
  ASSERT_TRUE(fs.EnterFolder(root + "made").ok());
  struct Row {
    const char* what;
    std::string path;
    ItemMatch match;
    FsStatus status;  // of the error kept
  } rows[] = {
      {"a file in a made folder", root + "made" + sep + "Item.dat", ItemMatch::kFolderMissing,
       FsStatus::kOk},
      {"a missing file", root + "empty" + sep + "Item.dat", ItemMatch::kFileMissing,
       FsStatus::kNotFound},
      {"a folder in place of the file", root + "folder" + sep + "Item.dat", ItemMatch::kUnreadable,
       FsStatus::kNotRegularFile},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ItemComparison told = Compare(fs, row.path, kThree);
    EXPECT_EQ(told.match, row.match);
    EXPECT_EQ(told.error.status, row.status) << told.error.message;
    EXPECT_EQ(told.givenLines, kThree.size());
    EXPECT_FALSE(told.onDisk.present);
    EXPECT_EQ(told.differingLines, 0u);
  }
  EXPECT_EQ(fakes::TreeSnapshot(temp.path()), before) << "the disk was changed";
  ExpectOnlyReads(underlying);
}

TEST(VerifyingFileSystemTest, EachCommitTellsItsOutcomeOnce) {
  ScopedTempDir temp;
  const std::string path = temp.Folder() + "Item.dat";
  ASSERT_TRUE(fakes::WriteBytes(temp.path() / "Item.dat", kClean));
  VerifyingFileSystem fs(RealFileSystem());
  EXPECT_FALSE(fs.TakeComparison().has_value()) << "nothing committed yet";
  {
    // An abandoned writer tells nothing.
    std::unique_ptr<LineWriter> writer;
    ASSERT_TRUE(fs.CreateForWrite(path, writer).ok());
    writer->WriteFields("t1", '\t', "http://a/");
  }
  EXPECT_FALSE(fs.TakeComparison().has_value());

  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(fs.CreateForWrite(path, writer).ok());
  // A line given in pieces and whole lines compare as the bytes they make.
  writer->WriteBytes("t1\thttp:");
  writer->WriteLine("//a/");
  writer->WriteLine(kTitle2 + "\thttp://b/\r\nt3\thttp://c/");
  ASSERT_TRUE(writer->Commit().ok());
  EXPECT_TRUE(writer->Commit().ok());
  std::optional<ItemComparison> told = fs.TakeComparison();
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->match, ItemMatch::kIdentical);
  EXPECT_EQ(told->givenLines, 3u);
  EXPECT_FALSE(fs.TakeComparison().has_value()) << "told once";

  ASSERT_TRUE(fs.CreateForWrite(path, writer).ok());
  ASSERT_TRUE(writer->Commit().ok());
  fs.BeginRun();
  EXPECT_FALSE(fs.TakeComparison().has_value()) << "a new run forgets it";
}

// The special files special_files_test.sh makes (see file_system_test.cc):
// what is no regular file cannot be compared and is told so at once; a link
// is compared as what it leads to; a link that leads nowhere is no file.
TEST(SpecialFileTest, VerifyingWritersCompareOnlyRegularFiles) {
  const char* folder = std::getenv("VELLPORT_SPECIAL_FILES");
  if (folder == nullptr || *folder == '\0') {
    GTEST_SKIP() << "needs the files special_files_test.sh makes";
  }
  struct Row {
    const char* name;
    ItemMatch match;
    bool refused;  // kNotRegularFile
  } rows[] = {
      {"fifo", ItemMatch::kUnreadable, true},    // with no writer
      {"zero", ItemMatch::kUnreadable, true},    // links to /dev/zero
      {"folder", ItemMatch::kUnreadable, true},  // a folder
      {"sock", ItemMatch::kUnreadable, false},   // a socket does not open at all
      {"sym", ItemMatch::kIdentical, false},     // links to "data"
      {"other", ItemMatch::kDiffers, false},     // "other" is not "data"
      {"dangling", ItemMatch::kFileMissing, false},
  };
  RecordingFileSystem underlying(RealFileSystem());
  VerifyingFileSystem fs(underlying);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<LineWriter> writer;
    ASSERT_TRUE(fs.CreateForWrite(std::string(folder) + fs.Separator() + row.name, writer).ok());
    writer->WriteBytes("data\n");
    ASSERT_TRUE(writer->Commit().ok());
    const std::optional<ItemComparison> told = fs.TakeComparison();
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->match, row.match) << told->error.message;
    EXPECT_EQ(told->error.status == FsStatus::kNotRegularFile, row.refused) << told->error.message;
  }
  EXPECT_EQ(fakes::ReadBytes(stdfs::path(folder) / "data"), "data\n");
  ExpectOnlyReads(underlying);
}

}  // namespace
}  // namespace vellport
