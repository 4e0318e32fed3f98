// The event handlers of the main window (see main_window.h).
#include "frontend/main_window.h"

#include <string_view>

#include "common/routines.h"
#include "conversion/bookmark_export.h"
#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "conversion/progress_sink.h"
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

// The first line of a report's message box, by how it went.
struct MessageHeadings {
  const char* notStarted;
  const char* failed;
  const char* noticesOnly;
};

std::string ReportMessage(const RunReport& report, const MessageHeadings& headings) {
  if (report.problems.empty()) return {};
  std::string text;
  if (!report.started) {
    text = headings.notStarted;
  } else if (report.AnyFailure()) {
    text = headings.failed;
  } else {
    text = headings.noticesOnly;
  }
  text += "\n";
  const int count = static_cast<int>(report.problems.size());
  for (int i = 0; i < count && i < kMaxListedProblems; ++i) {
    text += '\n';
    text += text::FormatProblem(report.problems[static_cast<std::size_t>(i)]);
  }
  if (count > kMaxListedProblems) {
    text += '\n';
    text += window_text::MoreProblems(count - kMaxListedProblems);
  }
  return text;
}

// Shows the message of a report, if it has one, with the kind its outcome calls for.
void ShowReport(Form1Port& port, const RunReport& report, const std::string& message) {
  if (message.empty()) return;
  const MessageKind kind = !report.started       ? MessageKind::kError
                           : report.AnyFailure() ? MessageKind::kWarning
                                                 : MessageKind::kInformation;
  port.ShowMessage(message, kind);
}

}  // namespace

std::string RunMessage(const RunReport& report) {
  return ReportMessage(
      report, {window_text::kRunNotStarted, window_text::kRunFailed, window_text::kRunNoticesOnly});
}

std::string ExportMessage(const RunReport& report) {
  return ReportMessage(report, {window_text::kExportNotStarted, window_text::kExportFailed,
                                window_text::kExportNoticesOnly});
}

void Form_Load(Form1& form, Form1Port& port) {
  std::string input;
  std::string output;
  LoadSettings(form.fs, SettingsPath(form.fs, form.programFolder), input, output);
  port.SetText(Control::kText1, input);
  port.SetText(Control::kText2, output);
}

void Command1_Click(Form1& form, Form1Port& port) { Browse(form, port, Control::kText1); }

void Command2_Click(Form1& form, Form1Port& port) { Browse(form, port, Control::kText2); }

namespace {

// Makes `workingFolder` the working directory again; nothing to tell the
// user if that fails (the folder the program started in has gone, and the
// outcome follows).
void GiveBackWorkingFolder(Form1Port& port, const std::string& workingFolder) {
  if (!workingFolder.empty()) port.SetWorkingFolder(workingFolder);
}

// A run or an export over the state: `work` gets a progress that sets the
// status label; afterwards `workingFolder`, the working directory before it
// (or before its dialog), is given back and its message shown.
template <typename Work>
void WorkAndReport(Form1Port& port, const std::string& workingFolder,
                   std::string (*message)(const RunReport&), Work work) {
  StatusLabelProgress progress(port);
  const RunReport report = work(progress);
  GiveBackWorkingFolder(port, workingFolder);
  ShowReport(port, report, message(report));
}

}  // namespace

void Command3_Click(Form1& form, Form1Port& port) {
  const std::string input = port.GetText(Control::kText1);
  const std::string output = port.GetText(Control::kText2);
  WorkAndReport(port, port.WorkingFolder(), RunMessage, [&](ProgressSink& progress) {
    return RunConversion(form.fs, form.decoder, form.table, input, output, progress);
  });
}

void ExportMenu_Click(Form1& form, Form1Port& port) {
  // Taken before the dialog, which may move it to the folder the user went to.
  const std::string workingFolder = port.WorkingFolder();
  const std::string html = port.AskSaveAsFile(
      ExportInitialName(port.GetText(Control::kText2), form.programFolder, form.fs.Separator()),
      kExportFileType);
  if (html.empty()) {
    GiveBackWorkingFolder(port, workingFolder);
    return;
  }
  const std::string input = port.GetText(Control::kText1);
  WorkAndReport(port, workingFolder, ExportMessage, [&](ProgressSink& progress) {
    return ExportBookmarks(form.fs, form.decoder, form.table, input, html, progress);
  });
}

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
