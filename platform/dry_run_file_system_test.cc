// Tests of the dry-run file system over the real one, in a scoped temporary
// folder: the operations of a conversion give the same outcomes as on the
// real file system, and nothing new appears on disk.
#include "platform/dry_run_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/recording_file_system.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace stdfs = std::filesystem;
using fakes::FromUtf8;
using fakes::RecordingFileSystem;
using fakes::ScopedTempDir;
using fakes::Utf8;

void WriteFile(const stdfs::path& path, const std::string& bytes) {
  ASSERT_TRUE(fakes::WriteBytes(path, bytes)) << Utf8(path);
}

struct Entry {
  std::string name;
  std::string folder;  // relative output folder, '/' between levels
};

// The WebAuto folder "in" of the tests: News with two bookmarks, Sport (in
// News) without a bookmark file, Bad whose bookmark file is a folder, and
// 天気 with one bookmark; and the output folder "out".
class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const stdfs::path in = temp.path() / "in";
    stdfs::create_directories(in / "Bad.wdt");
    stdfs::create_directories(temp.path() / "out");
    WriteFile(in / "News.wdt", "name=\x95\x5C\r\nURL=http://a/\r\nname=b\r\nURL=http://b/\r\n");
    WriteFile(in / FromUtf8("天気.wdt"), "name=t\r\nURL=http://t/\r\n");
  }

  std::string At(const std::string& relative) const {
    std::string path = temp.Folder() + relative;
    std::replace(path.begin(), path.end(), '/', sep);
    return path;
  }

  // Records each operation with its outcome, paths relative to the temporary
  // folder, so two runs over the same folder compare as text. A folder that
  // is missing is made at once, so the message of that failed enter is never
  // shown; below a made folder the dry run has none to give.
  void Note(const std::string& op, const std::string& path, const FsResult& result) {
    const bool shown = op != "enter" || result.status != FsStatus::kNotFound;
    trace.push_back(op + " " + path.substr(temp.Folder().size()) + " -> " +
                    std::to_string(static_cast<int>(result.status)) + " " +
                    (shown ? result.message : ""));
  }

  // Enters `folder`, making it first when it is missing, as folder creation
  // does for each level.
  void EnterOrMake(FileSystem& fs, const std::string& folder) {
    FsResult entered = fs.EnterFolder(folder + sep);
    Note("enter", folder, entered);
    if (entered.status != FsStatus::kNotFound) return;
    Note("make", folder, fs.MakeFolder(folder));
    Note("enter", folder, fs.EnterFolder(folder + sep));
  }

  // The operations of a conversion run, in its order: each entry's bookmark
  // file opened, its folder levels entered or made, its lines copied into
  // Item.dat and the writer committed.
  std::vector<std::string> Convert(FileSystem& fs) {
    trace.clear();
    EnterOrMake(fs, At("out/webauto"));
    for (const Entry& entry : entries) {
      const std::string bookmarks = At("in/" + entry.name + ".wdt");
      std::unique_ptr<LineReader> reader;
      const FsResult opened = fs.OpenForRead(bookmarks, reader);
      Note("open", bookmarks, opened);
      std::string levels = "out/webauto";
      std::size_t start = 0;
      for (;;) {
        const std::size_t slash = entry.folder.find('/', start);
        levels += "/" + entry.folder.substr(start, slash - start);
        EnterOrMake(fs, At(levels));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      if (!opened.ok()) continue;
      const std::string item = At(levels + "/Item.dat");
      std::unique_ptr<LineWriter> writer;
      const FsResult created = fs.CreateForWrite(item, writer);
      Note("create", item, created);
      if (!created.ok()) continue;
      std::string_view line;
      ReadStatus status;
      while ((status = reader->ReadLine(line)) == ReadStatus::kLine) writer->WriteLine(line);
      Note("read", bookmarks, status == ReadStatus::kEnd ? FsResult::Ok() : reader->error());
      Note("commit", item, writer->Commit());
    }
    return trace;
  }

  // Only reads and entering folders reach the file system under a dry one.
  static void ExpectOnlyReadsAndEnters(const RecordingFileSystem& underlying) {
    for (const std::string& entry : underlying.log) {
      EXPECT_TRUE(entry.starts_with("open ") || entry.starts_with("enter ") ||
                  entry.starts_with("identify "))
          << entry;
    }
  }

  ScopedTempDir temp;
  const char sep = RealFileSystem().Separator();
  const std::vector<Entry> entries = {
      {"News", "01-News"},
      {"Sport", "01-News/02-Sport"},
      {"Bad", "03-Bad"},
      {"天気", "04-天気"},
  };
  std::vector<std::string> trace;
};

