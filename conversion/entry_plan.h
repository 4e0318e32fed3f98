// The reading rules every consumer of WebAuto's data shares with the run: the folder fields,
// which entries are converted and where, and the run's problems of a bookmark file or a folder.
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

/// Refuses a folder field that is empty or not absolute for separator `sep` (false, the problem
/// added to `report` in `terms`); else ends `folder` with a separator and returns true.
bool PrepareFolderField(std::string& folder, char sep, FolderField which,
                        const FrontEndTerms& terms, RunReport& report);

/// ReadFolderList of `listPath`, adding to `report` the problem of a missing or unreadable list
/// (in `terms`), or text::FolderIsAFile when its folder is a file; `error` tells how it went.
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

/// Checks the names and resolves the parents of the list just read, appending in this order: the
/// skips, a notice when the encoding looks wrong (EncodingLooksWrong), the entries moved to the
/// top, and the entries after the hundredth; the advice in `terms`.
EntryPlan PlanEntries(const EntryTable& table, const FolderListRead& list,
                      const std::string& listPath, const FrontEndTerms& terms,
                      std::vector<Problem>& problems);

/// True when at least four in five of the names of slots 1..n with a byte beyond ASCII are no text
/// (NameIsNoText), as when they were decoded with the wrong encoding.
bool EncodingLooksWrong(const EntryTable& table, int16_t n);

/// The run's problem of slot k's bookmark file `path`: `result` of the failed open, or with
/// `duringRead` the reader's error; ends with what the folder holds (`left`, `dryRun`).
Problem BookmarkFileProblem(const EntryTable& table, int16_t k, const std::string& path,
                            const FsResult& result, bool duringRead, ItemLeft left, bool dryRun);

/// The run's problem (slot 0) of the folder `level` not made for `result`: text::FolderIsAFile,
/// named without its closing separators, when that level is a file, else text::FolderNotMade.
Problem FolderNotMadeProblem(FileSystem& fs, const std::string& level, const FsResult& result);

}  // namespace vellport
