// The result of a run or a bookmark export: whether it started, every problem to tell the user in
// the order they arose, and its counts; the front ends only render it (conversion/problem_text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vellport {

/// The export file name that stands for standard output (`--html -`).
inline constexpr const char* kStandardOutputName = "-";

/// One thing a run has to tell the user: which entry (empty for the run as a
/// whole), which file or folder, and why, in Japanese.
struct Problem {
  /// The entry's position in the folder list (1 to 100), 0 for the run.
  int slot = 0;
  /// The entry's name, made safe to show.
  std::string entry;
  std::string file;
  std::string reason;
  /// False for notices that left the output complete (an entry placed at the
  /// top level because of a broken parent link); true for everything else.
  bool failure = true;
  /// The system's cause of a failure, of the kinds the core words itself
  /// (FsResult::kind); kNone when there was none or the failure is the
  /// program's own. A summary tells a cause that several entries share once.
  FsErrorKind cause = FsErrorKind::kNone;
};

/// What a run or an export counted, entry by entry, as it went. The first
/// 100 entries of the list add up: for a run folders + failed + skipped, for
/// an export folders + skipped, the failed ones being among its folders.
struct RunCounts {
  /// A run: the entries whose Item.dat was written. An export: the folders
  /// written into the file, one per entry not skipped (a failed one too).
  int folders = 0;
  /// The bookmarks in those Item.dat files / in the file.
  std::uint64_t bookmarks = 0;
  /// Entries with a failure, the entries inside a folder that could not be
  /// made included.
  int failed = 0;
  /// Entries skipped for their names.
  int skipped = 0;
  /// Entries after the hundredth, not read.
  int notRead = 0;
  /// Problems that are notices.
  int notices = 0;
  /// Of the failed entries: a run's whose folder it made and left without
  /// an Item.dat, an export's written as empty folders because their
  /// bookmark file was missing or could not be opened.
  int foldersOnly = 0;
};

/// What RunConversion and ExportBookmarks return.
struct RunReport {
  /// False when the run was refused or stopped before any entry (a folder field, the folder list,
  /// the base folder); nothing was shown then, and `problems` holds the failure that stopped it.
  bool started = false;
  std::vector<Problem> problems;

  /// True when some problem is a failure; a report that did not start holds its failure, so a
  /// caller tells that by `started` first.
  bool AnyFailure() const;

  /// Filled in by a run or an export that started.
  RunCounts counts;
  /// The file an export wrote (its commit succeeded), kStandardOutputName
  /// for standard output; empty for a run, and for an export whose file
  /// could not be written.
  std::string exportedFile;
};

/// Sets the count of notices in `report` from its problems, when a run or an
/// export is done with them.
void CountNotices(RunReport& report);

}  // namespace vellport
