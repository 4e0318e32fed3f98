// Tests of the verification: a table of differences planted in a freshly
// converted tree, each giving its entries' results, its problems, its summary
// and its outcome, on the in-memory file system and on the real disk; bad
// input (an Item.dat that is a folder, far too long, or fails part-way); a
// verification that cannot start; and that nothing is ever created, written
// or opened for writing.
#include "conversion/verification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"
#include "tests/recording_file_system.h"
#include "tests/run_recording.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

namespace stdfs = std::filesystem;
using fakes::FakeFileSystem;
using fakes::RecordingFileSystem;
using fakes::RecordingProgress;

// A u8"" literal as the program's native text.
std::string operator""_s(const char8_t* text, std::size_t size) {
  return fakes::Utf8Text(std::u8string_view(text, size));
}

// The folder of a table row: the WebAuto folder "in" and the output folder
// "out" under one root, named by relative paths with "/" between levels.
class Place {
 public:
  explicit Place(char sep) : sep_(sep) {}
  virtual ~Place() = default;
  /// What a run and a verification go through.
  virtual FileSystem& Fs() = 0;
  /// The native absolute path of `relative`.
  virtual std::string Path(const std::string& relative) const = 0;
  virtual std::string Read(const std::string& relative) = 0;
  virtual void Write(const std::string& relative, const std::string& bytes) = 0;
  /// Removes a file, or a folder with everything in it.
  virtual void Remove(const std::string& relative) = 0;
  virtual void MakeFolder(const std::string& relative) = 0;
  /// `path` relative to the root with "/" between levels, for comparing.
  std::string Relative(const std::string& path) const {
    const std::string root = Path("");
    std::string relative = path.starts_with(root) ? path.substr(root.size()) : path;
    std::replace(relative.begin(), relative.end(), sep_, '/');
    return relative;
  }
  /// Only what a verification may do to the file system happened since
  /// `Mark` (open, enter, list, identify): nothing made, created or written.
  virtual void ExpectNothingWrittenSinceMark() = 0;
  virtual void Mark() = 0;

 private:
  char sep_;
};

// Windows syntax on the fake, as the program's: "D:\in", "D:\out".
class FakePlace final : public Place {
 public:
  FakePlace() : Place('\\') {
    fs_.AddRoot("D:\\");
    fs_.AddFolder("D:\\in");
    fs_.AddFolder("D:\\out");
  }
  FileSystem& Fs() override { return fs_; }
  FakeFileSystem& fake() { return fs_; }
  std::string Path(const std::string& relative) const override {
    std::string path = "D:\\" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  std::string Read(const std::string& relative) override { return fs_.Content(Path(relative)); }
  void Write(const std::string& relative, const std::string& bytes) override {
    fs_.AddFile(Path(relative), bytes);
  }
  void Remove(const std::string& relative) override { fs_.Remove(Path(relative)); }
  void MakeFolder(const std::string& relative) override { fs_.AddFolder(Path(relative)); }
  void Mark() override { mark_ = fs_.log.size(); }
  void ExpectNothingWrittenSinceMark() override {
    for (std::size_t i = mark_; i < fs_.log.size(); ++i) {
      const std::string& entry = fs_.log[i];
      EXPECT_TRUE(entry.starts_with("open ") || entry.starts_with("enter ") ||
                  entry.starts_with("list ") || entry.starts_with("identify ") ||
                  entry.starts_with("follow "))
          << entry;
    }
  }

 private:
  FakeFileSystem fs_;
  std::size_t mark_ = 0;
};

// A scoped temporary folder; the verification goes through a recording file
// system over the real one, so that what reached the disk can be told.
class DiskPlace final : public Place {
 public:
  DiskPlace() : Place(RealFileSystem().Separator()) {
    stdfs::create_directories(dir_.path() / "in");
    stdfs::create_directories(dir_.path() / "out");
  }
  FileSystem& Fs() override { return recorded_; }
  std::string Path(const std::string& relative) const override {
    std::string path = dir_.Folder() + relative;
    std::replace(path.begin(), path.end(), '/', RealFileSystem().Separator());
    return path;
  }
  std::string Read(const std::string& relative) override {
    return fakes::ReadBytes(fakes::FromUtf8(Path(relative)));
  }
  void Write(const std::string& relative, const std::string& bytes) override {
    const stdfs::path path = fakes::FromUtf8(Path(relative));
    stdfs::create_directories(path.parent_path());
    ASSERT_TRUE(fakes::WriteBytes(path, bytes)) << relative;
  }
  void Remove(const std::string& relative) override {
    // Windows removes no folder that is a working directory, which a run
    // leaves in its last entry's folder.
    stdfs::current_path(dir_.path());
    stdfs::remove_all(fakes::FromUtf8(Path(relative)));
  }
  void MakeFolder(const std::string& relative) override {
    stdfs::create_directories(fakes::FromUtf8(Path(relative)));
  }
  void Mark() override {
    before_ = fakes::TreeSnapshot(dir_.path());
    mark_ = recorded_.log.size();
  }
  void ExpectNothingWrittenSinceMark() override {
    EXPECT_EQ(fakes::TreeSnapshot(dir_.path()), before_) << "the disk was changed";
    for (std::size_t i = mark_; i < recorded_.log.size(); ++i) {
      const std::string& entry = recorded_.log[i];
      EXPECT_FALSE(entry.starts_with("create ") || entry.starts_with("make ")) << entry;
    }
  }