TEST_F(DryRunTest, AFirstRunGivesTheSameOutcomesAndWritesNothing) {
  const auto before = fakes::TreeSnapshot(temp.path());
  RecordingFileSystem underlying(RealFileSystem());
  DryRunFileSystem dry(underlying);
  const std::vector<std::string> dryTrace = Convert(dry);
  EXPECT_EQ(fakes::TreeSnapshot(temp.path()), before) << "the dry run changed the disk";
  ExpectOnlyReadsAndEnters(underlying);

  const std::vector<std::string> realTrace = Convert(RealFileSystem());
  EXPECT_NE(fakes::TreeSnapshot(temp.path()), before) << "the real run must have made something";
  EXPECT_EQ(dryTrace, realTrace);
  // Every folder was made and both bookmark files that open were written,
  // on both.
  for (const char* step :
       {"make out/webauto", "make out/webauto/01-News", "make out/webauto/01-News/02-Sport",
        "make out/webauto/03-Bad", "make out/webauto/04-天気",
        "commit out/webauto/01-News/Item.dat", "commit out/webauto/04-天気/Item.dat"}) {
    std::string native = step;
    std::replace(native.begin(), native.end(), '/', sep);
    native += " -> 0 ";
    EXPECT_EQ(std::count(dryTrace.begin(), dryTrace.end(), native), 1) << native;
  }
}

TEST_F(DryRunTest, ARunOverExistingFoldersGivesTheSameOutcomesAndWritesNothing) {
  Convert(RealFileSystem());
  // An older Item.dat, which a dry run must leave as it is.
  WriteFile(temp.path() / "out" / "webauto" / "01-News" / "Item.dat", "old\r\n");
  const auto before = fakes::TreeSnapshot(temp.path());

  RecordingFileSystem underlying(RealFileSystem());
  DryRunFileSystem dry(underlying);
  const std::vector<std::string> dryTrace = Convert(dry);
  EXPECT_EQ(fakes::TreeSnapshot(temp.path()), before) << "the dry run changed the disk";
  ExpectOnlyReadsAndEnters(underlying);

  EXPECT_EQ(dryTrace, Convert(RealFileSystem()));
}

