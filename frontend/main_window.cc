// The event handlers of the main window (see main_window.h).
#include "frontend/main_window.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/routines.h"
#include "conversion/bookmark_export.h"
#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "conversion/progress_sink.h"
#include "conversion/verification.h"
#include "frontend/settings.h"
#include "frontend/window_text.h"

namespace vellport {

namespace {

constexpr std::string_view kDummy = "DUMMY";

// The progress of a run: each text goes to the status label, which is
// painted at once, since the run keeps the window from painting otherwise.
class StatusLabelProgress : public ProgressSink {
 public:
  explicit StatusLabelProgress(Form1Port& port) : port_(port) {}
  void Show(const std::string& text) override {
    port_.SetText(Control::kLabel5, text);
    port_.RepaintNow();
  }

 private:
  Form1Port& port_;
};

// The browse of both buttons: the Save As dialog serves as a folder chooser;
// the user goes to the folder and confirms the proposed name "DUMMY".
void Browse(Form1& form, Form1Port& port, Control field) {
  const std::string text = port.GetText(field);
  const std::string chosen =
      port.AskSaveAsName(BrowseInitialName(text, form.programFolder, form.fs.Separator()));
  if (chosen.empty()) return;
  // "DUMMY" is ASCII, so comparing the last five bytes of the UTF-8 text
  // compares its last five characters.
  if (!chosen.ends_with(kDummy)) return;
  port.SetText(field, chosen.substr(0, chosen.size() - kDummy.size()));
}

}  // namespace

std::string BrowseInitialName(const std::string& field, const std::string& programFolder,
                              char separator) {
  if (!field.empty()) return field + std::string(kDummy);
  // A program in a drive's root may report the root with its separator.
  if (!programFolder.empty() && programFolder.back() == separator) {
    return programFolder + std::string(kDummy);
  }
  return programFolder + separator + std::string(kDummy);
}

const SaveAsFileType kExportFileType = {window_text::kHtmlFileType, "*.html;*.htm", "html"};

std::string ExportInitialName(const std::string& field, const std::string& programFolder,
                              char separator) {
  const std::string& folder = field.empty() ? programFolder : field;
  const bool ends = !folder.empty() && IsPathSeparator(folder.back(), separator);
  return folder + (ends || folder.empty() ? "" : std::string(1, separator)) + kExportFileName;
}

namespace {

// The headings of a report's message box and problem list, by how it went,
// its summary, and whether a clean end is told in an information box.
struct ReportTexts {
  const char* notStarted;
  const char* failed;
  const char* noticesOnly;
  std::string (*summary)(const RunReport&, bool);
  bool tellsCleanEnd;
};

const ReportTexts kRunTexts = {window_text::kRunNotStarted, window_text::kRunFailed,
                               window_text::kRunNoticesOnly, text::RunSummary, false};
const ReportTexts kExportTexts = {window_text::kExportNotStarted, window_text::kExportFailed,
                                  window_text::kExportNoticesOnly, text::ExportSummary, true};

// The headings of a verification's message box and problem list.
struct VerificationTexts {
  const char* notStarted;
  const char* notIdentical;
  const char* noticesOnly;
};

const VerificationTexts kVerificationTexts = {window_text::kVerifyNotStarted,
                                              window_text::kVerifyNotIdentical,
                                              window_text::kVerifyNoticesOnly};

// The message of a run, an export or a verification (`report` its run) that
// did not start: `heading` and every problem.
std::string NotStartedMessage(const RunReport& report, const char* heading) {
  if (report.started) return {};
  std::string text = std::string(heading) + "\n";
  for (const Problem& problem : report.problems) text += "\n" + text::FormatProblem(problem);
  return text;
}

std::string ProblemSummary(const RunReport& report, const ReportTexts& texts) {
  if (!report.started || report.problems.empty()) return {};
  return std::string(report.AnyFailure() ? texts.failed : texts.noticesOnly) + "\n" +
         texts.summary(report, false);
}

std::string CleanEndMessage(const RunReport& report, const ReportTexts& texts) {
  if (!texts.tellsCleanEnd || !report.started || !report.problems.empty()) return {};
  return texts.summary(report, false);
}

// Shows what the user has to be told after a run or an export: why it did
// not start, or its problems with its summary; after a clean one, nothing
// or (an export) its summary.
void ShowReport(Form1Port& port, const RunReport& report, const ReportTexts& texts) {
  if (!report.started) {
    port.ShowMessage(NotStartedMessage(report, texts.notStarted), MessageKind::kError);
  } else if (!report.problems.empty()) {
    port.ShowProblemList(ProblemSummary(report, texts), ProblemLines(report),
                         report.AnyFailure() ? MessageKind::kWarning : MessageKind::kInformation);
  } else if (const std::string done = CleanEndMessage(report, texts); !done.empty()) {
    port.ShowMessage(done, MessageKind::kInformation);
  }
}

// True when a verification found every entry identical and has nothing
// else to tell.
bool AllIdenticalAndNothingToTell(const VerificationReport& report) {
  return report.Outcome() == VerificationOutcome::kAllIdentical && report.run.problems.empty();
}

std::string ProblemSummary(const VerificationReport& report, const VerificationTexts& texts) {
  const VerificationOutcome outcome = report.Outcome();
  if (outcome == VerificationOutcome::kNotStarted || AllIdenticalAndNothingToTell(report))
    return {};
  const bool identical = outcome == VerificationOutcome::kAllIdentical;
  return std::string(identical ? texts.noticesOnly : texts.notIdentical) + "\n" +
         text::VerificationSummary(report.counts);
}

// After a verification: why it did not start, that every entry is identical
// (with the counts), or what is not (or the notices) under its summary.
void ShowReport(Form1Port& port, const VerificationReport& report, const VerificationTexts& texts) {
  const VerificationOutcome outcome = report.Outcome();
  if (outcome == VerificationOutcome::kNotStarted) {
    port.ShowMessage(NotStartedMessage(report.run, texts.notStarted), MessageKind::kError);
  } else if (AllIdenticalAndNothingToTell(report)) {
    port.ShowMessage(text::VerificationAllIdentical(report.counts), MessageKind::kInformation);
  } else {
    port.ShowProblemList(ProblemSummary(report, texts), ProblemLines(report.run),
                         outcome == VerificationOutcome::kAllIdentical ? MessageKind::kInformation
                                                                       : MessageKind::kWarning);
  }
}

// Sets `form.busy` for the life of a handler.
class BusyHandler {
 public:
  explicit BusyHandler(Form1& form) : form_(form) { form_.busy = true; }
  BusyHandler(const BusyHandler&) = delete;
  BusyHandler& operator=(const BusyHandler&) = delete;
  ~BusyHandler() { form_.busy = false; }