 private:
  fakes::ScopedTempDir dir_;
  RecordingFileSystem recorded_{RealFileSystem()};
  std::map<std::string, std::string> before_;
  std::size_t mark_ = 0;
};

// The bytes of the WebAuto data, in CP932 as WebAuto writes them.
const std::string kNews = "\x83\x6A\x83\x85\x81\x5B\x83\x58";   // ニュース
const std::string kSport = "\x83\x58\x83\x7C\x81\x5B\x83\x63";  // スポーツ
const std::string kBaseball = "\x96\xEC\x8B\x85";               // 野球

// The WebAuto folder of a row.
enum class Input {
  kThree,        // ニュース (3 bookmarks) > スポーツ (2), Tools (1)
  kWithSkipped,  // the same, then "a*b", skipped for its name
  kOverHundred,  // the same, then E4 .. E101 with one bookmark each
};

void WriteInput(Place& place, Input input) {
  std::string list =
      "name=" + kNews + "\r\noya=-1\r\nname=" + kSport + "\r\noya=1\r\nname=Tools\r\noya=-1\r\n";
  place.Write(u8"in/ニュース.wdt"_s,
              "name=n1\r\nURL=http://n/1\r\nname=n2\r\nURL=http://n/2\r\nname=n3\r\n"
              "URL=http://n/3\r\n");
  place.Write(
      u8"in/スポーツ.wdt"_s,
      "name=" + kBaseball + "\r\nURL=http://s/1\r\ndate=1\r\nname=s2\r\nURL=http://s/2\r\n");
  place.Write("in/Tools.wdt", "name=tool\r\nURL=http://t/\r\n");
  if (input == Input::kWithSkipped) list += "name=a*b\r\noya=-1\r\n";
  if (input == Input::kOverHundred) {
    for (int k = 4; k <= 101; ++k) {
      const std::string name = "E" + std::to_string(k);
      list += "name=" + name + "\r\noya=-1\r\n";
      place.Write("in/" + name + ".wdt", "name=e\r\nURL=http://e/\r\n");
    }
  }
  place.Write("in/webauto.wfd", list);
}

const std::string kNewsItem = u8"out/webauto/01-ニュース/Item.dat"_s;
const std::string kSportItem = u8"out/webauto/01-ニュース/02-スポーツ/Item.dat"_s;
const std::string kToolsItem = "out/webauto/03-Tools/Item.dat";

// One entry whose result is not kIdentical.
struct Other {
  int slot;
  EntryCheck check;
};

struct Row {
  const char* what;
  Input input;
  std::function<void(Place&)> plant;
  std::vector<Other> others;          // every other entry is identical
  std::vector<std::string> problems;  // "slot|file|reason", " (notice)" after a notice
  std::string summary;
  VerificationOutcome outcome;
};

// Replaces the first `from` in the file `relative` by `to`.
std::function<void(Place&)> Replace(std::string relative, std::string from, std::string to) {
  return [=](Place& place) {
    std::string bytes = place.Read(relative);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << relative;
    bytes.replace(at, from.size(), to);
    place.Write(relative, bytes);
  };
}

const std::string kDiffers = u8"Item.datが今の変換の結果と違います。最初に違うのは"_s;

std::vector<Row> Rows() {
  const std::string identical6 =
      u8"照合の結果: 今の変換の結果と一致したフォルダー3個、ブックマーク6件。"_s;
  // What a tree without any entry's folder gives.
  const std::vector<Other> allMissing = {{1, EntryCheck::kFolderMissing},
                                         {2, EntryCheck::kFolderMissing},
                                         {3, EntryCheck::kFolderMissing}};
  const std::vector<std::string> allMissingProblems = {
      "1|" + kNewsItem + "|" +
          u8"Item.datを入れるフォルダーがありません（変換の結果のブックマークは3件）。"_s,
      "2|" + kSportItem + "|" +
          u8"Item.datを入れるフォルダーがありません（変換の結果のブックマークは2件）。"_s,
      "3|" + kToolsItem + "|" +
          u8"Item.datを入れるフォルダーがありません（変換の結果のブックマークは1件）。"_s};
  const std::string allMissingSummary =
      u8"照合の結果: 今の変換の結果と一致したフォルダー0個、ブックマーク0件。"
      u8"フォルダーかItem.datがないもの3個（ブックマーク6件）。"_s;
  return {
      {"a clean tree",
       Input::kThree,
       nullptr,
       {},
       {},
       identical6,
       VerificationOutcome::kAllIdentical},
      // 球 (8B 85) becomes 究 (8B 86).
      {"one byte of a title",
       Input::kThree,
       Replace(kSportItem, "\x8B\x85", "\x8B\x86"),
       {{2, EntryCheck::kDiffers}},
       {"2|" + kSportItem + "|" + kDiffers +
        u8"1行目で、Item.datでは「野究\\x09http://s/1\\x0D\\x0A」、変換の結果では"
        u8"「野球\\x09http://s/1\\x0D\\x0A」です。違う行は全部で1行です。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク4件。"
       u8"一致しなかったフォルダー1個（ブックマーク2件）。"_s,
       VerificationOutcome::kNotIdentical},
      // Every line after it is off by one.
      {"a line removed",
       Input::kThree,
       Replace(kNewsItem, "n1\thttp://n/1\r\n", ""),
       {{1, EntryCheck::kDiffers}},
       {"1|" + kNewsItem + "|" + kDiffers +
        u8"1行目で、Item.datでは「n2\\x09http://n/2\\x0D\\x0A」、変換の結果では"
        u8"「n1\\x09http://n/1\\x0D\\x0A」です。違う行は全部で3行です。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク3件。"
       u8"一致しなかったフォルダー1個（ブックマーク3件）。"_s,
       VerificationOutcome::kNotIdentical},
      {"a line added at the end",
       Input::kThree,
       Replace(kToolsItem, "t/\r\n", "t/\r\nextra\thttp://x/\r\n"),
       {{3, EntryCheck::kDiffers}},
       {"3|" + kToolsItem + "|" + kDiffers +
        u8"2行目で、Item.datでは「extra\\x09http://x/\\x0D\\x0A」で、変換の結果には"
        u8"この行がありません。違う行は全部で1行です。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク5件。"
       u8"一致しなかったフォルダー1個（ブックマーク1件）。"_s,
       VerificationOutcome::kNotIdentical},
      {"CR LF changed to LF",
       Input::kThree,
       [](Place& place) {
         std::string bytes = place.Read(kSportItem);
         std::erase(bytes, '\r');
         place.Write(kSportItem, bytes);
       },
       {{2, EntryCheck::kDiffers}},
       {"2|" + kSportItem + "|" + kDiffers +
        u8"1行目で、Item.datでは「野球\\x09http://s/1\\x0A」、変換の結果では"
        u8"「野球\\x09http://s/1\\x0D\\x0A」です。違う行は全部で2行です。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク4件。"
       u8"一致しなかったフォルダー1個（ブックマーク2件）。"_s,
       VerificationOutcome::kNotIdentical},
      {"an empty Item.dat where bookmarks are due",
       Input::kThree,
       [](Place& place) { place.Write(kNewsItem, ""); },
       {{1, EntryCheck::kDiffers}},
       {"1|" + kNewsItem + "|" + kDiffers +
        u8"1行目で、Item.datにはこの行がなく、変換の結果では「n1\\x09http://n/1\\x0D\\x0A」です。"
        u8"違う行は全部で3行です。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク3件。"
       u8"一致しなかったフォルダー1個（ブックマーク3件）。"_s,
       VerificationOutcome::kNotIdentical},
      {"Item.dat missing",
       Input::kThree,
       [](Place& place) { place.Remove(kToolsItem); },
       {{3, EntryCheck::kItemMissing}},
       {"3|" + kToolsItem + "|" + u8"Item.datがありません（変換の結果のブックマークは1件）。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク5件。"
       u8"フォルダーかItem.datがないもの1個（ブックマーク1件）。"_s,
       VerificationOutcome::kNotIdentical},
      // The folder inside it is missing too.
      {"an entry folder missing",
       Input::kThree,
       [](Place& place) { place.Remove(u8"out/webauto/01-ニュース"_s); },
       {allMissing[0], allMissing[1]},
       {allMissingProblems[0], allMissingProblems[1]},
       u8"照合の結果: 今の変換の結果と一致したフォルダー1個、ブックマーク1件。"
       u8"フォルダーかItem.datがないもの2個（ブックマーク5件）。"_s,
       VerificationOutcome::kNotIdentical},
      // Reported as a run reports it: a notice, and still all identical.
      {"an extra numbered folder",
       Input::kThree,
       [](Place& place) { place.MakeFolder("out/webauto/04-Old"); },
       {},
       {"0|out/webauto|" + text::LeftoverFolders(1, {"04-Old"}, fakes::kTestTerms) + " (notice)"},
       identical6 + u8"お知らせ1件。"_s,
       VerificationOutcome::kAllIdentical},
      {"an entry beyond the hundredth",
       Input::kOverHundred,
       nullptr,
       {},
       {"0|in/webauto.wfd|" + text::OverHundred(1)},
       u8"照合の結果: 今の変換の結果と一致したフォルダー100個、ブックマーク103件。"
       u8"照合できなかったフォルダー1個。"_s,
       VerificationOutcome::kNotIdentical},
      {"an entry skipped for its name",
       Input::kWithSkipped,
       nullptr,
       {{4, EntryCheck::kNotCompared}},
       {"4||" + text::SkipReason(NameFault::kForbiddenChar)},
       identical6 + u8"照合できなかったフォルダー1個。"_s,
       VerificationOutcome::kNotIdentical},
      // A bookmark file gone since the conversion: the entry fails as in a
      // run, its words telling what a run would leave in the folder.
      {"a bookmark file gone, and its folder",
       Input::kThree,
       [](Place& place) {
         place.Remove("in/Tools.wdt");
         place.Remove("out/webauto/03-Tools");
       },
       {{3, EntryCheck::kNotCompared}},
       {u8"3|in/Tools.wdt|ブックマークファイルが見つかりません。フォルダーだけを作成します。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク5件。"
       u8"照合できなかったフォルダー1個。"_s,
       VerificationOutcome::kNotIdentical},
      {"a bookmark file gone, and its Item.dat",
       Input::kThree,
       [](Place& place) {
         place.Remove("in/Tools.wdt");
         place.Remove(kToolsItem);
       },
       {{3, EntryCheck::kNotCompared}},
       {u8"3|in/Tools.wdt|ブックマークファイルが見つかりません。"
        u8"このフォルダーにはItem.datを書き込みません。"_s},
       u8"照合の結果: 今の変換の結果と一致したフォルダー2個、ブックマーク5件。"
       u8"照合できなかったフォルダー1個。"_s,
       VerificationOutcome::kNotIdentical},
      // Every entry's folder is missing.
      {"no webauto in the output folder", Input::kThree,
       [](Place& place) { place.Remove("out/webauto"); }, allMissing, allMissingProblems,
       allMissingSummary, VerificationOutcome::kNotIdentical},
      {"an output folder that does not exist", Input::kThree,
       [](Place& place) { place.Remove("out"); }, allMissing, allMissingProblems, allMissingSummary,
       VerificationOutcome::kNotIdentical},
  };
}

// The problems of a report as "slot|file|reason", files relative to the
// place's root.
std::vector<std::string> Problems(const Place& place, const RunReport& report) {
  std::vector<std::string> lines;
  for (const Problem& p : report.problems) {
    lines.push_back(std::to_string(p.slot) + "|" + place.Relative(p.file) + "|" + p.reason +
                    (p.failure ? "" : " (notice)"));
  }
  return lines;
}

// A verification and what was shown while it went, beside the progress of
// the conversion before it.
struct Verified {
  RecordingProgress converting;
  RecordingProgress progress;
  VerificationReport report;
};

// Converts `input` afresh into `out`, plants a difference and verifies;
// nothing may be written by the verification.
Verified ConvertPlantAndVerify(Place& place, NameDecoder& decoder, Input input,
                               const std::function<void(Place&)>& plant,
                               const std::string& out = "out") {
  Verified verified;
  WriteInput(place, input);
  EntryTable table;
  const RunReport converted =
      RunConversion(place.Fs(), decoder, table, place.Path("in"), place.Path(out),
                    fakes::kTestTerms, verified.converting);
  EXPECT_TRUE(converted.started) << fakes::ProblemTexts(converted);
  if (plant) plant(place);

  place.Mark();
  EntryTable verifyTable;
  verified.report = VerifyConversion(place.Fs(), decoder, verifyTable, place.Path("in"),
                                     place.Path(out), fakes::kTestTerms, verified.progress);
  place.ExpectNothingWrittenSinceMark();
  EXPECT_EQ(verified.progress.shown, verified.converting.shown) << "the progress is the run's";
  return verified;
}

// The check of each entry: kIdentical but for `others`.
void ExpectChecks(const VerificationReport& report, std::size_t entries,
                  const std::vector<Other>& others) {
  ASSERT_EQ(report.entries.size(), entries);
  for (const EntryVerdict& verdict : report.entries) {
    EntryCheck expected = EntryCheck::kIdentical;
    for (const Other& other : others) {
      if (other.slot == verdict.slot) expected = other.check;
    }
    EXPECT_EQ(verdict.check, expected) << "slot " << verdict.slot;
  }
}

void CheckRow(Place& place, NameDecoder& decoder, const Row& row) {
  const Verified verified = ConvertPlantAndVerify(place, decoder, row.input, row.plant);
  const VerificationReport& report = verified.report;
  EXPECT_EQ(report.Outcome(), row.outcome);
  EXPECT_EQ(Problems(place, report.run), row.problems);
  EXPECT_EQ(text::VerificationSummary(report.counts), row.summary);
  const int entries = row.input == Input::kWithSkipped ? 4 : row.input == Input::kThree ? 3 : 100;
  ExpectChecks(report, static_cast<std::size_t>(entries), row.others);
}

TEST(VerificationTest, PlantedDifferencesOnTheFakeFileSystem) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    FakePlace place;
    CheckRow(place, *decoder, row);
  }
}

TEST(VerificationTest, PlantedDifferencesOnTheDisk) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    DiskPlace place;
    CheckRow(place, *decoder, row);
  }
}

// Bad input in place of an Item.dat: that entry's result, never a hang or a
// write; the other entries compare as ever.
struct BadRow {
  const char* what;
  std::function<void(Place&)> plant;
  Other result;
  std::uint64_t firstDifference;  // kDiffers
  bool diskLineCut;               // kDiffers
};

std::vector<BadRow> BadRows() {
  return {
      {"an Item.dat that is a folder",
       [](Place& place) {
         place.Remove(kToolsItem);
         place.MakeFolder(kToolsItem);
       },
       {3, EntryCheck::kUnreadable},
       0,
       false},
      // A line longer than a bookmark file may hold after the one due.
      {"an Item.dat far longer than the bookmark file allows",
       [](Place& place) {
         place.Write(kToolsItem,
                     "tool\thttp://t/\r\n" + std::string(kMaxLineLength + 10, 'x') + "\r\n");
       },
       {3, EntryCheck::kDiffers},
       2,
       true},
  };
}

void CheckBadRow(Place& place, NameDecoder& decoder, const BadRow& row) {
  const Verified verified = ConvertPlantAndVerify(place, decoder, Input::kThree, row.plant);
  const VerificationReport& report = verified.report;
  EXPECT_EQ(report.Outcome(), VerificationOutcome::kNotIdentical);
  ExpectChecks(report, 3, {row.result});
  ASSERT_EQ(report.run.problems.size(), 1u) << fakes::ProblemTexts(report.run);
  const EntryVerdict& verdict = report.entries[static_cast<std::size_t>(row.result.slot - 1)];
  const Problem& problem = report.run.problems[0];
  EXPECT_EQ(problem.slot, row.result.slot);
  EXPECT_EQ(place.Relative(problem.file), kToolsItem);
  if (row.result.check == EntryCheck::kUnreadable) {
    EXPECT_FALSE(verdict.item.error.ok());
    EXPECT_EQ(problem.reason, text::ItemUnreadable(verdict.item.error));
  } else {
    EXPECT_EQ(verdict.item.firstDifference, row.firstDifference);
    EXPECT_EQ(verdict.item.onDisk.cut, row.diskLineCut);
    EXPECT_EQ(verdict.item.onDisk.bytes.size(), kMaxKeptLine);
    EXPECT_FALSE(verdict.item.given.present);
  }
}

TEST(VerificationTest, BadInputInPlaceOfAnItemFileOnTheFakeFileSystem) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  std::vector<BadRow> rows = BadRows();
  // A read that fails part-way: nothing about the file can be told.
  rows.push_back({"an Item.dat unreadable part-way",
                  [](Place& place) {
                    static_cast<FakePlace&>(place).fake().FailOn(fakes::FakeOp::kRead,
                                                                 place.Path(kToolsItem),
                                                                 fakes::Failed("read error"), 1);
                    place.Write(kToolsItem, "tool\thttp://t/\r\nmore\r\n");
                  },
                  {3, EntryCheck::kUnreadable},
                  0,
                  false});
  for (const BadRow& row : rows) {
    SCOPED_TRACE(row.what);
    FakePlace place;
    CheckBadRow(place, *decoder, row);
  }
}

TEST(VerificationTest, BadInputInPlaceOfAnItemFileOnTheDisk) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  for (const BadRow& row : BadRows()) {
    SCOPED_TRACE(row.what);
    DiskPlace place;
    CheckBadRow(place, *decoder, row);
  }
}

// The same folder given twice, and an output folder inside the WebAuto
// folder: compared as given, nothing written.
TEST(VerificationTest, FoldersThatOverlapAreComparedAsGiven) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  for (const char* out : {"in", "in/sub"}) {
    SCOPED_TRACE(out);
    for (const bool onDisk : {false, true}) {
      std::unique_ptr<Place> place;
      if (onDisk) {
        place = std::make_unique<DiskPlace>();
      } else {
        place = std::make_unique<FakePlace>();
      }
      const Verified verified =
          ConvertPlantAndVerify(*place, *decoder, Input::kThree, nullptr, out);
      EXPECT_EQ(verified.report.Outcome(), VerificationOutcome::kAllIdentical)
          << fakes::ProblemTexts(verified.report.run);
      ExpectChecks(verified.report, 3, {});
      EXPECT_EQ(verified.report.counts.identicalBookmarks, 6u);
    }
  }
}

// A verification that cannot start, for the reasons a run cannot: nothing
// shown, no entries, the run's problem.
TEST(VerificationTest, AVerificationStartsOnlyWhereARunWould) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  struct Case {
    const char* what;
    std::function<void(FakePlace&)> plant;
    std::string in;
    std::string problem;
  } cases[] = {
      {"a missing WebAuto folder", nullptr, "D:\\missing",
       "0|missing/webauto.wfd|" + text::ListMissing(fakes::kTestTerms)},
      {"a folder list that cannot be read",
       [](FakePlace& place) {
         place.fake().FailOn(fakes::FakeOp::kOpen, place.Path("in/webauto.wfd"),
                             fakes::Failed("denied"));
       },
       "D:\\in", "0|in/webauto.wfd|" + text::ListUnreadable(fakes::Failed("denied"))},
      {"a relative WebAuto folder", nullptr, "in",
       "0|in|" + text::FolderNotAbsolute(FolderField::kWebAuto, fakes::kTestTerms)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    FakePlace place;
    WriteInput(place, Input::kThree);
    if (row.plant) row.plant(place);
    place.Mark();
    RecordingProgress progress;
    EntryTable table;
    const VerificationReport report = VerifyConversion(
        place.Fs(), *decoder, table, row.in, place.Path("out"), fakes::kTestTerms, progress);
    place.ExpectNothingWrittenSinceMark();
    EXPECT_EQ(report.Outcome(), VerificationOutcome::kNotStarted);
    EXPECT_EQ(Problems(place, report.run), std::vector<std::string>{row.problem});
    EXPECT_TRUE(report.entries.empty());
    EXPECT_TRUE(progress.shown.empty());
  }
}

// The kept lines as the problems show them.
TEST(ShownItemLineTest, DecodesTextAndShowsEverythingElseAsBytes) {
  const std::unique_ptr<NameDecoder> cp932 = OpenNameDecoder("CP932");
  ASSERT_NE(cp932, nullptr);
  fakes::PassThroughDecoder passThrough;  // 0xFF is no text
  struct Case {
    const char* what;
    NameDecoder& decoder;
    KeptLine line;
    std::optional<std::string> shown;
  } cases[] = {
      {"no such line", *cp932, {false, "", false}, std::nullopt},
      {"TAB, CR and LF", *cp932, {true, "a\tb\r\n", false}, "a\\x09b\\x0D\\x0A"},
      {"a CP932 title", *cp932, {true, kBaseball + "\tu\r\n", false}, u8"野球\\x09u\\x0D\\x0A"_s},
      {"a byte that is no text",
       passThrough,
       {true,
        "a\xFF"
        "b",
        false},
       "a\\xFFb"},
      {"DEL", *cp932, {true, "a\x7F", false}, "a\\x7F"},
      // A lead byte at the end is no character unless the cut split one.
      {"a lead byte at the end", *cp932, {true, "ab\x8B", false}, "ab\\x8B"},
      {"a character split by the cut",
       *cp932,
       {true, "ab" + kBaseball.substr(0, 3), true},
       u8"ab野…"_s},
      {"a cut line", *cp932, {true, "abc", true}, u8"abc…"_s},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ShownItemLine(row.line, row.decoder), row.shown);
  }
}

}  // namespace
}  // namespace vellport