TEST_F(DryRunTest, MadeFoldersHoldNothingAndCanBeEntered) {
  DryRunFileSystem dry(RealFileSystem());
  const std::string made = At("out/made");
  const std::string deep = At("out/made/deep");
  const std::string file = At("out/made/deep/Item.dat");
  const stdfs::path cwd = stdfs::current_path();

  EXPECT_EQ(dry.EnterFolder(made).status, FsStatus::kNotFound) << "not made yet";
  EXPECT_EQ(dry.MakeFolder(made).status, FsStatus::kOk);
  EXPECT_EQ(dry.MakeFolder(made + sep).status, FsStatus::kOther) << "made already";
  EXPECT_EQ(dry.EnterFolder(made + sep).status, FsStatus::kOk);
  EXPECT_EQ(stdfs::current_path(), cwd) << "a made folder is entered only virtually";

  // Below a made folder only what was made exists.
  EXPECT_EQ(dry.EnterFolder(deep).status, FsStatus::kNotFound);
  EXPECT_EQ(dry.MakeFolder(At("out/made/a/b")).status, FsStatus::kNotFound);
  std::unique_ptr<LineWriter> writer;
  EXPECT_EQ(dry.CreateForWrite(file, writer).status, FsStatus::kNotFound);
  EXPECT_EQ(writer, nullptr);
  // A relative name is taken from the made folder entered last.
  EXPECT_EQ(dry.MakeFolder("deep").status, FsStatus::kOk);
  EXPECT_EQ(dry.EnterFolder(deep + sep).status, FsStatus::kOk);

  std::unique_ptr<LineReader> reader;
  EXPECT_EQ(dry.OpenForRead(file, reader).status, FsStatus::kNotFound);
  EXPECT_EQ(dry.OpenForRead(deep, reader).status, FsStatus::kNotRegularFile);
  EXPECT_EQ(reader, nullptr);

  ASSERT_TRUE(dry.CreateForWrite(file, writer).ok());
  ASSERT_NE(writer, nullptr);
  writer->WriteLine("a\tb");
  writer->WriteBytes("\xEF\xBB\xBF");
  EXPECT_TRUE(writer->Commit().ok());
  EXPECT_TRUE(writer->Commit().ok());
  EXPECT_FALSE(stdfs::exists(temp.path() / "out" / "made"));
  for (const auto& item : stdfs::directory_iterator(temp.path() / "out")) {
    ADD_FAILURE() << "left on disk: " << Utf8(item.path());
  }
}

// A path is one whatever separators spell it, as on the real file system:
// "/" as well as "\\" on Windows, a run of them on POSIX (and on Windows),
// trailing ones.
TEST_F(DryRunTest, EverySpellingOfTheSeparatorsNamesTheSameFolder) {
  const std::string other = sep == '\\' ? "/" : "//";  // spelt unlike At()'s
  DryRunFileSystem dry(RealFileSystem());
  const std::string newA = At("out") + other + "newA";
  ASSERT_TRUE(dry.MakeFolder(newA).ok());
  EXPECT_EQ(dry.MakeFolder(At("out/newA") + sep).status, FsStatus::kOther) << "made already";
  EXPECT_TRUE(dry.EnterFolder(At("out/newA") + other).ok());
  // Below the made folder, and its parent, in either spelling.
  ASSERT_TRUE(dry.MakeFolder(newA + other + "newB" + other).ok());
  EXPECT_TRUE(dry.EnterFolder(At("out/newA/newB")).ok());
  std::unique_ptr<LineWriter> writer;
  EXPECT_TRUE(dry.CreateForWrite(newA + other + "newB" + other + "Item.dat", writer).ok());
  EXPECT_EQ(dry.CreateForWrite(At("out/newA/none/Item.dat"), writer).status, FsStatus::kNotFound);
  std::unique_ptr<LineReader> reader;
  EXPECT_EQ(dry.OpenForRead(newA + other, reader).status, FsStatus::kNotRegularFile);
  FileIdentity identity;
  EXPECT_EQ(dry.IdentifyFile(At("out/newA/newB/Item.dat"), identity).status, FsStatus::kNotFound);
  EXPECT_FALSE(stdfs::exists(temp.path() / "out" / "newA"));
}

