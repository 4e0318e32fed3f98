// What the fuzz targets of whole runs share: the progress they record, the
// look-up of reported problems, the notice that no name decodes and the
// reading of the fake's log.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "conversion/problem_text.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "fuzz/reference.h"

namespace vellport::fuzz {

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

/// True when the list has names and the decoder of the targets (it refuses
/// names with the byte 0xFF) decodes none of them: slots 1..n of `names`.
inline bool NoNameDecodesModel(const std::vector<std::string>& names, int n) {
  for (int k = 1; k <= n; ++k) {
    const bool refused = names[k].find('\xFF') != std::string::npos;
    if (NameFaults(names[k], refused) != 1u << static_cast<int>(NameFault::kUndecodable)) {
      return false;
    }
  }
  return n > 0;
}

/// Checks the notices of the run as a whole (slot 0): only the one that no
/// name decodes, given exactly when a started run or export met such a list.
inline bool RunNoticesAreRight(const RunReport& report, bool noNameDecodes) {
  int notices = 0;
  for (const Problem& p : report.problems) {
    if (p.slot != 0 || p.failure) continue;
    if (p.reason != text::NoNameDecoded()) return false;
    ++notices;
  }
  return notices == (report.started && noNameDecodes ? 1 : 0);
}

/// A line of the fake file system's log as its operation and its path.
inline std::pair<std::string, std::string> SplitLogEntry(const std::string& entry) {
  const std::size_t space = entry.find(' ');
  return {entry.substr(0, space), entry.substr(space + 1)};
}

}  // namespace vellport::fuzz
