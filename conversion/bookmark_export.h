// The bookmark export: the WebAuto folder's tree and bookmarks written as one
// bookmark HTML file that browsers import, read by the same rules as a run,
// and the order in which its folders appear.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/folder_list.h"
#include "conversion/front_end_terms.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// One folder of the export in the order it is written: the entry's slot and
/// its depth below the top folder (1 for a top-level entry).
struct ExportStep {
  int16_t slot = 0;
  int16_t depth = 0;
};

/// The usable entries of slots 1..n in the order the export writes them: each
/// entry, then its children in list order, and so on (pre-order), without
/// recursion. `links` come from ResolveParents with the same `usable`; an
/// entry whose parent chain does not reach the top level (only possible with
/// links ResolveParents never returns) is left out.
struct ExportOrder {
  std::array<ExportStep, kMaxEntries> steps{};
  int16_t count = 0;
};

ExportOrder BookmarkExportOrder(const ParentLinks& links, int16_t n,
                                const std::array<bool, kMaxEntries + 1>& usable);

/// Writes the WebAuto folder `inputFolder` as the bookmark HTML file
/// `htmlPath` (BookmarkHtmlWriter): one top folder holding a folder per
/// usable entry, named as decoded, with first its bookmarks in file order and
/// then its child entries in list order (BookmarkExportOrder).
///
/// The folder list and the bookmark files are read as a run reads them: the
/// folder field is refused when empty or not absolute, a missing or
/// unreadable list stops the export before anything is written, entries are
/// skipped for their names and placed at the top level for broken or cyclic
/// parents with the run's problems, and only the first 100 entries count.
/// Only the list, the usable entries' bookmark files and the first line of
/// an existing export file in the WebAuto folder are read; the progress
/// shows each entry's name as its turn comes, in the export's order, then
/// text::kFinishedText.
///
/// `htmlPath` must be absolute (the caller resolves a relative one) or
/// kStandardOutputName; an empty or relative path, and on Windows one that
/// names a stream of a file (a ":" after the drive), are refused before
/// anything is read. Once the list has been read, the file must be a regular
/// file or a new name (FileSystem::Inspect): a folder, a FIFO, socket or
/// device (on Windows a device name such as NUL) and a link that leads
/// nowhere are refused; a link to a file is followed, and the file it leads
/// to is replaced, the link kept. Refused too are a file that is the folder
/// list or the bookmark file of any entry of the list by its identity
/// (another spelling, a link), and, in the WebAuto folder (the file's folder
/// by its identity, whatever spells it), a name that the system takes for
/// the folder list or a bookmark file (NameIsWebAutoData) and any existing
/// file but a bookmark HTML file (an earlier export); so is a file whose
/// kind, identity or folder cannot be told. The file is written through one
/// FileSystem::CreateForWrite and committed at the end, so nothing else is
/// written, and when creating or committing fails the previous file is as
/// it was (both reported as failures; a refusal and a failed create leave
/// the export not started). kStandardOutputName writes the document to
/// FileSystem::CreateForStandardOutput instead, unchecked; a failure to write
/// it is the export's failure. FileSystem::BeginRun is called first.
///
/// Per entry, problems are: a bookmark file that is missing or cannot be
/// opened leaves the folder empty (failure); a read error part-way keeps the
/// bookmarks read before it in the folder, which is then closed (failure);
/// running out of memory does the same and the export goes on with the next
/// entry (failure); a title or address that needed U+FFFD gives one notice
/// for the entry (failure = false). Memory stays flat however large the
/// bookmark files are: only the reader's current block, the bookmark being
/// read and the line being written are held. The report's counts are those
/// of this export, and `exportedFile` is `htmlPath` once it is committed.
/// Its texts that name a folder field or give advice are in the front end's
/// `terms`.
RunReport ExportBookmarks(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                          const std::string& inputFolder, const std::string& htmlPath,
                          const FrontEndTerms& terms, ProgressSink& progress);

/// The problem with which ExportBookmarks would refuse `htmlPath` itself
/// (not absolute, a stream, no regular file, the WebAuto data or in its
/// folder, or not told apart from them), for a caller that must not do
/// anything else either (a run before the export) when the export would be
/// refused. Reads the folder list into `table` as the export does and writes
/// nothing; nothing is returned when the file is fine, or when the folder
/// field is refused or the list cannot be read, which the export reports
/// itself.
std::optional<Problem> ExportTargetRefusal(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                                           const std::string& inputFolder,
                                           const std::string& htmlPath);

/// True when the system takes the file name `name` for "webauto.wfd" or "*.wdt" (".wdt"
/// too): on Windows ('\\') in any case and less trailing dots and blanks, else byte for byte.
bool NameIsWebAutoData(std::string_view name, char sep);

}  // namespace vellport
