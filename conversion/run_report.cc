// Whether a run's report holds a failure, and its count of notices (see
// run_report.h).
#include "conversion/run_report.h"

#include <algorithm>

namespace vellport {

bool RunReport::AnyFailure() const {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return p.failure; });
}

void CountNotices(RunReport& report) {
  report.counts.notices = static_cast<int>(std::count_if(
      report.problems.begin(), report.problems.end(), [](const Problem& p) { return !p.failure; }));
}

}  // namespace vellport
