// What the fuzz targets of whole runs share: the front end's terms they run
// with, the progress they record, the look-up of reported problems, the
// notice that the names' encoding is likely wrong and the reading of the
// fake's log.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "conversion/front_end_terms.h"
#include "conversion/problem_text.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "fuzz/reference.h"

namespace vellport::fuzz {

/// The front end's terms of the targets' runs and exports.
inline const FrontEndTerms kFuzzTerms = {"W", "O", "F."};

/// Keeps every text the progress shows, in order.
class ShownTexts : public ProgressSink {
 public:
  void Show(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

/// True when `report` holds a problem of `slot` (0 for the run) that is a
/// failure, or a notice when `failure` is false.
inline bool Reported(const RunReport& report, int slot, bool failure) {
  return std::any_of(report.problems.begin(), report.problems.end(),
                     [&](const Problem& p) { return p.slot == slot && p.failure == failure; });
}

/// The notice a started run or export gives about the names' encoding, for
/// the names in slots 1..n of `names` as the list wrote them and the decoder
/// of the targets (it refuses names with the byte 0xFF); empty for none. A
/// name is no text when it is refused, not valid UTF-8 or holds a control
/// character; the notice comes when such names with a byte beyond ASCII are
/// four in five of all names at least, and says that none decoded when none
/// did, else how many of them are no text.
inline std::string EncodingNoticeModel(const std::vector<std::string>& names, int n) {
  const unsigned undecodable = 1u << static_cast<int>(NameFault::kUndecodable);
  const unsigned control = 1u << static_cast<int>(NameFault::kControlChar);
  int noText = 0;
  int misread = 0;
  int undecoded = 0;
  for (int k = 1; k <= n; ++k) {
    const unsigned faults = NameFaults(names[k], names[k].find('\xFF') != std::string::npos);
    if (faults == undecodable) ++undecoded;
    if ((faults & (undecodable | control)) == 0) continue;
    ++noText;
    if (std::any_of(names[k].begin(), names[k].end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      ++misread;
    }
  }
  if (misread == 0 || misread * 5 < n * 4) return "";
  return undecoded == n ? text::NoNameDecoded(kFuzzTerms)
                        : text::NamesLikelyMisread(noText, n, kFuzzTerms);
}

/// Checks the notices of the run as a whole (slot 0): only the one about
/// the names' encoding (`encodingNotice`, none when empty), given exactly
/// when a started run or export met such a list.
inline bool RunNoticesAreRight(const RunReport& report, const std::string& encodingNotice) {
  int notices = 0;
  for (const Problem& p : report.problems) {
    if (p.slot != 0 || p.failure) continue;
    if (p.reason != encodingNotice) return false;
    ++notices;
  }
  return notices == (report.started && !encodingNotice.empty() ? 1 : 0);
}

/// A line of the fake file system's log as its operation and its path.
inline std::pair<std::string, std::string> SplitLogEntry(const std::string& entry) {
  const std::size_t space = entry.find(' ');
  return {entry.substr(0, space), entry.substr(space + 1)};
}

}  // namespace vellport::fuzz
