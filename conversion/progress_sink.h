// What a run or a bookmark export reports its progress to while it goes: the
// window's status label, the command line's standard output, a test's list.
#pragma once

#include <string>

namespace vellport {

/// Shown, in order: the name of each entry not skipped for its name as its
/// turn comes (also when it then fails), then text::kFinishedText. Nothing
/// is shown for a run or an export that did not start.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void Show(const std::string& text) = 0;
};

}  // namespace vellport
