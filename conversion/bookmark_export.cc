// The bookmark export (see bookmark_export.h): the folder list is read, the
// HTML file created, and each usable entry written as a folder holding its
// bookmarks, in the export's order, straight from its bookmark file.
#include "conversion/bookmark_export.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "common/routines.h"
#include "conversion/bookmark_html.h"
#include "conversion/entry_plan.h"
#include "conversion/problem_text.h"

namespace vellport {

namespace {

// Writes the folder of the entry at `step` and the bookmarks of its bookmark
// file, counting them in the report. The folder is left open, so the entries
// inside it can follow; the next BeginFolderAt closes it. Returns false when
// a failure was reported for it.
bool ExportEntry(FileSystem& fs, BookmarkHtmlWriter& html, const EntryTable& table,
                 const ExportStep& step, const std::string& in, RunReport& report) {
  const int16_t k = step.slot;
  bool replaced = html.BeginFolderAt(step.depth, table[k].Name);
  const std::string path = BookmarkFilePath(in, table[k]);
  std::unique_ptr<LineReader> bookmarks;
  bool failed = true;
  if (FsResult opened = fs.OpenForRead(path, bookmarks); !opened.ok()) {
    report.problems.push_back({k, ShownName(table[k]), path,
                               opened.status == FsStatus::kNotFound
                                   ? text::ExportBookmarkMissing()
                                   : text::ExportBookmarkNotOpened(opened)});
  } else if (ForEachBookmark(*bookmarks, [&](std::string_view title, std::string_view address) {
               replaced = html.Bookmark(title, address) || replaced;
               ++report.counts.bookmarks;
             }) == ReadStatus::kError) {
    // What was read before the failure is written already and stays.
    report.problems.push_back(
        {k, ShownName(table[k]), path, text::ExportBookmarkUnreadable(bookmarks->error())});
  } else {
    failed = false;
  }
  if (replaced) {
    report.problems.push_back({k, ShownName(table[k]), path, text::ExportReplacedText(), false});
  }
  return !failed;
}

// True when `path` names a stream of a file: on Windows a ":" after the
// drive (an absolute path's root holds the only other one).
bool NamesStream(const std::string& path, char sep) {
  return sep == '\\' && path.find(':', RootLength(path, sep)) != std::string::npos;
}

// The refusal of the existing file `htmlPath` when it is one of the files of
// the WebAuto data, whatever the spelling or link that names it: the folder
// list or the bookmark file of any entry of the list, also of one skipped for
// its name (not read, but the user's all the same; on a system that takes
// "CON.wdt" for a file it is one), as long as the name keeps that file in the
// WebAuto folder (no separator or, on Windows, colon in it: nothing outside
// the folder is asked about). A file that does not exist yet is none of
// them; one whose identity cannot be told is refused. A file of the WebAuto
// data whose own identity cannot be told cannot be read or written by that
// name either, so it is not compared.
std::optional<Problem> TargetRefusal(FileSystem& fs, const EntryTable& table, const EntryPlan& plan,
                                     const std::string& in, const std::string& listPath,
                                     const std::string& htmlPath) {
  const char sep = fs.Separator();
  FileIdentity target;
  const FsResult asked = fs.IdentifyFile(htmlPath, target);
  if (asked.status == FsStatus::kNotFound) return std::nullopt;
  if (!asked.ok()) return Problem{0, "", htmlPath, text::ExportTargetNotChecked(asked)};
  auto isTarget = [&](const std::string& path) {
    FileIdentity identity;
    return fs.IdentifyFile(path, identity).ok() && identity == target;
  };
  bool data = isTarget(listPath);
  for (int16_t k = 1; k <= plan.count && !data; ++k) {
    const bool inFolder =
        table[k].Name.find_first_of(sep == '\\' ? "\\/:" : "/") == std::string::npos;
    data = inFolder && isTarget(BookmarkFilePath(in, table[k]));
  }
  if (!data) return std::nullopt;
  return Problem{0, "", htmlPath, text::ExportTargetIsWebAutoData()};
}

// What an export has read and decided before it writes anything.
struct ExportStart {
  std::string in;  // the WebAuto folder, ending with a separator
  std::string listPath;
  int notRead = 0;  // entries after the hundredth
  EntryPlan plan;
  std::vector<Problem> planProblems;  // PlanEntries's, reported once the export starts
};

enum class StartOutcome {
  kReady,
  kNotRead,        // the folder field was refused, or the list could not be read
  kTargetRefused,  // `htmlPath` was refused for what it names
};

// Reads the folder list and plans the export of it into `htmlPath`; a
// refusal or failure is added to `report`.
StartOutcome StartExport(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                         const std::string& inputFolder, const std::string& htmlPath,
                         ExportStart& start, RunReport& report) {
  const char sep = fs.Separator();
  start.in = inputFolder;
  if (!PrepareFolderField(start.in, sep, FolderField::kWebAuto, report)) {
    return StartOutcome::kNotRead;
  }
  if (RootLength(htmlPath, sep) == 0) {
    report.problems.push_back({0, "", htmlPath, text::ExportPathNotAbsolute()});
    return StartOutcome::kTargetRefused;
  }
  if (NamesStream(htmlPath, sep)) {
    report.problems.push_back({0, "", htmlPath, text::ExportTargetIsStream()});
    return StartOutcome::kTargetRefused;
  }
  start.listPath = start.in + "webauto.wfd";
  const FolderListRead list = ReadListReporting(fs, table, start.listPath, decoder, report);
  if (!list.error.ok()) return StartOutcome::kNotRead;
  start.notRead = list.notRead;
  start.plan = PlanEntries(table, list, start.listPath, start.planProblems);
  if (std::optional<Problem> refused =
          TargetRefusal(fs, table, start.plan, start.in, start.listPath, htmlPath)) {
    report.problems.push_back(std::move(*refused));
    return StartOutcome::kTargetRefused;
  }
  return StartOutcome::kReady;
}

}  // namespace

std::optional<Problem> ExportTargetRefusal(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                                           const std::string& inputFolder,
                                           const std::string& htmlPath) {
  ExportStart start;
  RunReport report;
  if (StartExport(fs, decoder, table, inputFolder, htmlPath, start, report) !=
      StartOutcome::kTargetRefused) {
    return std::nullopt;
  }
  return report.problems.back();
}

RunReport ExportBookmarks(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                          const std::string& inputFolder, const std::string& htmlPath,
                          ProgressSink& progress) {
  RunReport report;
  fs.BeginRun();
  ExportStart start;
  if (StartExport(fs, decoder, table, inputFolder, htmlPath, start, report) !=
      StartOutcome::kReady) {
    return report;
  }
  const std::string& in = start.in;

  std::unique_ptr<LineWriter> out;
  if (FsResult created = fs.CreateForWrite(htmlPath, out); !created.ok()) {
    report.problems.push_back({0, "", htmlPath, text::ExportNotCreated(created)});
    return report;
  }
  report.started = true;

  const EntryPlan& plan = start.plan;
  report.problems.insert(report.problems.end(), start.planProblems.begin(),
                         start.planProblems.end());
  // Two problems per entry at most from here on (a failure and a notice):
  // reserved now, so reporting a lack of memory needs no larger list.
  report.problems.reserve(report.problems.size() + 2 * static_cast<std::size_t>(plan.count));
  const ExportOrder order = BookmarkExportOrder(plan.links, plan.count, plan.usable);
  RunCounts& counts = report.counts;
  counts.notRead = start.notRead;
  counts.skipped = plan.skipped;
  counts.folders = order.count;
  BookmarkHtmlWriter html(*out, decoder);
  html.OpenDocument();
  for (int16_t i = 0; i < order.count; ++i) {
    const ExportStep& step = order.steps[i];
    progress.Show(table[step.slot].Name);
    try {
      if (!ExportEntry(fs, html, table, step, in, report)) ++counts.failed;
    } catch (const std::bad_alloc&) {
      // The reader is gone; the lines written so far are whole, and the
      // folder is closed by the next entry's BeginFolderAt as usual.
      ++counts.failed;
      report.problems.push_back(
          {step.slot, ShownName(table[step.slot]), "", text::ExportOutOfMemory()});
    }
  }
  html.CloseDocument();
  if (FsResult committed = out->Commit(); !committed.ok()) {
    report.problems.push_back({0, "", htmlPath, text::ExportNotWritten(committed)});
  } else {
    report.exportedFile = htmlPath;
  }
  CountNotices(report);
  progress.Show(text::kFinishedText);
  return report;
}

}  // namespace vellport
