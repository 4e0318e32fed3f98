// Whether a run's report holds a failure (see run_report.h).
#include "conversion/run_report.h"

#include <algorithm>

namespace vellport {

bool RunReport::AnyFailure() const {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return p.failure; });
}

}  // namespace vellport
