// What the fuzz targets of whole runs share: the progress they record, the
// look-up of reported problems and the reading of the fake's log.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "conversion/progress_sink.h"
#include "conversion/run_report.h"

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

/// A line of the fake file system's log as its operation and its path.
inline std::pair<std::string, std::string> SplitLogEntry(const std::string& entry) {
  const std::size_t space = entry.find(' ');
  return {entry.substr(0, space), entry.substr(space + 1)};
}

}  // namespace vellport::fuzz
