// The conversion run: reads WebAuto's folder list and bookmark files and
// writes the numbered output tree "webauto" with one "Item.dat" per folder.
#pragma once

#include <string>
#include <vector>

#include "conversion/entry_plan.h"
#include "conversion/folder_list.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// What a run reports its progress to: the name of each entry not skipped
/// for its name as its turn comes (also when it then fails), then "終 了".
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void Show(const std::string& text) = 0;
};

/// The text shown when a run has finished.
inline constexpr const char* kFinishedText = "終 了";

/// Converts the WebAuto folder `inputFolder` into `outputFolder` + "webauto".
/// Both folders must be absolute; a missing trailing separator is added.
/// Every entry is converted in list order; a failure of one entry (running
/// out of memory included) is reported and the run goes on. Files are read only inside the WebAuto
/// folder and written only inside the base folder; nothing is ever deleted.
RunReport RunConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                        const std::string& inputFolder, const std::string& outputFolder,
                        ProgressSink& progress);

/// One line of text for a problem, as both front ends show it.
std::string FormatProblem(const Problem& problem);

}  // namespace vellport
