// The verification of an output tree: the run itself over a verifying file system, so each
// Item.dat on disk is compared byte for byte with what a run would write now, nothing written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/folder_list.h"
#include "conversion/front_end_terms.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"
#include "platform/verifying_file_system.h"

namespace vellport {

/// How one entry of the folder list compared.
enum class EntryCheck {
  kIdentical,      // its Item.dat is what a run would write now
  kDiffers,        // its Item.dat differs
  kFolderMissing,  // its folder is not there
  kItemMissing,    // its folder is there, its Item.dat is not
  kUnreadable,     // its Item.dat could not be opened or read to its end
  kNotCompared,    // a run would not write its Item.dat (skipped, or it failed)
};

/// One entry of the folder list (1 to 100) and how it compared; `item` is
/// the verifying file system's outcome for all but kNotCompared.
struct EntryVerdict {
  int slot = 0;
  EntryCheck check = EntryCheck::kNotCompared;
  ItemComparison item;
};

/// What a verification counted; `*Bookmarks` are the bookmarks a run would
/// write into those folders' Item.dat.
struct VerificationCounts {
  int identical = 0;
  std::uint64_t identicalBookmarks = 0;
  int differing = 0;
  std::uint64_t differingBookmarks = 0;
  int folderMissing = 0;
  int itemMissing = 0;
  std::uint64_t missingBookmarks = 0;
  int unreadable = 0;
  /// Entries a run would not write (skipped for their names, failed) and
  /// those after the hundredth.
  int notCompared = 0;
  /// The run's notices (an entry placed at the top, folders an earlier run left).
  int notices = 0;
};

/// How a verification ended, for an exit code or the window's closing box.
enum class VerificationOutcome {
  kNotStarted,    // as a run that did not start: `run.problems` says why
  kAllIdentical,  // every entry compared identical; notices may be there
  kNotIdentical,  // something differs, is missing or was not compared
};

/// The result of VerifyConversion.
struct VerificationReport {
  /// The run's report: whether it started, every problem in the order they
  /// arose (the run's own, each entry's result that is not kIdentical right
  /// after them, the notices), and the run's counts.
  RunReport run;
  /// Every entry of the list up to the hundredth, in list order.
  std::vector<EntryVerdict> entries;
  VerificationCounts counts;

  VerificationOutcome Outcome() const;
};

/// Compares each Item.dat under `outputFolder` + "webauto" with what RunConversion of `inputFolder`
/// would write, through a VerifyingFileSystem over `fs`: nothing is created or opened for writing.
/// The progress is the run's; a missing output or base folder leaves every entry's folder missing.
VerificationReport VerifyConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                                    const std::string& inputFolder, const std::string& outputFolder,
                                    const FrontEndTerms& terms, ProgressSink& progress);

/// A line an ItemComparison kept, made safe to show: decoded where it is text, other bytes and
/// control characters (TAB, CR, LF too) as \xNN, text::kCutMark when cut; empty when it has none.
std::optional<std::string> ShownItemLine(const KeptLine& line, NameDecoder& decoder);

}  // namespace vellport
