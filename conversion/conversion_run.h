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

/// Converts the WebAuto folder `inputFolder` into `outputFolder` + "webauto".
/// Both folders must be absolute; a missing trailing separator is added.
/// Every entry is converted in list order; a failure of one entry (running
/// out of memory included) is reported and the run goes on. Files are read
/// only inside the WebAuto folder and written only inside the base folder.
/// Nothing of the user's is deleted: the only files removed are temporary
/// files of the writer's name shape ("~vp" + 8 hex digits + ".tmp"), its own
/// after a failed write and those a killed run left in a folder where an
/// Item.dat is written (see LineWriter; FileSystem::BeginRun is called
/// first, so that holds in every run, not only the first of a process).
/// After the entries, before the progress shows text::kFinishedText, the
/// levels of the tree this run wrote into and did not create itself are
/// looked through for numbered folders of none of its entries, reported as
/// notices (ReportLeftoverFolders); they are left as they are. The report's counts
/// are those of this run; its texts that name a folder field or give advice
/// are in the front end's `terms`. `listener`, when given, is told of each
/// entry.
RunReport RunConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                        const std::string& inputFolder, const std::string& outputFolder,
                        const FrontEndTerms& terms, ProgressSink& progress,
                        EntryListener* listener = nullptr);

}  // namespace vellport
