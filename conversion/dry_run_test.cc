// Dry runs on a real disk: a run or an export over the dry-run file system
// reports, shows and decides what a real one does on an identical copy of
// the input (a failed entry's words telling what a run would leave), is
// told its folders were made and its files written where the real one
// makes them, and leaves the disk as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/bookmark_export.h"
#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "platform/dry_run_file_system.h"
#include "tests/recording_file_system.h"
#include "tests/run_recording.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::FromUtf8;
using fakes::RecordingFileSystem;
using fakes::RecordingProgress;
using fakes::ScopedTempDir;
using fakes::Utf8;

// The paths of `after` that `before` lacks.
std::set<std::string> Added(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after) {
  std::set<std::string> added;
  for (const auto& [path, content] : after) {
    if (!before.count(path)) added.insert(path);
  }
  return added;
}

// The problems as text, with the copy's own folder spelt "<root>" so two
// copies compare equal.
std::string Texts(const RunReport& report, const std::string& root) {
  std::string all;
  for (const Problem& p : report.problems) {
    std::string line = text::FormatProblem(p) + (p.failure ? "\n" : " (notice)\n");
    for (std::size_t at; (at = line.find(root)) != std::string::npos;) {
      line.replace(at, root.size(), "<root>");
    }
    all += line;
  }
  return all;
}

// The real run's problem lines as a dry one words them: where a failed
// entry's text tells what the run left or wrote, the dry one tells what a
// run would (the reasons of kCases' failures).
std::string AsADryRunSays(std::string texts) {
  const std::pair<std::string, std::string> reasons[] = {
      {text::BookmarkMissing(ItemLeft::kFolderOnly, false),
       text::BookmarkMissing(ItemLeft::kFolderOnly, /*dryRun=*/true)},
      {text::ExportBookmarkMissing(false), text::ExportBookmarkMissing(/*dryRun=*/true)},
  };
  for (const auto& [real, dry] : reasons) {
    for (std::size_t at = 0; (at = texts.find(real, at)) != std::string::npos; at += dry.size()) {
      texts.replace(at, real.size(), dry);
    }
  }
  return texts;
}

// One copy of the input: the folder list and bookmark files in CP932 under
// "WebAuto", and the folder "Out".
struct Copy {
  ScopedTempDir dir;
  std::string root = dir.Folder();
  std::string in = root + "WebAuto";
  std::string out = root + "Out";
};

void Put(const std::string& path, const std::string& bytes) {
  std::unique_ptr<LineWriter> writer;
  ASSERT_TRUE(RealFileSystem().CreateForWrite(path, writer).ok()) << path;
  writer->WriteBytes(bytes);
  ASSERT_TRUE(writer->Commit().ok()) << path;
}

struct Case {
  const char* what;
  std::string list;
  std::vector<std::pair<std::string, std::string>> bookmarks;  // native name, content
  bool treeExists;       // a real run has made the output before
  std::size_t problems;  // what a real run reports
};

const std::string kNews = "\x83\x6A\x83\x85\x81\x5B\x83\x58";  // ニュース in CP932

const Case kCases[] = {
    {"a fresh output",
     "name=" + kNews + "\r\noya=-1\r\nname=Sport\r\noya=1\r\nname=Tools\r\noya=-1\r\n",
     {{"ニュース", "name=n\r\nURL=http://n/\r\n"},
      {"Sport", "name=s\r\nURL=http://s/\r\n"},
      {"Tools", "URL=http://t/\r\n"}},
     false,
     0},
    {"an output whose tree exists already",
     "name=A\r\noya=-1\r\nname=B\r\noya=1\r\n",
     {{"A", "name=a\r\nURL=http://a/\r\n"}, {"B", "name=b\r\nURL=http://b/\r\n"}},
     true,
     0},
    {"a missing bookmark file",
     "name=A\r\noya=-1\r\nname=Gone\r\noya=1\r\nname=C\r\noya=2\r\n",
     {{"A", "URL=http://a/\r\n"}, {"C", "URL=http://c/\r\n"}},
     false,
     1},
    {"a skipped name and its child at the top",
     "name=CON\r\noya=-1\r\nname=Kid\r\noya=1\r\nname=a*b\r\noya=-1\r\n",
     {{"Kid", "URL=http://k/\r\n"}},
     false,
     3},
};

class DryRunTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    decoder = OpenNameDecoder("CP932");
    ASSERT_NE(decoder, nullptr);
    for (Copy* copy : {&real, &dry}) {
      std::filesystem::create_directories(FromUtf8(copy->in));
      std::filesystem::create_directories(FromUtf8(copy->out));
      const std::string sep(1, RealFileSystem().Separator());
      Put(copy->in + sep + "webauto.wfd", GetParam().list);
      for (const auto& [name, content] : GetParam().bookmarks) {
        Put(copy->in + sep + name + ".wdt", content);
      }
      if (GetParam().treeExists) {
        RecordingProgress ignored;
        const RunReport first = RunConversion(RealFileSystem(), *decoder, table, copy->in,
                                              copy->out, fakes::kTestTerms, ignored);
        ASSERT_FALSE(first.AnyFailure()) << Texts(first, copy->root);
      }
    }
  }

  // The real outcome is the expected one; the dry one must equal it.
  void ExpectSameOutcome(const RunReport& realReport, const RecordingProgress& realProgress,
                         const RunReport& dryReport, const RecordingProgress& dryProgress) {
    EXPECT_TRUE(realReport.started);
    EXPECT_EQ(realReport.problems.size(), GetParam().problems) << Texts(realReport, real.root);
    EXPECT_EQ(dryReport.started, realReport.started);
    EXPECT_EQ(dryReport.AnyFailure(), realReport.AnyFailure());
    EXPECT_EQ(Texts(dryReport, dry.root), AsADryRunSays(Texts(realReport, real.root)));
    EXPECT_EQ(dryProgress.shown, realProgress.shown);
  }

  std::unique_ptr<NameDecoder> decoder;
  EntryTable table;
  Copy real;
  Copy dry;
};

TEST_P(DryRunTest, ARunOverTheDryRunFileSystemMatchesARealOne) {
  const auto realBefore = fakes::TreeSnapshot(real.dir.path());
  RecordingProgress realProgress;
  const RunReport realReport = RunConversion(RealFileSystem(), *decoder, table, real.in, real.out,
                                             fakes::kTestTerms, realProgress);
  const std::set<std::string> realAdded = Added(realBefore, fakes::TreeSnapshot(real.dir.path()));

  const auto dryBefore = fakes::TreeSnapshot(dry.dir.path());
  DryRunFileSystem dryFs(RealFileSystem());
  RecordingFileSystem recorded(dryFs);
  RecordingProgress dryProgress;
  const RunReport dryReport =
      RunConversion(recorded, *decoder, table, dry.in, dry.out, fakes::kTestTerms, dryProgress);

  ExpectSameOutcome(realReport, realProgress, dryReport, dryProgress);
  EXPECT_EQ(fakes::TreeSnapshot(dry.dir.path()), dryBefore) << "the dry run changed the disk";

  // The folders the dry run was told it made are those the real run left
  // new on the disk, and it wrote an Item.dat, of the same size, wherever
  // the real run did.
  auto relative = [&](const std::string& path) {
    return Utf8(FromUtf8(path).lexically_relative(dry.dir.path()));
  };
  std::set<std::string> added;
  for (const std::string& folder : recorded.made) added.insert(relative(folder));
  std::map<std::string, std::size_t> items;
  for (const auto& file : recorded.committed) {
    items[relative(file.path)] = file.bytes;
    if (!GetParam().treeExists) added.insert(relative(file.path));
  }
  EXPECT_EQ(added, realAdded);
  std::map<std::string, std::size_t> realItems;
  for (const auto& [path, content] : fakes::TreeSnapshot(real.dir.path())) {
    if (FromUtf8(path).filename() == "Item.dat") realItems[path] = content.size();
  }
  EXPECT_EQ(items, realItems);
  if (GetParam().treeExists) {
    EXPECT_TRUE(recorded.made.empty());
  }
}

TEST_P(DryRunTest, AnExportOverTheDryRunFileSystemMatchesARealOneAndWritesNothing) {
  RecordingProgress realProgress;
  const std::string realHtml = real.root + "bookmarks.html";
  const RunReport realReport = ExportBookmarks(RealFileSystem(), *decoder, table, real.in, realHtml,
                                               fakes::kTestTerms, realProgress);
  ASSERT_TRUE(std::filesystem::exists(FromUtf8(realHtml)));

  const auto dryBefore = fakes::TreeSnapshot(dry.dir.path());
  const std::string dryHtml = dry.root + "bookmarks.html";
  DryRunFileSystem dryFs(RealFileSystem());
  RecordingFileSystem recorded(dryFs);
  RecordingProgress dryProgress;
  const RunReport dryReport =
      ExportBookmarks(recorded, *decoder, table, dry.in, dryHtml, fakes::kTestTerms, dryProgress);

  ExpectSameOutcome(realReport, realProgress, dryReport, dryProgress);
  EXPECT_EQ(fakes::TreeSnapshot(dry.dir.path()), dryBefore) << "the dry export changed the disk";
  EXPECT_FALSE(std::filesystem::exists(FromUtf8(dryHtml)));
  ASSERT_EQ(recorded.committed.size(), 1u);
  EXPECT_EQ(recorded.committed[0].path, dryHtml);
  EXPECT_EQ(recorded.committed[0].bytes, std::filesystem::file_size(FromUtf8(realHtml)));
  EXPECT_TRUE(recorded.made.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DryRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vellport
