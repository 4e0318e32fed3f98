// Fuzz target of a whole RunConversion on the tests' fake file system: a
// fuzzed folder list and bookmark files, old item files, and failures the
// input places on the list, the base folder and each entry's bookmark file,
// folder and item file. Properties: nothing is read but the list and the
// usable entries' bookmark files; nothing is made, created or written
// outside the base folder (only the output folder itself may be made on the
// way); an entry gets a new Item.dat, the conversion of its bookmark file,
// exactly when no failure is reported for it, and otherwise its old one is
// untouched; every skipped entry and every broken parent link is reported;
// an earlier run's folder in the base is reported once and left there, and
// only the base and the entries' folders are listed.
// The same run over a DryRunFileSystem on a twin of the fake writes nothing
// there, and wherever only refusals it can foresee are injected (no failed
// make, create or commit; failed entering only of folders that exist) it
// reports and shows what the real run did, and the run is told it made the
// folders the real run made and committed the item files it committed, with
// their sizes; its failed entries end with what a run would leave.
//
// Input, in FuzzedDataProvider order: the list, then for each entry placed
// its bookmark file and old Item.dat when its flags ask for them; from the
// end the run's flags and each entry's flags.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "fuzz/reference.h"
#include "fuzz/run_support.h"
#include "platform/dry_run_file_system.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"
#include "tests/recording_file_system.h"

