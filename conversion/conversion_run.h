// The conversion run: reads WebAuto's folder list and bookmark files and
// writes the numbered output tree "webauto" with one "Item.dat" per folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/folder_list.h"
#include "conversion/front_end_terms.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// Told by a run of each entry as it is done (a verification listens).
class EntryListener {
 public:
  virtual ~EntryListener() = default;
  /// Entry k, not skipped for its name, is done; `committed` tells whether its
  /// Item.dat was committed. What it appends to `problems` follows the
  /// entry's own problems, at most one of them.
  virtual void EntryDone(int16_t k, bool committed, std::vector<Problem>& problems) = 0;
};

/// Converts the WebAuto folder `inputFolder` into `outputFolder` + "webauto", every entry in list
/// order, a failed one reported as the run goes on, then reports folders an earlier run left. Reads
/// only the one, writes only into the other; removes only its writer's temporary files.
RunReport RunConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                        const std::string& inputFolder, const std::string& outputFolder,
                        const FrontEndTerms& terms, ProgressSink& progress,
                        EntryListener* listener = nullptr);

}  // namespace vellport
