// The bookmark export: the WebAuto folder's tree and bookmarks written as one
// bookmark HTML file that browsers import, read by the same rules as a run,
// and the order in which its folders appear.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/folder_list.h"
#include "conversion/front_end_terms.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// One folder of the export in the order it is written: the entry's slot and
/// its depth below the top folder (1 for a top-level entry).
struct ExportStep {
  int16_t slot = 0;
  int16_t depth = 0;
};

/// The usable entries of slots 1..n in the order the export writes them: an entry, then its
/// children in list order (pre-order). `links` come from ResolveParents with the same `usable`.
struct ExportOrder {
  std::array<ExportStep, kMaxEntries> steps{};
  int16_t count = 0;
};

ExportOrder BookmarkExportOrder(const ParentLinks& links, int16_t n,
                                const std::array<bool, kMaxEntries + 1>& usable);

/// Writes the WebAuto folder `inputFolder`, read as a run reads it, as the bookmark HTML file
/// `htmlPath` (absolute, or kStandardOutputName): a folder per usable entry, in export order. A
/// refused file or a failed create writes nothing; after a failed commit the old file is as it was.
RunReport ExportBookmarks(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                          const std::string& inputFolder, const std::string& htmlPath,
                          const FrontEndTerms& terms, ProgressSink& progress);

/// The problem with which ExportBookmarks would refuse `htmlPath` itself, reading the list into
/// `table` and writing nothing; empty when the file is fine or when the folder field or the list
/// fails (the export reports those).
std::optional<Problem> ExportTargetRefusal(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                                           const std::string& inputFolder,
                                           const std::string& htmlPath);

/// True when the system takes the file name `name` for "webauto.wfd" or "*.wdt" (".wdt"
/// too): on Windows ('\\') in any case and less trailing dots and blanks, else byte for byte.
bool NameIsWebAutoData(std::string_view name, char sep);

}  // namespace vellport
