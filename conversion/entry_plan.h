// The reading rules every consumer of WebAuto's data shares with the run:
// the folder fields, which entries are converted and where they go, and the
// run's problems for a bookmark file and for a folder not made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/folder_list.h"
#include "conversion/problem_text.h"
#include "conversion/run_report.h"
#include "platform/file_system.h"

namespace vellport {

/// Refuses a folder field that is empty or not an absolute path in the
/// syntax of separator `sep`, adding the problem (in the front end's
/// `terms`) to `report` and returning false; otherwise ends `folder` with
/// `sep` unless it ends with a separator already (on Windows "/" as well)
/// and returns true.
bool PrepareFolderField(std::string& folder, char sep, FolderField which,
                        const FrontEndTerms& terms, RunReport& report);

/// Reads the folder list `listPath` into `table` (ReadFolderList); when it is
/// missing or unreadable, adds that problem to `report` (in the front end's
/// `terms`), or, when the folder that should hold it is a file, that problem
/// instead (text::FolderIsAFile). The result's `error` tells whether the
/// read succeeded.
FolderListRead ReadListReporting(FileSystem& fs, EntryTable& table, const std::string& listPath,
                                 NameDecoder& decoder, const FrontEndTerms& terms,
                                 RunReport& report);

/// Which entries of a read folder list are converted and under which parent.
struct EntryPlan {
  /// Entries in slots 1..count.
  int16_t count = 0;
  /// False for the entries skipped for their names.
  std::array<bool, kMaxEntries + 1> usable{};
  ParentLinks links;
  /// How many entries are skipped for their names.
  int skipped = 0;
};

/// Checks every name of the list just read into `table`, resolves the
/// parents, and appends to `problems`, in this order: one skip per unusable
/// name (list order), a notice naming `listPath` when the names' encoding is
/// likely wrong (EncodingLooksWrong: text::NoNameDecoded when no name
/// decoded, else text::NamesLikelyMisread with the count of names that are
/// no text), one notice per entry placed at the top
/// level (list order), and the entries after the hundredth (naming
/// `listPath`). The notice's advice is in the front end's `terms`.
EntryPlan PlanEntries(const EntryTable& table, const FolderListRead& list,
                      const std::string& listPath, const FrontEndTerms& terms,
                      std::vector<Problem>& problems);

/// True when the names of slots 1..n of `table` look decoded with the wrong
/// encoding: every one, or all but a few (four in five at least), is no
/// text (NameIsNoText: not decoded, or holding control characters once
/// decoded), counting only names with a byte beyond ASCII in the list (ASCII
/// reads alike in every encoding, its control characters too).
bool EncodingLooksWrong(const EntryTable& table, int16_t n);

/// The run's problem for bookmark file `path` of slot k: `result` is why
/// OpenForRead failed, or, with `duringRead` set, the reader's error after a
/// read failed; `left` is what the entry's folder holds then (`dryRun`: would
/// hold). Its cause is the result's kind.
Problem BookmarkFileProblem(const EntryTable& table, int16_t k, const std::string& path,
                            const FsResult& result, bool duringRead, ItemLeft left, bool dryRun);

/// The run's problem for the folder `level` that could not be made (the
/// failed level of MakeFolderPath), `result` being why: when that level is a
/// regular file, that it is a file (text::FolderIsAFile), naming it without
/// its closing separators; else text::FolderNotMade, naming it as given.
/// The problem is the run's (slot 0); the caller sets the entry's. Its cause
/// is the result's kind.
Problem FolderNotMadeProblem(FileSystem& fs, const std::string& level, const FsResult& result);

}  // namespace vellport
