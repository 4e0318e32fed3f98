// The conversion run: reads WebAuto's folder list and bookmark files and
// writes the numbered output tree "webauto" with one "Item.dat" per folder.
#pragma once

#include <string>
#include <vector>

#include "conversion/folder_list.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// What a run reports its progress to: the name of each entry as its
/// conversion starts, then "終 了".
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void Show(const std::string& text) = 0;
};

/// The text shown when a run has finished.
inline constexpr const char* kFinishedText = "終 了";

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

struct RunReport {
  /// False when the run was refused or stopped before converting any entry
  /// (a folder path empty or not absolute, the folder list missing or
  /// unreadable, the base folder not made); nothing was shown then.
  bool started = false;
  std::vector<Problem> problems;

  bool AnyFailure() const;
};

/// Converts the WebAuto folder `inputFolder` into `outputFolder` + "webauto".
/// Both folders must be absolute; a missing trailing separator is added.
/// Every entry is converted in list order; a failure of one entry is reported
/// and the run goes on. Files are read only inside the WebAuto folder and
/// written only inside the base folder; nothing is ever deleted.
RunReport RunConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                        const std::string& inputFolder, const std::string& outputFolder,
                        ProgressSink& progress);

/// One line of text for a problem, as both front ends show it.
std::string FormatProblem(const Problem& problem);

}  // namespace vellport
