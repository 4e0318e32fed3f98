// The bookmark export (see bookmark_export.h): the folder list is read, the
// HTML file checked for what it names and created (or standard output
// taken), and each usable entry written as a folder holding its bookmarks,
// in the export's order, straight from its bookmark file.
#include "conversion/bookmark_export.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/routines.h"
#include "conversion/bookmark_file.h"
#include "conversion/bookmark_html.h"
#include "conversion/entry_plan.h"
#include "conversion/problem_text.h"
#include "platform/ascii_case.h"
#include "platform/path.h"

namespace vellport {

namespace {

// Writes the folder of the entry at `step` and the bookmarks of its bookmark
// file, counting them in the report (and the folder among those written
// empty when its bookmark file is missing or does not open). The folder is
// left open, so the entries inside it can follow; the next BeginFolderAt
// closes it. Returns false when a failure was reported for it.
bool ExportEntry(FileSystem& fs, BookmarkHtmlWriter& html, const EntryTable& table,
                 const ExportStep& step, const std::string& in, RunReport& report) {
  const int16_t k = step.slot;
  bool replaced = html.BeginFolderAt(step.depth, table[k].Name);
  const std::string path = BookmarkFilePath(in, table[k]);
  std::unique_ptr<LineReader> bookmarks;
  bool failed = true;
  if (FsResult opened = fs.OpenForRead(path, bookmarks); !opened.ok()) {
    ++report.counts.foldersOnly;
    report.problems.push_back({k, ShownName(table[k]), path,
                               opened.status == FsStatus::kNotFound
                                   ? text::ExportBookmarkMissing(fs.IsDryRun())
                                   : text::ExportBookmarkNotOpened(opened, fs.IsDryRun()),
                               true, opened.kind});
  } else if (ForEachBookmark(*bookmarks, [&](std::string_view title, std::string_view address) {
               replaced = html.Bookmark(title, address) || replaced;
               ++report.counts.bookmarks;
             }) == ReadStatus::kError) {
    // What was read before the failure is written already and stays.
    report.problems.push_back({k, ShownName(table[k]), path,
                               text::ExportBookmarkUnreadable(bookmarks->error(), fs.IsDryRun()),
                               true, bookmarks->error().kind});
  } else {
    failed = false;
  }
  if (replaced) {
    report.problems.push_back(
        {k, ShownName(table[k]), path, text::ExportReplacedText(fs.IsDryRun()), false});
  }
  return !failed;
}

// True when `path` names a stream of a file: on Windows a ":" after the
// drive (an absolute path's root holds the only other one).
bool NamesStream(const std::string& path, char sep) {
  return sep == '\\' && path.find(':', RootLength(path, sep)) != std::string::npos;
}

// True when the existing file whose identity is `identity` is one of
// the files of the WebAuto data, whatever the spelling or link that named it:
// the folder list or the bookmark file of any entry of the list, also of one
// skipped for its name (not read, but the user's all the same; on a system
// that takes "CON.wdt" for a file it is one), as long as the name keeps that
// file in the WebAuto folder (no separator or, on Windows, colon in it:
// nothing outside the folder is asked about). A file of the WebAuto data
// whose own identity cannot be told cannot be read or written by that name
// either, so it is not compared.
bool IsWebAutoData(FileSystem& fs, const EntryTable& table, const EntryPlan& plan,
                   const std::string& in, const std::string& listPath,
                   const FileIdentity& identity) {
  const char sep = fs.Separator();
  auto isTarget = [&](const std::string& path) {
    FileIdentity other;
    return fs.IdentifyFile(path, other).ok() && other == identity;
  };
  if (isTarget(listPath)) return true;
  for (int16_t k = 1; k <= plan.count; ++k) {
    const std::string& name = table[k].Name;
    const bool inFolder = std::none_of(name.begin(), name.end(), [sep](char c) {
      return IsPathSeparator(c, sep) || (sep == '\\' && c == ':');
    });
    if (inFolder && isTarget(BookmarkFilePath(in, table[k]))) return true;
  }
  return false;
}

// True when the regular file `path` begins with the bookmark file's doctype
// line, as an earlier export does; false also when it cannot be read.
bool IsBookmarkHtml(FileSystem& fs, const std::string& path) {
  std::unique_ptr<LineReader> reader;
  if (!fs.OpenForRead(path, reader).ok()) return false;
  std::string_view first;
  return reader->ReadLine(first) == ReadStatus::kLine && first == kBookmarkDoctype;
}

// The last component of `path`.
std::string_view FileNameOf(std::string_view path, char sep) {
  return path.substr(FolderOf(path, sep).size());
}

// The refusal of `htmlPath` (absolute, no stream) for what it names: only a
// regular file is written, a link to one through the file it leads to (set
// as `writePath`); a file that is the WebAuto data by its identity is
// refused, and so, in the WebAuto folder (by the identity of the file's
// folder), are a name taken for the folder list or a bookmark file and any
// file there but an earlier export. A file whose kind, identity or folder
// cannot be told is refused; a missing folder is left to the creation to
// report.
std::optional<Problem> TargetRefusal(FileSystem& fs, const EntryTable& table, const EntryPlan& plan,
                                     const std::string& in, const std::string& listPath,
                                     const std::string& htmlPath, std::string& writePath) {
  auto refused = [&](std::string reason) {
    return std::optional<Problem>(Problem{0, "", htmlPath, std::move(reason)});
  };
  auto notTold = [&](const FsResult& asked) {
    return refused(asked.kind == FsErrorKind::kInvalidName ? text::ExportTargetBadName(asked)
                                                           : text::ExportTargetNotChecked(asked));
  };
  NodeKind kind = NodeKind::kNothing;
  if (FsResult asked = fs.Inspect(htmlPath, false, kind); !asked.ok()) return notTold(asked);
  if (kind == NodeKind::kLink) {
    if (FsResult asked = fs.Inspect(htmlPath, true, kind); !asked.ok()) return notTold(asked);
    if (kind == NodeKind::kNothing) return refused(text::ExportTargetLeadsNowhere());
  }
  if (kind == NodeKind::kFolder || kind == NodeKind::kSpecial) {
    return refused(text::ExportTargetNotAFile(kind));
  }
  writePath = htmlPath;
  if (kind == NodeKind::kFile) {
    if (FsResult asked = fs.ResolvePath(htmlPath, writePath); !asked.ok()) return notTold(asked);
    FileIdentity identity;
    if (FsResult asked = fs.IdentifyFile(writePath, identity); !asked.ok()) return notTold(asked);
    if (IsWebAutoData(fs, table, plan, in, listPath, identity)) {
      return refused(text::ExportTargetIsWebAutoData());
    }
  }
  FileIdentity folder;
  const FsResult asked = fs.IdentifyFolderOf(writePath, folder);
  if (asked.status == FsStatus::kNotFound) return std::nullopt;
  if (!asked.ok()) return notTold(asked);
  FileIdentity webauto;
  if (FsResult told = fs.IdentifyFile(in, webauto); !told.ok()) return notTold(told);
  if (!(folder == webauto)) return std::nullopt;
  if (NameIsWebAutoData(FileNameOf(writePath, fs.Separator()), fs.Separator())) {
    return refused(text::ExportTargetNamedAsWebAutoData());
  }
  if (kind == NodeKind::kFile && !IsBookmarkHtml(fs, writePath)) {
    return refused(text::ExportTargetInWebAutoFolder());
  }
  return std::nullopt;
}

// What an export has read and decided before it writes anything.
struct ExportStart {
  std::string in;  // the WebAuto folder, ending with a separator
  std::string listPath;
  std::string writePath;  // the file written: `htmlPath`, or the file a link to it leads to
  int notRead = 0;        // entries after the hundredth
  EntryPlan plan;
  std::vector<Problem> planProblems;  // PlanEntries's, reported once the export starts
};

enum class StartOutcome {
  kReady,
  kNotRead,        // the folder field was refused, or the list could not be read
  kTargetRefused,  // `htmlPath` was refused for what it names
};

// Reads the folder list and plans the export of it into `htmlPath`; a
// refusal or failure is added to `report`, in the front end's `terms`.
StartOutcome StartExport(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                         const std::string& inputFolder, const std::string& htmlPath,
                         const FrontEndTerms& terms, ExportStart& start, RunReport& report) {
  const char sep = fs.Separator();
  start.in = inputFolder;
  if (!PrepareFolderField(start.in, sep, FolderField::kWebAuto, terms, report)) {
    return StartOutcome::kNotRead;
  }
  const bool toStandardOutput = htmlPath == kStandardOutputName;
  if (!toStandardOutput && RootLength(htmlPath, sep) == 0) {
    report.problems.push_back({0, "", htmlPath, text::ExportPathNotAbsolute()});
    return StartOutcome::kTargetRefused;
  }
  if (!toStandardOutput && NamesStream(htmlPath, sep)) {
    report.problems.push_back({0, "", htmlPath, text::ExportTargetIsStream()});
    return StartOutcome::kTargetRefused;
  }
  start.listPath = start.in + "webauto.wfd";
  const FolderListRead list = ReadListReporting(fs, table, start.listPath, decoder, terms, report);
  if (!list.error.ok()) return StartOutcome::kNotRead;
  start.notRead = list.notRead;
  start.plan = PlanEntries(table, list, start.listPath, terms, start.planProblems);
  if (toStandardOutput) return StartOutcome::kReady;
  if (std::optional<Problem> refused = TargetRefusal(fs, table, start.plan, start.in,
                                                     start.listPath, htmlPath, start.writePath)) {
    report.problems.push_back(std::move(*refused));
    return StartOutcome::kTargetRefused;
  }
  return StartOutcome::kReady;
}

// Creates the writer of the export's file `writePath` (the file `htmlPath`
// names), or of standard output for kStandardOutputName; false when that
// failed, the failure added to `report`.
bool CreateExportFile(FileSystem& fs, const std::string& htmlPath, const std::string& writePath,
                      std::unique_ptr<LineWriter>& out, RunReport& report) {
  if (htmlPath == kStandardOutputName) {
    if (FsResult created = fs.CreateForStandardOutput(out); !created.ok()) {
      report.problems.push_back({0, "", "", text::ExportStandardOutputNotWritten(created)});
      return false;
    }
  } else if (FsResult created = fs.CreateForWrite(writePath, out); !created.ok()) {
    report.problems.push_back({0, "", htmlPath, text::ExportNotCreated(created)});
    return false;
  }
  return true;
}

// Writes the document into `out`: the usable entries of `start` in the
// export's order, each shown as its turn comes and counted in `report`.
void WriteExport(FileSystem& fs, NameDecoder& decoder, const EntryTable& table,
                 const ExportStart& start, LineWriter& out, ProgressSink& progress,
                 RunReport& report) {
  const EntryPlan& plan = start.plan;
  const ExportOrder order = BookmarkExportOrder(plan.links, plan.count, plan.usable);
  RunCounts& counts = report.counts;
  counts.notRead = start.notRead;
  counts.skipped = plan.skipped;
  counts.folders = order.count;
  BookmarkHtmlWriter html(out, decoder);
  html.OpenDocument();
  for (int16_t i = 0; i < order.count; ++i) {
    const ExportStep& step = order.steps[i];
    progress.Show(table[step.slot].Name);
    try {
      if (!ExportEntry(fs, html, table, step, start.in, report)) ++counts.failed;
    } catch (const std::bad_alloc&) {
      // The reader is gone; the lines written so far are whole, and the
      // folder is closed by the next entry's BeginFolderAt as usual.
      ++counts.failed;
      report.problems.push_back(
          {step.slot, ShownName(table[step.slot]), "", text::ExportOutOfMemory()});
    }
  }
  html.CloseDocument();
}

}  // namespace

ExportOrder BookmarkExportOrder(const ParentLinks& links, int16_t n,
                                const std::array<bool, kMaxEntries + 1>& usable) {
  // Slot 0 stands for the top level. Children are chained in list order by
  // walking the slots backwards and putting each in front of its siblings.
  std::array<int16_t, kMaxEntries + 1> firstChild{};
  std::array<int16_t, kMaxEntries + 1> nextSibling{};
  std::array<int16_t, kMaxEntries + 1> up{};
  if (n > kMaxEntries) n = kMaxEntries;
  for (int16_t k = n; k >= 1; --k) {
    if (!usable[k]) continue;
    const int16_t p = links.parent[k];
    up[k] = p >= 1 && p <= n && usable[p] ? p : 0;
    nextSibling[k] = firstChild[up[k]];
    firstChild[up[k]] = k;
  }
  // Each slot is in exactly one chain, so the walk from the top level visits
  // every reachable slot once and ends.
  ExportOrder order;
  int16_t k = firstChild[0];
  int16_t depth = 1;
  while (k != 0) {
    order.steps[order.count++] = {k, depth};
    if (firstChild[k] != 0) {
      k = firstChild[k];
      ++depth;
      continue;
    }
    while (k != 0 && nextSibling[k] == 0) {
      k = up[k];
      --depth;
    }
    if (k != 0) k = nextSibling[k];
  }
  return order;
}

bool NameIsWebAutoData(std::string_view name, char sep) {
  if (sep != '\\') return name == "webauto.wfd" || name.ends_with(".wdt");
  // As Windows takes a name: trailing dots and blanks dropped, ASCII letters
  // in either case (the only letters these names have).
  const std::string taken = AsciiUpper(name.substr(0, name.find_last_not_of(". ") + 1));
  return taken == "WEBAUTO.WFD" || taken.ends_with(".WDT");
}

std::optional<Problem> ExportTargetRefusal(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                                           const std::string& inputFolder,
                                           const std::string& htmlPath) {
  ExportStart start;
  RunReport report;
  // Only the refusal of the file is returned, and its words are the same
  // for every front end: the other problems, in no one's terms, are dropped.
  if (StartExport(fs, decoder, table, inputFolder, htmlPath, FrontEndTerms{}, start, report) !=
      StartOutcome::kTargetRefused) {
    return std::nullopt;
  }
  return report.problems.back();
}

RunReport ExportBookmarks(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                          const std::string& inputFolder, const std::string& htmlPath,
                          const FrontEndTerms& terms, ProgressSink& progress) {
  RunReport report;
  fs.BeginRun();
  ExportStart start;
  if (StartExport(fs, decoder, table, inputFolder, htmlPath, terms, start, report) !=
      StartOutcome::kReady) {
    return report;
  }
  const bool toStandardOutput = htmlPath == kStandardOutputName;
  std::unique_ptr<LineWriter> out;
  if (!CreateExportFile(fs, htmlPath, start.writePath, out, report)) return report;
  report.started = true;

  report.problems.insert(report.problems.end(), start.planProblems.begin(),
                         start.planProblems.end());
  // Two problems per entry at most from here on (a failure and a notice):
  // reserved now, so reporting a lack of memory needs no larger list.
  report.problems.reserve(report.problems.size() + 2 * static_cast<std::size_t>(start.plan.count));
  WriteExport(fs, decoder, table, start, *out, progress, report);
  if (FsResult committed = out->Commit(); !committed.ok()) {
    report.problems.push_back(
        toStandardOutput ? Problem{0, "", "", text::ExportStandardOutputNotWritten(committed)}
                         : Problem{0, "", htmlPath, text::ExportNotWritten(committed)});
  } else {
    report.exportedFile = htmlPath;
  }
  CountNotices(report);
  progress.Show(text::kFinishedText);
  return report;
}

}  // namespace vellport
