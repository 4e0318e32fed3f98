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
/// syntax of separator `sep`, adding the problem to `report` and returning
/// false; otherwise ends `folder` with `sep` unless it ends with a separator
/// already (on Windows "/" as well) and returns true.
bool PrepareFolderField(std::string& folder, char sep, FolderField which, RunReport& report);

/// Reads the folder list `listPath` into `table` (ReadFolderList); when it is
/// missing or unreadable, adds that problem to `report`, or, when the folder
/// that should hold it is a file, that problem instead (text::FolderIsAFile).
/// The result's `error` tells whether the read succeeded.
FolderListRead ReadListReporting(FileSystem& fs, EntryTable& table, const std::string& listPath,
                                 NameDecoder& decoder, RunReport& report);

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
/// name (list order), a notice naming `listPath` when there are names and none
/// of them could be decoded (text::NoNameDecoded), one notice per entry placed
/// at the top level (list order), and the entries after the hundredth (naming
/// `listPath`).
EntryPlan PlanEntries(const EntryTable& table, const FolderListRead& list,
                      const std::string& listPath, std::vector<Problem>& problems);

/// The run's problem for bookmark file `path` of slot k: `result` is why
/// OpenForRead failed, or, with `duringRead` set, the reader's error after a
/// read failed.
Problem BookmarkFileProblem(const EntryTable& table, int16_t k, const std::string& path,
                            const FsResult& result, bool duringRead);

/// The run's problem for the folder `level` that could not be made (the
/// failed level of MakeFolderPath), `result` being why: when that level is a
/// regular file, that it is a file (text::FolderIsAFile), naming it without
/// its closing separators; else text::FolderNotMade, naming it as given.
/// The problem is the run's (slot 0); the caller sets the entry's.
Problem FolderNotMadeProblem(FileSystem& fs, const std::string& level, const FsResult& result);

}  // namespace vellport