 private:
  Form1& form_;
};

}  // namespace

std::string RunMessage(const RunReport& report) {
  return NotStartedMessage(report, kRunTexts.notStarted);
}

std::string ExportMessage(const RunReport& report) {
  return NotStartedMessage(report, kExportTexts.notStarted);
}

std::string RunProblemSummary(const RunReport& report) { return ProblemSummary(report, kRunTexts); }

std::string ExportProblemSummary(const RunReport& report) {
  return ProblemSummary(report, kExportTexts);
}

std::string ExportDoneMessage(const RunReport& report) {
  return CleanEndMessage(report, kExportTexts);
}

std::string ExportNameRefusal(FileSystem& fs, NameDecoder& decoder, const std::string& input,
                              const std::string& html) {
  // A table of its own: the window's keeps the list of the last run or export.
  const auto table = std::make_unique<EntryTable>();
  const std::optional<Problem> refused = ExportTargetRefusal(fs, decoder, *table, input, html);
  return refused ? text::FormatProblem(*refused) : std::string();
}

std::string VerificationMessage(const VerificationReport& report) {
  return NotStartedMessage(report.run, kVerificationTexts.notStarted);
}

std::string VerificationProblemSummary(const VerificationReport& report) {
  return ProblemSummary(report, kVerificationTexts);
}

std::vector<std::string> ProblemLines(const RunReport& report) {
  std::vector<std::string> lines;
  lines.reserve(report.problems.size());
  for (const bool failures : {true, false}) {
    for (const Problem& problem : report.problems) {
      if (problem.failure == failures) lines.push_back(text::FormatProblem(problem));
    }
  }
  return lines;
}

void Form_Load(Form1& form, Form1Port& port) {
  std::string input;
  std::string output;
  LoadSettings(form.fs, SettingsPath(form.fs, form.programFolder), input, output);
  port.SetText(Control::kText1, input);
  port.SetText(Control::kText2, output);
}

void Command1_Click(Form1& form, Form1Port& port) {
  if (form.busy) return;
  const BusyHandler busy(form);
  Browse(form, port, Control::kText1);
}

void Command2_Click(Form1& form, Form1Port& port) {
  if (form.busy) return;
  const BusyHandler busy(form);
  Browse(form, port, Control::kText2);
}

namespace {

// Makes `workingFolder` the working directory again; nothing to tell the
// user if that fails (the folder the program started in has gone, and the
// outcome follows).
void GiveBackWorkingFolder(Form1Port& port, const std::string& workingFolder) {
  if (!workingFolder.empty()) port.SetWorkingFolder(workingFolder);
}

// A run, an export or a verification over the state, with the window's
// controls disabled: the status label is emptied, `work` gets a progress that
// sets it, `workingFolder` (the working directory before it, or before its
// dialog) is given back, the input made meanwhile is dropped and the controls
// enabled, and what the user has to be told is shown (ShowReport, by the
// report's kind, with `texts`).
template <typename Texts, typename Work>
void WorkAndReport(Form1Port& port, const std::string& workingFolder, const Texts& texts,
                   Work work) {
  port.BeginWork();
  StatusLabelProgress progress(port);
  progress.Show("");
  const auto report = work(progress);
  GiveBackWorkingFolder(port, workingFolder);
  port.EndWork();
  ShowReport(port, report, texts);
}

}  // namespace

void Command3_Click(Form1& form, Form1Port& port) {
  if (form.busy) return;
  const BusyHandler busy(form);
  const std::string input = port.GetText(Control::kText1);
  const std::string output = port.GetText(Control::kText2);
  WorkAndReport(port, port.WorkingFolder(), kRunTexts, [&](ProgressSink& progress) {
    return RunConversion(form.fs, form.decoder, form.table, input, output, window_text::Terms(),
                         progress);
  });
}

void ExportMenu_Click(Form1& form, Form1Port& port) {
  if (form.busy) return;
  const BusyHandler busy(form);
  // Taken before the dialog, which may move it to the folder the user went to.
  const std::string workingFolder = port.WorkingFolder();
  const std::string input = port.GetText(Control::kText1);
  const std::string html = port.AskSaveAsFile(
      ExportInitialName(port.GetText(Control::kText2), form.programFolder, form.fs.Separator()),
      kExportFileType, [&form, &input](const std::string& name) {
        return ExportNameRefusal(form.fs, form.decoder, input, name);
      });
  if (html.empty()) {
    GiveBackWorkingFolder(port, workingFolder);
    return;
  }
  WorkAndReport(port, workingFolder, kExportTexts, [&](ProgressSink& progress) {
    return ExportBookmarks(form.fs, form.decoder, form.table, input, html, window_text::Terms(),
                           progress);
  });
}

void VerifyMenu_Click(Form1& form, Form1Port& port) {
  if (form.busy) return;
  const BusyHandler busy(form);
  const std::string input = port.GetText(Control::kText1);
  const std::string output = port.GetText(Control::kText2);
  WorkAndReport(port, port.WorkingFolder(), kVerificationTexts, [&](ProgressSink& progress) {
    return VerifyConversion(form.fs, form.decoder, form.table, input, output, window_text::Terms(),
                            progress);
  });
}

bool Form_QueryUnload(const Form1& form) { return !form.busy; }

void Form_Unload(Form1& form, Form1Port& port) {
  if (form.unloaded) return;
  form.unloaded = true;
  const std::string path = SettingsPath(form.fs, form.programFolder);
  const FsResult saved =
      SaveSettings(form.fs, path, port.GetText(Control::kText1), port.GetText(Control::kText2));
  if (saved.ok()) return;
  port.ShowMessage(window_text::SettingsNotSaved(path, saved.message), MessageKind::kWarning);
}

}  // namespace vellport
