// The bookmark export (see bookmark_export.h): the folder list is read, the
// HTML file created, and each usable entry written as a folder holding its
// bookmarks, in the export's order, straight from its bookmark file.
#include "conversion/bookmark_export.h"

#include <memory>
#include <new>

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
  const std::string path = in + table[k].Name + ".wdt";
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

}  // namespace

RunReport ExportBookmarks(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                          const std::string& inputFolder, const std::string& htmlPath,
                          ProgressSink& progress) {
  RunReport report;
  const char sep = fs.Separator();
  std::string in = inputFolder;
  if (!PrepareFolderField(in, sep, FolderField::kWebAuto, report)) return report;
  if (RootLength(htmlPath, sep) == 0) {
    report.problems.push_back({0, "", htmlPath, text::ExportPathNotAbsolute()});
    return report;
  }

  const std::string listPath = in + "webauto.wfd";
  const FolderListRead list = ReadListReporting(fs, table, listPath, decoder, report);
  if (!list.error.ok()) return report;

  std::unique_ptr<LineWriter> out;
  if (FsResult created = fs.CreateForWrite(htmlPath, out); !created.ok()) {
    report.problems.push_back({0, "", htmlPath, text::ExportNotCreated(created)});
    return report;
  }
  report.started = true;

  const EntryPlan plan = PlanEntries(table, list, listPath, report.problems);
  // Two problems per entry at most from here on (a failure and a notice):
  // reserved now, so reporting a lack of memory needs no larger list.
  report.problems.reserve(report.problems.size() + 2 * static_cast<std::size_t>(plan.count));
  const ExportOrder order = BookmarkExportOrder(plan.links, plan.count, plan.usable);
  RunCounts& counts = report.counts;
  counts.notRead = list.notRead;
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
