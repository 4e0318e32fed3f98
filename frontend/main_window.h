// The main window Form1: its state and its event handlers, written against a small port to the
// window system (Form1Port), so that tests drive them through a fake port without a window. The
// Win32 window (main_window_win32.cc) creates the controls and calls the handlers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/folder_list.h"
#include "conversion/run_report.h"
#include "conversion/verification.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// The controls of the window, by their window ids, as the GUI tests find them; none is IDOK (1)
/// or IDCANCEL (2), which the dialog keys Enter and Esc send.
enum class Control : int {
  kText1 = 101,     // the WebAuto folder
  kText2 = 102,     // the output folder
  kCommand1 = 103,  // browse for Text1
  kCommand2 = 104,  // browse for Text2
  kCommand3 = 105,  // run
  kLabel1 = 111,    // caption of Text1
  kLabel2 = 112,    // caption of Text2
  kLabel3 = 113,    // note under the output caption
  kLabel4 = 114,    // version
  kLabel5 = 115,    // status
};

enum class MessageKind { kInformation, kWarning, kError };

/// The file type a Save As dialog offers.
struct SaveAsFileType {
  std::string description;       // as the list of types shows it, patterns included
  std::string patterns;          // "*.html;*.htm"
  std::string defaultExtension;  // added to a name typed without one ("html")
};

/// Whether the Save As dialog may return `name`: empty when it may, else the text to show the user
/// (the dialog stays open for another name).
using SaveAsCheck = std::function<std::string(const std::string& name)>;

/// The id of the window menu's export item (window_text::kExportMenuItem): below 0xF000 with its
/// low four bits zero, as the system reserves those.
inline constexpr unsigned kExportMenuId = 0x0010;
/// The id of the window menu's verify item (window_text::kVerifyMenuItem), below the export's.
inline constexpr unsigned kVerifyMenuId = 0x0020;
/// The file type and proposed name of the export's Save As dialog.
extern const SaveAsFileType kExportFileType;
inline constexpr const char* kExportFileName = "webauto.html";

/// What the handlers need from the window system, and the process's working directory, which a
/// run moves (platform/process.h in the real window).
class Form1Port {
 public:
  virtual ~Form1Port() = default;
  /// The text of a control, as native text.
  virtual std::string GetText(Control control) = 0;
  virtual void SetText(Control control, const std::string& text) = 0;
  /// Repaints the whole window now, before the handler goes on.
  virtual void RepaintNow() = 0;
  /// Shows the Save As dialog modally with `initialName` as its file name and nothing else set:
  /// the name confirmed, empty when it was cancelled or could not be shown.
  virtual std::string AskSaveAsName(const std::string& initialName) = 0;
  /// The same for a file of `type` alone, a name without an extension getting its default one. It
  /// stays open on `check`'s refusal (shown in a box it owns), then on a no to ReplaceQuestion.
  virtual std::string AskSaveAsFile(const std::string& initialName, const SaveAsFileType& type,
                                    const SaveAsCheck& check) = 0;
  /// Shows a message box owned by the window and waits until it is closed.
  virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
  /// The working directory; empty if it cannot be read.
  virtual std::string WorkingFolder() = 0;
  /// Makes `folder` the working directory again; false if it cannot.
  virtual bool SetWorkingFolder(const std::string& folder) = 0;
  /// Shows `summary` above `lines` (each may hold "\n") with the icon of `kind`, in a dialog owned
  /// by the window within the work area, a list that scrolls and copies; waits until it is closed.
  virtual void ShowProblemList(const std::string& summary, const std::vector<std::string>& lines,
                               MessageKind kind) = 0;
  /// A run, an export or a verification begins: until EndWork the run and browse buttons and the
  /// window menu's export and verify items are disabled, and the fields read-only.
  virtual void BeginWork() = 0;
  /// It has ended: the input not handled meanwhile (mouse, keys, and posted clicks, commands and
  /// close requests for the window and its controls) is dropped, then the controls are enabled.
  virtual void EndWork() = 0;
};

/// The state of one main window for its whole life.
struct Form1 {
  Form1(FileSystem& fileSystem, NameDecoder& nameDecoder, std::string folder)
      : fs(fileSystem), decoder(nameDecoder), programFolder(std::move(folder)) {}

