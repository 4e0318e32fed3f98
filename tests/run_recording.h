// What a test of a run or a bookmark export keeps of it: every text its
// progress showed, in order (also into a fake file system's log, so the order
// of progress and file operations can be checked), and its problems as one
// text; and the front end's terms it runs with.
#pragma once

#include <string>
#include <vector>

#include "conversion/front_end_terms.h"
#include "conversion/problem_text.h"
#include "conversion/progress_sink.h"
#include "conversion/run_report.h"
#include "tests/fake_file_system.h"

namespace vellport::fakes {

/// The front end's terms of a test's run or export: words no front end uses,
/// so a text that shows them took them from its terms.
inline const FrontEndTerms kTestTerms = {"〈WebAuto欄〉", "〈出力欄〉", "〈読み方〉。"};

class RecordingProgress : public ProgressSink {
 public:
  RecordingProgress() = default;
  /// Also writes "show " + each text into the log of `fs`.
  explicit RecordingProgress(FakeFileSystem& fs) : fs_(&fs) {}

  void Show(const std::string& text) override {
    shown.push_back(text);
    if (fs_ != nullptr) fs_->log.push_back("show " + text);
  }

  std::vector<std::string> shown;

 private:
  FakeFileSystem* fs_ = nullptr;
};

/// The report's problems, a line each as the front ends word them, notices
/// marked " (notice)".
inline std::string ProblemTexts(const RunReport& report) {
  std::string all;
  for (const Problem& p : report.problems) {
    all += text::FormatProblem(p) + (p.failure ? "" : " (notice)") + "\n";
  }
  return all;
}

}  // namespace vellport::fakes