// A made folder is known by every spelling the system takes for it: "."
// and ".." levels, runs of separators, and on Windows the other case; a
// name in another case is another folder on POSIX.
TEST_F(DryRunTest, EverySpellingOfAMadeFolderNamesIt) {
  const bool windows = sep == '\\';
  struct Case {
    const char* what;
    std::string folder;  // spelt as At() takes it
    bool same;           // names out/newA/newB
  };
  const Case cases[] = {
      {"as made", "out/newA/newB", true},
      {"through .", "out/./newA/./newB/.", true},
      {"through .. from a real folder", "in/../out/newA/newB", true},
      {"through .. from a made folder", "out/newA/newB/../newB", true},
      {"a run of separators", "out//newA///newB//", true},
      {"letters in other case", "out/NEWA/newb", windows},
      {"another folder", "out/newA/newC", false},
      {"up into another folder", "out/newA/../newB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DryRunFileSystem dry(RealFileSystem());
    ASSERT_TRUE(dry.MakeFolder(At("out/newA")).ok());
    ASSERT_TRUE(dry.MakeFolder(At("out/newA/newB")).ok());
    const std::string folder = At(c.folder);
    EXPECT_EQ(dry.MakeFolder(folder).status, c.same ? FsStatus::kOther : FsStatus::kOk)
        << "made already";
    EXPECT_TRUE(dry.EnterFolder(folder).ok());
    std::unique_ptr<LineReader> reader;
    EXPECT_EQ(dry.OpenForRead(folder, reader).status, FsStatus::kNotRegularFile);
    std::unique_ptr<LineWriter> writer;
    EXPECT_TRUE(dry.CreateForWrite(folder + sep + "Item.dat", writer).ok());
    FileIdentity identity;
    EXPECT_EQ(dry.IdentifyFile(folder + sep + "Item.dat", identity).status, FsStatus::kNotFound);
  }
  EXPECT_FALSE(stdfs::exists(temp.path() / "out" / "newA"));
}

// A path that goes up out of a folder only the dry run made names a real
// folder that the system could not reach by that spelling: it is asked of
// the real file system by its folded path, as a run that made the folder
// would find it.
TEST_F(DryRunTest, APathUpOutOfAMadeFolderReachesTheRealOne) {
  RecordingFileSystem underlying(RealFileSystem());
  DryRunFileSystem dry(underlying);
  ASSERT_TRUE(dry.MakeFolder(At("out/x")).ok());
  const std::string up = At("out/x/../");
  ASSERT_TRUE(dry.EnterFolder(up).ok());
  EXPECT_TRUE(stdfs::equivalent(stdfs::current_path(), temp.path() / "out"));
  std::unique_ptr<LineReader> reader;
  EXPECT_TRUE(dry.OpenForRead(At("out/x/../../in/News.wdt"), reader).ok());
  std::unique_ptr<LineWriter> writer;
  EXPECT_TRUE(dry.CreateForWrite(up + "new.html", writer).ok());
  EXPECT_EQ(dry.CreateForWrite(At("out/x/../missing/new.html"), writer).status,
            RealFileSystem().CreateForWrite(At("out/missing/new.html"), writer).status);
  // Nothing the system was given goes through the folder it does not have.
  for (const std::string& entry : underlying.log) {
    EXPECT_EQ(entry.find(At("out/x")), std::string::npos) << entry;
  }
  EXPECT_FALSE(stdfs::exists(temp.path() / "out" / "x"));
}

// A file in a folder that does not exist cannot be created, and the dry run
// says so in the words of the real file system.
TEST_F(DryRunTest, AFileInAMissingFolderFailsWithTheRealWords) {
  const std::string other = sep == '\\' ? "/" : "//";
  WriteFile(temp.path() / "file", "a file");
  for (const std::string& path :
       {At("missing") + other + "x.html", At("missing/deeper/x.html"), At("file/x.html")}) {
    SCOPED_TRACE(path);
    DryRunFileSystem dry(RealFileSystem());
    std::unique_ptr<LineWriter> dryWriter;
    std::unique_ptr<LineWriter> realWriter;
    const FsResult dryResult = dry.CreateForWrite(path, dryWriter);
    const FsResult realResult = RealFileSystem().CreateForWrite(path, realWriter);
    EXPECT_FALSE(realResult.ok());
    EXPECT_FALSE(dryResult.ok());
    EXPECT_EQ(dryResult.message, realResult.message);
    EXPECT_EQ(dryWriter, nullptr);
  }
}

TEST_F(DryRunTest, RealFoldersAndFilesAreAskedOfTheRealFileSystem) {
  DryRunFileSystem dry(RealFileSystem());
  const std::string news = At("in/News.wdt");
  // A made folder whose name begins the file's name hides nothing.
  ASSERT_TRUE(dry.MakeFolder(At("in/News")).ok());
  std::unique_ptr<LineReader> reader;
  EXPECT_EQ(dry.OpenForRead(At("in/Sport.wdt"), reader).status, FsStatus::kNotFound);
  EXPECT_EQ(dry.OpenForRead(At("in/Bad.wdt"), reader).status, FsStatus::kNotRegularFile);
  ASSERT_TRUE(dry.OpenForRead(news, reader).ok());
  std::string line;
  ASSERT_EQ(reader->ReadLine(line), ReadStatus::kLine);
  EXPECT_EQ(line, "name=\x95\x5C");

  // Entering a real folder moves the working directory, as a real run does;
  // after it a relative name is the real file system's again.
  EXPECT_TRUE(dry.MakeFolder(At("out/made")).ok());
  EXPECT_TRUE(dry.EnterFolder(At("out/made")).ok());
  ASSERT_TRUE(dry.EnterFolder(At("in")).ok());
  EXPECT_TRUE(stdfs::equivalent(stdfs::current_path(), temp.path() / "in"));
  EXPECT_TRUE(dry.OpenForRead("News.wdt", reader).ok());
  EXPECT_EQ(dry.EnterFolder(At("in/News.wdt")).status,
            RealFileSystem().EnterFolder(At("in/News.wdt")).status);

  // A file in a real folder that does not exist, or below a file, cannot be
  // created, by the dry writer either.
  for (const std::string& path : {At("nowhere/x.html"), At("in/News.wdt/x.html")}) {
    SCOPED_TRACE(path);
    std::unique_ptr<LineWriter> dryWriter;
    std::unique_ptr<LineWriter> realWriter;
    const FsResult dryResult = dry.CreateForWrite(path, dryWriter);
    const FsResult realResult = RealFileSystem().CreateForWrite(path, realWriter);
    EXPECT_FALSE(dryResult.ok());
    EXPECT_FALSE(realResult.ok());
    EXPECT_EQ(dryWriter, nullptr);
  }
  std::unique_ptr<LineWriter> writer;
  EXPECT_TRUE(dry.CreateForWrite(At("in/new.html"), writer).ok());
  EXPECT_FALSE(stdfs::exists(temp.path() / "in" / "new.html"));
}

TEST_F(DryRunTest, ListingsShowTheRealFoldersAndNothingInAMadeOne) {
  stdfs::create_directories(temp.path() / "out" / "webauto" / "02-Old");
  WriteFile(temp.path() / "out" / "webauto" / "memo.txt", "mine");
  DryRunFileSystem dry(RealFileSystem());
  ASSERT_TRUE(dry.MakeFolder(At("out/webauto/01-New")).ok());
  auto list = [&](const std::string& path, FsResult& result) {
    std::vector<std::string> names;
    result = dry.ListFolder(path, [&](std::string_view name, ListedKind) {
      names.push_back(std::string(name));
      return true;
    });
    std::sort(names.begin(), names.end());
    return names;
  };
  FsResult result;
  // A real folder as it is on disk, without the folder made in it.
  EXPECT_EQ(list(At("out/webauto"), result), (std::vector<std::string>{"02-Old", "memo.txt"}));
  EXPECT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(list(At("out/webauto/01-New"), result).empty());
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(list(At("out/webauto/01-New/deeper"), result).empty());
  EXPECT_EQ(result.status, FsStatus::kNotFound);
  EXPECT_TRUE(list(At("out/missing"), result).empty());
  EXPECT_EQ(result.status, FsStatus::kNotFound);
}

}  // namespace
}  // namespace vellport