namespace vellport::fuzz {
namespace {

using fakes::Failed;
using fakes::FakeOp;

constexpr const char* kInput = "C:\\WebAuto\\";
constexpr const char* kOutput = "D:\\Out\\";
constexpr const char* kBase = "D:\\Out\\webauto";

enum RunFlag : unsigned {
  kListMissing = 1,
  kListOpenFails = 2,
  kListReadFails = 4,
  kOutputMissing = 8,
  kBaseExists = 16,
  kBaseMakeFails = 32,
  kBaseEnterFails = 64,
  kLeftover = 128,  // the base holds an earlier run's folder "99-stray" and a file "98-file"
};

enum EntryFlag : unsigned {
  kHasBookmarks = 1,
  kHasOldItems = 2,
  kOpenFails = 4,
  kReadFails = 8,
  kCreateFails = 16,
  kCommitFails = 32,
  kMakeFails = 64,
  kEnterFails = 128,
};

// Arranges two fake file systems alike: one for the run, one under a dry run.
struct Arrange {
  fakes::FakeFileSystem& a;
  fakes::FakeFileSystem& b;
  void AddRoot(const std::string& root) {
    a.AddRoot(root);
    b.AddRoot(root);
  }
  void AddFolder(const std::string& path) {
    a.AddFolder(path);
    b.AddFolder(path);
  }
  void AddFile(const std::string& path, const std::string& content) {
    a.AddFile(path, content);
    b.AddFile(path, content);
  }
  void FailOn(FakeOp op, const std::string& path, const FsResult& result, int afterLines = 0) {
    a.FailOn(op, path, result, afterLines);
    b.FailOn(op, path, result, afterLines);
  }
};

bool Within(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "\\");
}

void Run(FuzzedDataProvider& input) {
  const unsigned runFlags = input.ConsumeIntegral<uint8_t>();
  const int listFailAfter = input.ConsumeIntegralInRange<int>(0, 255);
  const std::string list = input.ConsumeRandomLengthString();

  const std::string listPath = std::string(kInput) + "webauto.wfd";
  fakes::FakeFileSystem fs;
  fakes::FakeFileSystem twin;  // the same, for a dry run
  Arrange both{fs, twin};
  both.AddRoot("C:\\");
  both.AddRoot("D:\\");
  both.AddFolder(kInput);
  if ((runFlags & kOutputMissing) == 0) both.AddFolder(kOutput);
  if ((runFlags & kBaseExists) != 0) both.AddFolder(kBase);
  if ((runFlags & kListMissing) == 0) both.AddFile(listPath, list);
  if ((runFlags & kListOpenFails) != 0) both.FailOn(FakeOp::kOpen, listPath, Failed("x"));
  if ((runFlags & kListReadFails) != 0) {
    both.FailOn(FakeOp::kRead, listPath, Failed("x"), listFailAfter);
  }
  const std::string stray = std::string(kBase) + "\\99-stray";
  if ((runFlags & kLeftover) != 0) {
    both.AddFolder(stray);
    both.AddFile(std::string(kBase) + "\\98-file", "");
  }
  if ((runFlags & kBaseMakeFails) != 0) both.FailOn(FakeOp::kMake, kBase, Failed("x"));
  if ((runFlags & kBaseEnterFails) != 0) both.FailOn(FakeOp::kEnter, kBase, Failed("x"));

  // The entries as the list says, their names' faults and their folders.
  const ListModel model = ReadListModel(list);
  const PlanModel plan = PlanListModel(model);
  const int n = plan.n;
  const std::vector<std::string>& names = plan.names;
  const std::array<bool, kMaxEntries + 1>& usable = plan.usable;
  const ParentModel& links = plan.links;

  std::vector<std::string> bookmarkPath(n + 1);
  std::vector<std::string> folder(n + 1);
  std::vector<std::string> itemPath(n + 1);
  std::map<std::string, std::string> bookmarks;  // as added: a later entry of one name wins
  std::map<std::string, std::string> oldItems;
  // Whether the dry run can foresee every injected refusal.
  bool foreseeable = (runFlags & kBaseMakeFails) == 0;
  std::vector<std::string> enterRefused;  // folders whose entering fails
  for (int k = 1; k <= n; ++k) {
    const unsigned flags = input.ConsumeIntegral<uint8_t>();
    const int readFailAfter = input.ConsumeIntegralInRange<int>(0, 7);
    bookmarkPath[k] = kInput + names[k] + ".wdt";
    if ((flags & kHasBookmarks) != 0) {
      bookmarks[bookmarkPath[k]] = input.ConsumeRandomLengthString();
      both.AddFile(bookmarkPath[k], bookmarks[bookmarkPath[k]]);
    }
    if ((flags & kOpenFails) != 0) both.FailOn(FakeOp::kOpen, bookmarkPath[k], Failed("x"));
    if ((flags & kReadFails) != 0) {
      both.FailOn(FakeOp::kRead, bookmarkPath[k], Failed("x"), readFailAfter);
    }
    if (!usable[k]) continue;  // its name may hold anything; it has no folder
    folder[k] = kBase + FolderPathModel(names, links, k, '\\');
    itemPath[k] = folder[k] + "\\Item.dat";
    if ((flags & kHasOldItems) != 0) {
      both.AddFolder(folder[k]);
      oldItems[itemPath[k]] = input.ConsumeRandomLengthString();
      both.AddFile(itemPath[k], oldItems[itemPath[k]]);
    }
    if ((flags & (kCreateFails | kCommitFails | kMakeFails)) != 0) foreseeable = false;
    if ((flags & kEnterFails) != 0) enterRefused.push_back(folder[k]);
    if ((flags & kCreateFails) != 0) both.FailOn(FakeOp::kCreate, itemPath[k], Failed("x"));
    if ((flags & kCommitFails) != 0) both.FailOn(FakeOp::kCommit, itemPath[k], Failed("x"));
    if ((flags & kMakeFails) != 0) both.FailOn(FakeOp::kMake, folder[k], Failed("x"));
    if ((flags & kEnterFails) != 0) both.FailOn(FakeOp::kEnter, folder[k], Failed("x"));
  }
  const bool basePresent = fs.HasFolder(kBase);
  if ((runFlags & kBaseEnterFails) != 0 && !basePresent) foreseeable = false;
  for (const std::string& refused : enterRefused)
    foreseeable = foreseeable && fs.HasFolder(refused);

  EntryTable table;
  fakes::PassThroughDecoder decoder;
  ShownTexts shown;
  const RunReport report = RunConversion(fs, decoder, table, kInput, kOutput, kFuzzTerms, shown);

  const bool listRead = (runFlags & (kListMissing | kListOpenFails)) == 0 &&
                        ((runFlags & kListReadFails) == 0 ||
                         static_cast<std::size_t>(listFailAfter) > SplitLines(list).size());
  const bool baseMade =
      (runFlags & kBaseEnterFails) == 0 && (basePresent || (runFlags & kBaseMakeFails) == 0);
  FUZZ_CHECK(report.started == (listRead && baseMade));
  FUZZ_CHECK(fs.openFiles == 0 && fs.mostOpenFiles <= 2);
  FUZZ_CHECK(shown.texts.empty() == !report.started);
  if (report.started) FUZZ_CHECK(shown.texts.back() == text::kFinishedText);

  // What the run touched.
  for (const std::string& entry : fs.log) {
    const auto [op, path] = SplitLogEntry(entry);
    // The output folder on the way to the base, or a level of an entry's folder.
    auto aLevel = [&](const std::string& level) {
      bool allowed = level == "D:\\Out" || level == kBase;
      for (int k = 1; k <= n && !allowed; ++k) {
        allowed = usable[k] && Within(folder[k], level) && Within(level, kBase);
      }
      return allowed;
    };
    if (op == "open") {
      // The list, a bookmark file, or a folder asked whether it is a file:
      // the WebAuto folder when the list is missing, a level not made.
      bool allowed = path == listPath || path == "C:\\WebAuto" || aLevel(path);
      for (int k = 1; k <= n && !allowed; ++k) allowed = usable[k] && path == bookmarkPath[k];
      FUZZ_CHECK(allowed);
    } else if (op == "make") {
      FUZZ_CHECK(aLevel(path));
    } else if (op == "list") {
      // The base, or the folder of an entry; never a leftover.
      bool allowed = path == kBase;
      for (int k = 1; k <= n && !allowed; ++k) allowed = usable[k] && path == folder[k];
      FUZZ_CHECK(allowed);
    } else if (op == "create" || op == "commit" || op == "follow") {
      // An entry's Item.dat; asked after a failure whether there is one.
      FUZZ_CHECK(report.started);
      bool allowed = false;
      for (int k = 1; k <= n && !allowed; ++k) allowed = usable[k] && path == itemPath[k];
      FUZZ_CHECK(allowed);
    } else {
      FUZZ_CHECK(op == "enter");
    }
  }

  // What the run reported, entry by entry.
  auto reported = [&](int k, bool failure) { return Reported(report, k, failure); };
  const bool strayIsEntry =
      n >= 99 && usable[99] && kBase + FolderPathModel(names, links, 99, '\\') == stray;
  const bool leftover = report.started && (runFlags & kLeftover) != 0 && !strayIsEntry;
  for (const Problem& problem : report.problems) {
    FUZZ_CHECK(problem.slot >= 0 && problem.slot <= n && !problem.reason.empty());
    if (!problem.failure && problem.slot > 0) FUZZ_CHECK(links.movedToTop[problem.slot]);
  }
  // The run's own notices: the one about the leftover folder, unless an
  // entry of the list is that folder, and the others as for any run.
  RunReport others = report;
  const auto isLeftover = [&](const Problem& p) {
    return p.slot == 0 && !p.failure && p.file == kBase &&
           p.reason == text::LeftoverFolders(1, {"99-stray"}, kFuzzTerms);
  };
  const auto leftovers = std::count_if(others.problems.begin(), others.problems.end(), isLeftover);
  std::erase_if(others.problems, isLeftover);
  FUZZ_CHECK(leftovers == (leftover ? 1 : 0));
  FUZZ_CHECK(RunNoticesAreRight(others, EncodingNoticeModel(names, n)));
  if ((runFlags & kLeftover) != 0) FUZZ_CHECK(fs.HasFolder(stray));
  if (report.started) {
    int notices = 0;
    for (const Problem& problem : report.problems) notices += problem.failure ? 0 : 1;
    FUZZ_CHECK(report.counts.notices == notices);
  }
  for (int k = 1; k <= n && report.started; ++k) {
    if (!usable[k]) {
      FUZZ_CHECK(reported(k, true));
      continue;
    }
    FUZZ_CHECK(reported(k, false) == links.movedToTop[k]);
  }
  int converted = 0;
  int foldersOnly = 0;
  for (int k = 1; k <= n; ++k) {
    if (!usable[k]) continue;
    const auto old = oldItems.find(itemPath[k]);
    // A failure of an entry whose folder is there says the old Item.dat is
    // kept only when there was one, that only the folder was made only when
    // the run made it, and else that it wrote none there, when there was none.
    const bool made = std::count(fs.log.begin(), fs.log.end(), "make " + folder[k]) > 0;
    for (const Problem& p : report.problems) {
      if (p.slot != k || !p.failure) continue;
      if (p.reason.ends_with("以前のItem.datはそのままです。")) FUZZ_CHECK(old != oldItems.end());
      if (p.reason.ends_with("フォルダーだけを作成しました。")) {
        FUZZ_CHECK(made && old == oldItems.end());
        ++foldersOnly;
      }
      // The run knows the folders it made; one made on the way to a deeper
      // level that failed it does not count, and says only that it wrote none.
      if (p.reason.ends_with("このフォルダーにはItem.datを書き込んでいません。")) {
        FUZZ_CHECK(old == oldItems.end());
      }
    }
    if (report.started && !reported(k, true)) {
      ++converted;
      const auto source = bookmarks.find(bookmarkPath[k]);
      FUZZ_CHECK(source != bookmarks.end());
      FUZZ_CHECK(fs.HasFile(itemPath[k]));
      FUZZ_CHECK(fs.Content(itemPath[k]) == ItemFileModel(source->second));
      FUZZ_CHECK(std::count(fs.log.begin(), fs.log.end(), "commit " + itemPath[k]) == 1);
    } else if (old != oldItems.end()) {
      FUZZ_CHECK(fs.HasFile(itemPath[k]) && fs.Content(itemPath[k]) == old->second);
    } else {
      FUZZ_CHECK(!fs.HasFile(itemPath[k]));
    }
  }

  if (report.started) {
    const RunCounts& counts = report.counts;
    FUZZ_CHECK(counts.folders == converted);
    FUZZ_CHECK(counts.folders + counts.failed + counts.skipped == n);
    FUZZ_CHECK(counts.foldersOnly == foldersOnly);
    FUZZ_CHECK(counts.notRead == std::max(0, static_cast<int>(model.entries.size()) - kMaxEntries));
  }

  // The dry run: it writes nothing, and foresees what the real run met; where
  // a failed entry's reason tells what the run left in the folder, the dry
  // one tells what a run would leave.
  auto asADryRunSays = [](std::string reason) {
    const std::pair<std::string_view, std::string_view> endings[] = {
        {"フォルダーだけを作成しました。", "フォルダーだけを作成します。"},
        {"このフォルダーにはItem.datを書き込んでいません。",
         "このフォルダーにはItem.datを書き込みません。"},
    };
    for (const auto& [done, wouldBe] : endings) {
      if (reason.ends_with(done)) {
        reason.resize(reason.size() - done.size());
        return reason + std::string(wouldBe);
      }
    }
    return reason;
  };
  DryRunFileSystem dryFs(twin);
  fakes::RecordingFileSystem recorded(dryFs);
  EntryTable dryTable;
  ShownTexts dryShown;
  const RunReport dryReport =
      RunConversion(recorded, decoder, dryTable, kInput, kOutput, kFuzzTerms, dryShown);
  FUZZ_CHECK(twin.openFiles == 0);
  for (const std::string& entry : twin.log) {
    FUZZ_CHECK(entry.starts_with("open ") || entry.starts_with("enter ") ||
               entry.starts_with("list ") || entry.starts_with("follow "));
  }
  if (!foreseeable) return;
  FUZZ_CHECK(dryReport.started == report.started);
  FUZZ_CHECK(dryShown.texts == shown.texts);
  FUZZ_CHECK(dryReport.problems.size() == report.problems.size());
  for (std::size_t i = 0; i < report.problems.size(); ++i) {
    const Problem& real = report.problems[i];
    const Problem& dry = dryReport.problems[i];
    FUZZ_CHECK(dry.slot == real.slot && dry.entry == real.entry && dry.file == real.file &&
               dry.reason == asADryRunSays(real.reason) && dry.failure == real.failure);
  }
  std::vector<std::string> madeByRun;
  std::vector<std::string> committedByRun;
  for (const std::string& entry : fs.log) {
    if (entry.starts_with("make ")) madeByRun.push_back(entry.substr(5));
    if (entry.starts_with("commit ")) committedByRun.push_back(entry.substr(7));
  }
  FUZZ_CHECK(recorded.made == madeByRun);
  FUZZ_CHECK(recorded.committed.size() == committedByRun.size());
  for (std::size_t i = 0; i < committedByRun.size(); ++i) {
    FUZZ_CHECK(recorded.committed[i].path == committedByRun[i]);
    FUZZ_CHECK(recorded.committed[i].bytes == fs.Content(committedByRun[i]).size());
  }
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
