// Every text the run, the bookmark export and the verification give the user, in one place; the
// front ends' own words are in cli/cli_text.h and frontend/window_text.h, and the texts that name
// a folder field or say what to do take the front end's terms (FrontEndTerms).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/folder_list.h"
#include "conversion/front_end_terms.h"
#include "conversion/run_report.h"
#include "conversion/verification.h"
#include "platform/file_system.h"

namespace vellport {

/// The two folder fields of a run.
enum class FolderField {
  kWebAuto,  // the WebAuto folder, read from
  kOutput,   // the output folder, written into
};

/// What the folder of an entry whose Item.dat this run did not write holds
/// of it, as the entry's failure tells.
enum class ItemLeft {
  kOldKept,     // the Item.dat it held before, unchanged
  kFolderOnly,  // nothing: the run made the folder itself
  kNone,        // no Item.dat from this run (none was known to be there before)
};

/// Why an entry whose parent value was not -1 was placed at the top level.
enum class ParentLinkFault {
  kOutsideList,         // the value names no slot of the list
  kParentNotConverted,  // it names an entry skipped for its name
  kCycle,               // the links lead back to the entry itself
  kNoParentLine,        // the entry has no "oya=" line at all
};

namespace text {

/// The progress's last text, shown when a run or an export has finished.
extern const char kFinishedText[];

/// What ends a text quoted in a problem when it was cut short (the parent
/// value of FolderEntry::ParentText).
extern const char kCutMark[];

/// One line of text for a problem, as both front ends show it: the entry's
/// heading (EntryHeading) unless it is the run's, the file or folder and
/// ": " when there is one, then the reason.
std::string FormatProblem(const Problem& problem);

/// The head of a problem of one entry: which entry it is, by its position in
/// the folder list and its name (made safe to show).
std::string EntryHeading(int slot, std::string_view shownName);

/// The skip reason of an entry name; empty for NameFault::kNone.
std::string SkipReason(NameFault fault);

/// The notice for an entry placed at the top level. `parentAsWritten` is the
/// text after "oya=" as the list wrote it, made safe to show (not shown for
/// kNoParentLine).
std::string MovedToTop(std::string_view parentAsWritten, ParentLinkFault why);

/// A folder field left empty / not an absolute path, named in the front
/// end's terms.
std::string FolderNotGiven(FolderField field, const FrontEndTerms& terms);
std::string FolderNotAbsolute(FolderField field, const FrontEndTerms& terms);

/// The folder list was not found (the front end's WebAuto folder to be
/// checked) / could not be read (opened or read).
std::string ListMissing(const FrontEndTerms& terms);
std::string ListUnreadable(const FsResult& result);

/// A folder (the base folder or an entry's) could not be made.
std::string FolderNotMade(const FsResult& result);

// The failures of an entry whose folder is there but whose Item.dat this run did not write end by
// what the folder holds (`left`), or with `dryRun` (FileSystem::IsDryRun) what a run would leave.

/// A bookmark file that was not found / could not be opened.
std::string BookmarkMissing(ItemLeft left, bool dryRun);
std::string BookmarkNotOpened(const FsResult& result, ItemLeft left, bool dryRun);
/// A bookmark file that failed while being read.
std::string BookmarkUnreadable(const FsResult& result, ItemLeft left, bool dryRun);

/// Item.dat could not be created / written.
std::string ItemNotCreated(const FsResult& result, ItemLeft left, bool dryRun);
std::string ItemNotWritten(const FsResult& result, ItemLeft left, bool dryRun);

/// An entry inside a folder that could not be made.
std::string ParentFolderFailed();

/// Memory ran out while the entry was converted.
std::string OutOfMemory(ItemLeft left, bool dryRun);

/// The list held `notRead` entries after the hundredth.
std::string OverHundred(int notRead);

/// The bookmark export's HTML file path is empty or not absolute.
std::string ExportPathNotAbsolute();

/// The export's HTML file could not be created / written: a previous file
/// of that name is unchanged.
std::string ExportNotCreated(const FsResult& result);
std::string ExportNotWritten(const FsResult& result);

// With `dryRun` the export's texts of an entry tell what an export would write.

/// A bookmark file that was not found / could not be opened: the entry was
/// exported as an empty folder.
std::string ExportBookmarkMissing(bool dryRun);
std::string ExportBookmarkNotOpened(const FsResult& result, bool dryRun);
/// A bookmark file that failed while being read: the bookmarks before the
/// failure were exported.
std::string ExportBookmarkUnreadable(const FsResult& result, bool dryRun);

/// Memory ran out while the entry was exported: the bookmarks written before
/// stay.
std::string ExportOutOfMemory();

/// A title or address of the entry held bytes that are not text; they were
/// exported as U+FFFD, which the text names in words (a console may not show
/// the character itself).
std::string ExportReplacedText(bool dryRun);

/// The encoding `name` is not known (a sentence naming it).
std::string UnknownEncoding(std::string_view name);

/// A failure's cause in brackets: the core's words for an FsErrorKind it knows, else the system's
/// message with its number, else the core's words for a status without one; empty for none.
std::string Because(const FsResult& result);

/// A folder field that names a file.
std::string FolderIsAFile();

/// Said once when no name of the folder list could be decoded: the
/// encoding is probably not the data's, which is CP932 as a rule, and how the
/// front end has the names read so (`terms`).
std::string NoNameDecoded(const FrontEndTerms& terms);
/// The same when `refused` of the list's `names` names (some decoded) could
/// not be decoded or hold control characters once decoded.
std::string NamesLikelyMisread(int refused, int names, const FrontEndTerms& terms);

/// The output tree holds `count` numbered folders of no entry of this run: `shown` are the first of
/// their paths below the base, a line each, the rest counted on one more; nothing was deleted.
std::string LeftoverFolders(int count, const std::vector<std::string>& shown,
                            const FrontEndTerms& terms);

/// A folder of the output tree could not be listed (or not to its end), so
/// whether an earlier run left folders there is not known.
std::string FolderNotListed(const FsResult& result);

/// `count` in decimal digits with a comma before each group of three from
/// the right ("30,000,000"), as a text writes a count.
std::string GroupedCount(std::uint64_t count);

/// The summary of a run that started: the folders written and their bookmarks, the other counts
/// that are not 0, and once each system cause that two entries' failures share, with what to do.
/// With `dryRun` it tells what a run would write, and that nothing was created or written.
std::string RunSummary(const RunReport& report, bool dryRun);

/// The same for an export that started: the file (or that it could not be written), its folders
/// and bookmarks, the entries written empty apart from those cut short, and the same causes.
std::string ExportSummary(const RunReport& report, bool dryRun);

/// The export's file is the folder list or a bookmark file that the export
/// (or a run) reads, under another name or through a link: writing it would
/// replace the user's WebAuto data, so nothing was written.
std::string ExportTargetIsWebAutoData();
/// Whether the export's file is such a file could not be told (`result`
/// says why), so nothing was written.
std::string ExportTargetNotChecked(const FsResult& result);
/// The export's file names a stream of a file (a ":" after the drive).
std::string ExportTargetIsStream();
/// The export's file is no regular file: a folder (`kind` kFolder) or a
/// FIFO, socket or device (kSpecial; on Windows also a name such as NUL).
std::string ExportTargetNotAFile(NodeKind kind);
/// The export's file is a link that leads nowhere.
std::string ExportTargetLeadsNowhere();
/// The system refuses the export's file name (`result` says why).
std::string ExportTargetBadName(const FsResult& result);
/// The export's file, in the WebAuto folder, has a name the system takes
/// for the folder list or a bookmark file.
std::string ExportTargetNamedAsWebAutoData();
/// The export's file is a file in the WebAuto folder that is no bookmark
/// HTML file (an earlier export).
std::string ExportTargetInWebAutoFolder();

/// What the export's summary calls standard output.
extern const char kStandardOutputWords[];
/// Standard output could not be written (`result` says why; a closed pipe).
std::string ExportStandardOutputNotWritten(const FsResult& result);

// The verification of an output tree against what a run would write now.

/// An entry's Item.dat differs, first at line `line`, which is `onDisk` there and `wouldWrite` in
/// what a run would write (made safe to show; empty when that side has none); `differing` in all.
std::string ItemDiffers(std::uint64_t line, const std::optional<std::string>& onDisk,
                        const std::optional<std::string>& wouldWrite, std::uint64_t differing);
/// An entry's folder / its Item.dat is not there; a run would write
/// `bookmarks` bookmarks into it.
std::string ItemFolderMissing(std::uint64_t bookmarks);
std::string ItemMissing(std::uint64_t bookmarks);
/// An entry's Item.dat could not be opened or read (`result` says why).
std::string ItemUnreadable(const FsResult& result);

/// The summary of a verification that started: the folders found identical and their bookmarks,
/// then the counts that differ, are missing, were not compared and the notices, when not 0.
std::string VerificationSummary(const VerificationCounts& counts);
/// The window's closing sentence when every entry compared identical.
std::string VerificationAllIdentical(const VerificationCounts& counts);

}  // namespace text
}  // namespace vellport
