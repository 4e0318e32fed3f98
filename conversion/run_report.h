// The result of a run or a bookmark export: whether it started, and every
// problem it has to tell the user, in the order they arose. The front ends
// only render it (text::FormatProblem gives a problem's line).
#pragma once

#include <string>
#include <vector>

namespace vellport {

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
};

/// What RunConversion and ExportBookmarks return.
struct RunReport {
  /// False when the run was refused or stopped before converting any entry
  /// (a folder path empty or not absolute, the folder list missing or
  /// unreadable, the base folder not made); nothing was shown then, and
  /// `problems` holds the failure that stopped it.
  bool started = false;
  std::vector<Problem> problems;

  /// True when some problem is a failure. It says nothing about `started`:
  /// a caller tells a run that did not start by `started` first (such a
  /// report holds its failure, so this is true for it as well).
  bool AnyFailure() const;
};

}  // namespace vellport