  FileSystem& fs;
  NameDecoder& decoder;
  /// The folder of the executable, without a trailing separator.
  std::string programFolder;
  /// The entries of the last folder list read; kept between runs.
  EntryTable table{};
  /// Set once the settings have been saved, so a second close event does not save again.
  bool unloaded = false;
  /// Set while a click's handler runs, its dialogs included: a click or close that a dialog's
  /// message loop hands on meanwhile is dropped.
  bool busy = false;
};

/// The window opens, before it is first shown: the two fields get the folders of the settings
/// file (empty when there is none).
void Form_Load(Form1& form, Form1Port& port);

/// Browse for Text1 / Text2: the Save As dialog opens on BrowseInitialName; a name it returns that
/// ends with exactly "DUMMY" becomes the field without it, any other (or a cancel) changes nothing.
void Command1_Click(Form1& form, Form1Port& port);
void Command2_Click(Form1& form, Form1Port& port);

/// Runs Text1 into Text2 between BeginWork and EndWork, Label5 emptied and then showing each name
/// at once, and gives back the working directory; nothing while `form.busy`. Then shows the problem
/// list (RunProblemSummary, ProblemLines) or, for a refused run, a message box (RunMessage).
void Command3_Click(Form1& form, Form1Port& port);

/// The Save As dialog on ExportInitialName, refusing what ExportNameRefusal refuses, then the
/// export of Text1 to that name as Command3_Click runs (ExportProblemSummary, ExportMessage, and
/// ExportDoneMessage). The working directory given back is that before the dialog, on a cancel too.
void ExportMenu_Click(Form1& form, Form1Port& port);

/// The verification of Text2 against a run of Text1 as Command3_Click runs, writing nothing. Every
/// entry identical and nothing to tell: an information box (text::VerificationAllIdentical); else
/// as a run, with VerificationProblemSummary and VerificationMessage.
void VerifyMenu_Click(Form1& form, Form1Port& port);

/// The window is asked to close: false while `form.busy` (the close is dropped), else true.
bool Form_QueryUnload(const Form1& form);

/// The window closes: the settings are saved, or a message box says why not; the close goes on.
void Form_Unload(Form1& form, Form1Port& port);

/// The Save As name that browsing for a field holding `field` proposes: `field` + "DUMMY", or with
/// an empty field the program folder, `separator` unless it ends with one, and "DUMMY".
std::string BrowseInitialName(const std::string& field, const std::string& programFolder,
                              char separator);

/// The proposed file of the export: kExportFileName in the output field's folder `field`, or in
/// the program folder when it is empty (with `separator` between, unless the folder ends with one).
std::string ExportInitialName(const std::string& field, const std::string& programFolder,
                              char separator);

/// Why the export of the WebAuto folder `input` would refuse the file `html` (ExportTargetRefusal),
/// as a problem's line, writing nothing; empty when it would not, or would refuse the folder.
std::string ExportNameRefusal(FileSystem& fs, NameDecoder& decoder, const std::string& input,
                              const std::string& html);

/// The text of the message box of a run that did not start: the heading and every problem; empty
/// for a run that started.
std::string RunMessage(const RunReport& report);
/// The same for an export, with its own heading.
std::string ExportMessage(const RunReport& report);

/// The top of the problem list after a run that started with problems: how it went (failures, or
/// notices only) on a line of its own, then text::RunSummary; empty for any other run.
std::string RunProblemSummary(const RunReport& report);
/// The same after an export, with text::ExportSummary.
std::string ExportProblemSummary(const RunReport& report);

/// The information box after an export that started without a problem: text::ExportSummary; empty
/// for any other export.
std::string ExportDoneMessage(const RunReport& report);

/// RunMessage for a verification, with its own heading.
std::string VerificationMessage(const VerificationReport& report);

/// RunProblemSummary for a verification, with text::VerificationSummary: empty when it did not
/// start, or found every entry identical with no notice.
std::string VerificationProblemSummary(const VerificationReport& report);

/// The lines of the problem list, one per problem (text::FormatProblem): the failures, then the
/// notices, each in the report's order.
std::vector<std::string> ProblemLines(const RunReport& report);

}  // namespace vellport
