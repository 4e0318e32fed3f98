// Fuzz target of a whole RunConversion on the tests' fake file system: a
// fuzzed folder list and bookmark files, old item files, and failures the
// input places on the list, the base folder and each entry's bookmark file,
// folder and item file. Properties: nothing is read but the list and the
// usable entries' bookmark files; nothing is made, created or written
// outside the base folder (only the output folder itself may be made on the
// way); an entry gets a new Item.dat, the conversion of its bookmark file,
// exactly when no failure is reported for it, and otherwise its old one is
// untouched; every skipped entry and every broken parent link is reported.
//
// Input, in FuzzedDataProvider order: the list, then for each entry placed
// its bookmark file and old Item.dat when its flags ask for them; from the
// end the run's flags and each entry's flags.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "fuzz/reference.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"

namespace vellport::fuzz {
namespace {

using fakes::Failed;
using fakes::FakeOp;

constexpr const char* kInput = "C:\\WebAuto\\";
constexpr const char* kOutput = "D:\\Out\\";
constexpr const char* kBase = "D:\\Out\\webauto";

class Shown : public ProgressSink {
 public:
  void Show(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

enum RunFlag : unsigned {
  kListMissing = 1,
  kListOpenFails = 2,
  kListReadFails = 4,
  kOutputMissing = 8,
  kBaseExists = 16,
  kBaseMakeFails = 32,
  kBaseEnterFails = 64,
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

bool Within(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "\\");
}

void Run(FuzzedDataProvider& input) {
  const unsigned runFlags = input.ConsumeIntegral<uint8_t>();
  const int listFailAfter = input.ConsumeIntegralInRange<int>(0, 255);
  const std::string list = input.ConsumeRandomLengthString();

  const std::string listPath = std::string(kInput) + "webauto.wfd";
  fakes::FakeFileSystem fs;
  fs.AddRoot("C:\\");
  fs.AddRoot("D:\\");
  fs.AddFolder(kInput);
  if ((runFlags & kOutputMissing) == 0) fs.AddFolder(kOutput);
  if ((runFlags & kBaseExists) != 0) fs.AddFolder(kBase);
  if ((runFlags & kListMissing) == 0) fs.AddFile(listPath, list);
  if ((runFlags & kListOpenFails) != 0) fs.FailOn(FakeOp::kOpen, listPath, Failed("x"));
  if ((runFlags & kListReadFails) != 0) {
    fs.FailOn(FakeOp::kRead, listPath, Failed("x"), listFailAfter);
  }
  if ((runFlags & kBaseMakeFails) != 0) fs.FailOn(FakeOp::kMake, kBase, Failed("x"));
  if ((runFlags & kBaseEnterFails) != 0) fs.FailOn(FakeOp::kEnter, kBase, Failed("x"));

  // The entries as the list says, their names' faults and their folders.
  const ListModel model = ReadListModel(list);
  const int n = std::min(static_cast<int>(model.entries.size()), static_cast<int>(kMaxEntries));
  std::vector<std::string> names(n + 1);
  std::vector<int> parents(n + 1, 0);
  std::array<bool, kMaxEntries + 1> usable{};
  for (int k = 1; k <= n; ++k) {
    names[k] = model.entries[k - 1].bytes;
    parents[k] = model.entries[k - 1].parent;
    const bool undecodable = names[k].find('\xFF') != std::string::npos;
    usable[k] = NameFaults(names[k], undecodable) == 0;
  }
  const ParentModel links = ResolveParentModel(parents, usable, n);

  std::vector<std::string> bookmarkPath(n + 1);
  std::vector<std::string> folder(n + 1);
  std::vector<std::string> itemPath(n + 1);
  std::map<std::string, std::string> bookmarks;  // as added: a later entry of one name wins
  std::map<std::string, std::string> oldItems;
  for (int k = 1; k <= n; ++k) {
    const unsigned flags = input.ConsumeIntegral<uint8_t>();
    const int readFailAfter = input.ConsumeIntegralInRange<int>(0, 7);
    bookmarkPath[k] = kInput + names[k] + ".wdt";
    if ((flags & kHasBookmarks) != 0) {
      bookmarks[bookmarkPath[k]] = input.ConsumeRandomLengthString();
      fs.AddFile(bookmarkPath[k], bookmarks[bookmarkPath[k]]);
    }
    if ((flags & kOpenFails) != 0) fs.FailOn(FakeOp::kOpen, bookmarkPath[k], Failed("x"));
    if ((flags & kReadFails) != 0) {
      fs.FailOn(FakeOp::kRead, bookmarkPath[k], Failed("x"), readFailAfter);
    }
    if (!usable[k]) continue;  // its name may hold anything; it has no folder
    folder[k] = kBase + FolderPathModel(names, links, k, '\\');
    itemPath[k] = folder[k] + "\\Item.dat";
    if ((flags & kHasOldItems) != 0) {
      fs.AddFolder(folder[k]);
      oldItems[itemPath[k]] = input.ConsumeRandomLengthString();
      fs.AddFile(itemPath[k], oldItems[itemPath[k]]);
    }
    if ((flags & kCreateFails) != 0) fs.FailOn(FakeOp::kCreate, itemPath[k], Failed("x"));
    if ((flags & kCommitFails) != 0) fs.FailOn(FakeOp::kCommit, itemPath[k], Failed("x"));
    if ((flags & kMakeFails) != 0) fs.FailOn(FakeOp::kMake, folder[k], Failed("x"));
    if ((flags & kEnterFails) != 0) fs.FailOn(FakeOp::kEnter, folder[k], Failed("x"));
  }
  const bool basePresent = fs.HasFolder(kBase);

  EntryTable table;
  fakes::PassThroughDecoder decoder;
  Shown shown;
  const RunReport report = RunConversion(fs, decoder, table, kInput, kOutput, shown);

  const bool listRead = (runFlags & (kListMissing | kListOpenFails)) == 0 &&
                        ((runFlags & kListReadFails) == 0 ||
                         static_cast<std::size_t>(listFailAfter) > SplitLines(list).size());
  const bool baseMade =
      (runFlags & kBaseEnterFails) == 0 && (basePresent || (runFlags & kBaseMakeFails) == 0);
  FUZZ_CHECK(report.started == (listRead && baseMade));
  FUZZ_CHECK(fs.openFiles == 0 && fs.mostOpenFiles <= 2);
  FUZZ_CHECK(shown.texts.empty() == !report.started);
  if (report.started) FUZZ_CHECK(shown.texts.back() == kFinishedText);

  // What the run touched.
  for (const std::string& entry : fs.log) {
    const std::size_t space = entry.find(' ');
    const std::string op = entry.substr(0, space);
    const std::string path = entry.substr(space + 1);
    if (op == "open") {
      bool allowed = path == listPath;
      for (int k = 1; k <= n && !allowed; ++k) allowed = usable[k] && path == bookmarkPath[k];
      FUZZ_CHECK(allowed);
    } else if (op == "make") {
      // The output folder on the way to the base, or a level of an entry's folder.
      bool allowed = path == "D:\\Out" || path == kBase;
      for (int k = 1; k <= n && !allowed; ++k) {
        allowed = usable[k] && Within(folder[k], path) && Within(path, kBase);
      }
      FUZZ_CHECK(allowed);
    } else if (op == "create" || op == "commit") {
      FUZZ_CHECK(report.started);
      bool allowed = false;
      for (int k = 1; k <= n && !allowed; ++k) allowed = usable[k] && path == itemPath[k];
      FUZZ_CHECK(allowed);
    } else {
      FUZZ_CHECK(op == "enter");
    }
  }

  // What the run reported, entry by entry.
  auto reported = [&](int k, bool failure) {
    return std::any_of(report.problems.begin(), report.problems.end(),
                       [&](const Problem& p) { return p.slot == k && p.failure == failure; });
  };
  for (const Problem& problem : report.problems) {
    FUZZ_CHECK(problem.slot >= 0 && problem.slot <= n && !problem.reason.empty());
    if (!problem.failure) FUZZ_CHECK(problem.slot > 0 && links.movedToTop[problem.slot]);
  }
  for (int k = 1; k <= n && report.started; ++k) {
    if (!usable[k]) {
      FUZZ_CHECK(reported(k, true));
      continue;
    }
    FUZZ_CHECK(reported(k, false) == links.movedToTop[k]);
  }
  for (int k = 1; k <= n; ++k) {
    if (!usable[k]) continue;
    const auto old = oldItems.find(itemPath[k]);
    if (report.started && !reported(k, true)) {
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
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
