// The conversion run (see conversion_run.h): the folder list is read, the base
// folder made, each entry's bookmark file turned into its "Item.dat", and the
// tree looked through for folders an earlier run left.
#include "conversion/conversion_run.h"

#include <array>
#include <cstdint>
#include <new>
#include <string>

#include "common/routines.h"
#include "conversion/bookmark_file.h"
#include "conversion/entry_plan.h"
#include "conversion/leftover_folders.h"
#include "conversion/problem_text.h"

namespace vellport {

namespace {

// Copies the bookmarks of one bookmark file into its item file, each line
// copied straight into the writer's buffer, and counts them in `count`.
ReadStatus ConvertBookmarks(LineReader& bookmarks, LineWriter& items, std::uint64_t& count) {
  // Counted in a local of its own, which no call can reach, so the count
  // stays in a register.
  std::uint64_t written = 0;
  const ReadStatus status = ForEachBookmark(
      bookmarks, [&items, &written](std::string_view title, std::string_view address) {
        items.WriteFields(title, '\t', address);
        ++written;
      });
  count = written;
  return status;
}

// How the conversion of one entry ended.
enum class EntryOutcome {
  kFolderNotMade,  // reported; the entries inside it are not converted either
  kFailed,         // reported; its folder is there
  kConverted,      // its Item.dat is written
};

// What the folder `folder` of an entry whose Item.dat was not written holds
// of it: only the folder when this run made it (`made`), else the Item.dat
// that is there, if one is. Asked only after a failure.
ItemLeft LeftInFolder(FileSystem& fs, const std::string& itemPath, bool made) {
  if (made) return ItemLeft::kFolderOnly;
  NodeKind kind = NodeKind::kNothing;
  if (fs.Inspect(itemPath, /*followLinks=*/true, kind).ok() && kind == NodeKind::kFile) {
    return ItemLeft::kOldKept;
  }
  return ItemLeft::kNone;
}

// Converts entry k into `folder`, making the levels of it that are missing
// (those of a parent that comes later in the list, too); `madeParent` is the
// folder holding it when this run has made that already (else empty);
// `levelsMade` is set to how many of the deepest levels of `folder` this run
// created itself (MakeFolderPath), and `madeBefore` tells whether the run
// had made `folder` already (on the way to an entry inside it). A converted
// entry's bookmarks are added to the report's count; a failed one's problem
// ends with what its folder holds (`left`).
EntryOutcome ConvertEntry(FileSystem& fs, const EntryTable& table, int16_t k, const std::string& in,
                          const std::string& folder, std::string_view madeParent, bool madeBefore,
                          std::size_t& levelsMade, ItemLeft& left, RunReport& report) {
  const char sep = fs.Separator();
  const std::string shown = ShownName(table[k]);
  const std::string bookmarkPath = BookmarkFilePath(in, table[k]);
  std::unique_ptr<LineReader> bookmarks;
  const FsResult opened = fs.OpenForRead(bookmarkPath, bookmarks);

  std::string level;
  if (FsResult made = MakeFolderPathBelow(fs, folder, madeParent, &level, &levelsMade);
      !made.ok()) {
    Problem problem = FolderNotMadeProblem(fs, level, made);
    problem.slot = k;
    problem.entry = shown;
    report.problems.push_back(std::move(problem));
    return EntryOutcome::kFolderNotMade;
  }
  const std::string itemPath = folder + sep + "Item.dat";
  const bool made = madeBefore || levelsMade > 0;
  if (!opened.ok()) {
    left = LeftInFolder(fs, itemPath, made);
    report.problems.push_back(
        BookmarkFileProblem(table, k, bookmarkPath, opened, false, left, fs.IsDryRun()));
    return EntryOutcome::kFailed;
  }

  std::unique_ptr<LineWriter> items;
  if (FsResult created = fs.CreateForWrite(itemPath, items); !created.ok()) {
    left = LeftInFolder(fs, itemPath, made);
    report.problems.push_back({k, shown, itemPath,
                               text::ItemNotCreated(created, left, fs.IsDryRun()), true,
                               created.kind});
    return EntryOutcome::kFailed;
  }
  std::uint64_t written = 0;
  if (ConvertBookmarks(*bookmarks, *items, written) == ReadStatus::kError) {
    left = LeftInFolder(fs, itemPath, made);
    report.problems.push_back(
        BookmarkFileProblem(table, k, bookmarkPath, bookmarks->error(), true, left, fs.IsDryRun()));
    return EntryOutcome::kFailed;
  }
  bookmarks.reset();
  if (FsResult committed = items->Commit(); !committed.ok()) {
    left = LeftInFolder(fs, itemPath, made);
    report.problems.push_back({k, shown, itemPath,
                               text::ItemNotWritten(committed, left, fs.IsDryRun()), true,
                               committed.kind});
    return EntryOutcome::kFailed;
  }
  report.counts.bookmarks += written;
  return EntryOutcome::kConverted;
}

// What a run has read, made and decided before its entries.
struct RunStart {
  std::string in;                  // the WebAuto folder, ending with a separator
  std::string base;                // the base folder: the output folder and "webauto"
  std::size_t baseLevelsMade = 0;  // its deepest levels this run created (MakeFolderPath)
  int notRead = 0;                 // entries after the hundredth
  EntryPlan plan;
};

// Prepares both folder fields, reads the folder list, makes the base folder
// and plans the entries, adding the plan's problems to `report`; false when
// the run stops before that, its failure added to `report`.
bool StartRun(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
              const std::string& inputFolder, const std::string& outputFolder,
              const FrontEndTerms& terms, RunStart& start, RunReport& report) {
  const char sep = fs.Separator();
  start.in = inputFolder;
  std::string out = outputFolder;
  if (!PrepareFolderField(start.in, sep, FolderField::kWebAuto, terms, report) ||
      !PrepareFolderField(out, sep, FolderField::kOutput, terms, report)) {
    return false;
  }
  const std::string listPath = start.in + "webauto.wfd";
  const FolderListRead list = ReadListReporting(fs, table, listPath, decoder, terms, report);
  if (!list.error.ok()) return false;

  start.base = out + "webauto";
  std::string level;
  if (FsResult made = MakeFolderPath(fs, start.base, &level, &start.baseLevelsMade); !made.ok()) {
    report.problems.push_back(FolderNotMadeProblem(fs, level, made));
    return false;
  }
  start.notRead = list.notRead;
  start.plan = PlanEntries(table, list, listPath, terms, report.problems);
  return true;
}

// What the run knows of its entries' folders as it goes.
struct EntryFolders {
  std::array<bool, kMaxEntries + 1> failed{};  // not made, so nothing inside it is converted
  // The folder of each entry this run has made or used, empty for the
  // others; and whether the run created it (it then holds nothing older),
  // also on the way to an entry whose parent comes later in the list.
  std::array<std::string, kMaxEntries + 1> made;
  std::array<bool, kMaxEntries + 1> created{};
};

// Reports entry k as failed for running out of memory while it was
// converted into `folder` (empty when not known yet).
void ReportOutOfMemory(FileSystem& fs, const EntryTable& table, int16_t k,
                       const std::string& folder, bool made, RunReport& report) {
  // The reader and the uncommitted writer are gone, so the old Item.dat
  // is as it was; the next entry may well fit.
  ++report.counts.failed;
  ItemLeft left = ItemLeft::kNone;
  try {
    if (!folder.empty()) left = LeftInFolder(fs, folder + fs.Separator() + "Item.dat", made);
  } catch (const std::bad_alloc&) {
    // Not known: the words that hold either way.
  }
  if (left == ItemLeft::kFolderOnly) ++report.counts.foldersOnly;
  report.problems.push_back({k, ShownName(table[k]), "", text::OutOfMemory(left, fs.IsDryRun())});
}

// Converts the usable entry k where the plan places it below the base
// folder, counts it and reports its problem; true when its Item.dat was
// committed. An entry inside a folder that was not made is not converted.
bool RunEntry(FileSystem& fs, const EntryTable& table, int16_t k, const RunStart& start,
              EntryFolders& folders, RunReport& report) {
  const EntryPlan& plan = start.plan;
  RunCounts& counts = report.counts;
  bool underFailed = false;
  for (int16_t j = plan.links.parent[k]; j > 0 && !underFailed; j = plan.links.parent[j]) {
    underFailed = folders.failed[j];
  }
  if (underFailed) {
    folders.failed[k] = true;
    ++counts.failed;
    report.problems.push_back({k, ShownName(table[k]), "", text::ParentFolderFailed()});
    return false;
  }
  std::string folder;
  std::size_t levelsMade = 0;
  try {
    folder = start.base + EntryFolderPath(table, plan.links, k, fs.Separator());
    // The folder that holds this entry's: the base, or the parent entry's
    // when that has been made in this run already.
    const int16_t p = plan.links.parent[k];
    const std::string& madeParent = p < 1 ? start.base : folders.made[p];
    ItemLeft left = ItemLeft::kNone;
    const EntryOutcome outcome = ConvertEntry(fs, table, k, start.in, folder, madeParent,
                                              folders.created[k], levelsMade, left, report);
    if (outcome == EntryOutcome::kFailed && left == ItemLeft::kFolderOnly) ++counts.foldersOnly;
    // Each level below the base is the folder of one entry: this one's,
    // then its parent's and so on up.
    for (int16_t j = k; j > 0 && levelsMade > 0; j = plan.links.parent[j], --levelsMade) {
      folders.created[j] = true;
    }
    folders.failed[k] = outcome == EntryOutcome::kFolderNotMade;
    if (!folders.failed[k]) folders.made[k] = folder;
    const bool committed = outcome == EntryOutcome::kConverted;
    ++(committed ? counts.folders : counts.failed);
    return committed;
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(fs, table, k, folder, folders.created[k] || levelsMade > 0, report);
    return false;
  }
}

// Reports the folders an earlier run left in the levels of the tree that
// were there before this run; a fresh base folder has none anywhere below it.
void ReportLeftovers(FileSystem& fs, const EntryTable& table, const RunStart& start,
                     const EntryFolders& folders, const FrontEndTerms& terms, RunReport& report) {
  const EntryPlan& plan = start.plan;
  std::array<bool, kMaxEntries + 1> existing{};
  for (int16_t k = 1; k <= plan.count; ++k) {
    existing[k] = !folders.made[k].empty() && !folders.created[k];
  }
  try {
    if (start.baseLevelsMade == 0)
      ReportLeftoverFolders(fs, table, plan, start.base, existing, terms, report.problems);
  } catch (const std::bad_alloc&) {
    // Only the notice is lost; the tree is as the entries left it.
  }
}

}  // namespace

RunReport RunConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                        const std::string& inputFolder, const std::string& outputFolder,
                        const FrontEndTerms& terms, ProgressSink& progress,
                        EntryListener* listener) {
  RunReport report;
  fs.BeginRun();
  RunStart start;
  if (!StartRun(fs, decoder, table, inputFolder, outputFolder, terms, start, report)) {
    return report;
  }
  report.started = true;

  const EntryPlan& plan = start.plan;
  report.counts.notRead = start.notRead;
  report.counts.skipped = plan.skipped;
  // One problem per entry at most from here on, and one more of a listener:
  // reserved now, so reporting a lack of memory needs no larger list.
  report.problems.reserve(report.problems.size() +
                          static_cast<std::size_t>(plan.count) * (listener != nullptr ? 2 : 1));
  EntryFolders folders;
  for (int16_t k = 1; k <= plan.count; ++k) {
    if (!plan.usable[k]) continue;
    progress.Show(table[k].Name);
    const bool committed = RunEntry(fs, table, k, start, folders, report);
    if (listener != nullptr) listener->EntryDone(k, committed, report.problems);
  }
  ReportLeftovers(fs, table, start, folders, terms, report);
  CountNotices(report);
  progress.Show(text::kFinishedText);
  return report;
}

}  // namespace vellport
