// The main window `Form1`: its state and its event handlers, written against a
// small port to the window system so they can be tested without a window.
// The Win32 window (main_window_win32.cc) creates the controls and calls
// the handlers; a fake port in the tests records what they do.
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

/// The controls of the window. The values are also their window ids, by which
/// the GUI tests find them; none is IDOK (1) or IDCANCEL (2), which the dialog
/// keys Enter and Esc send.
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

/// The file type a Save As dialog offers: its description shown in the list
/// of types (patterns included, e.g. "HTML ファイル (*.html;*.htm)"), the
/// patterns ("*.html;*.htm") and the extension added to a name typed without
/// one ("html").
struct SaveAsFileType {
  std::string description;
  std::string patterns;
  std::string defaultExtension;
};

/// Tells whether the Save As dialog may return the file name it is given:
/// the text to show the user when it may not (the dialog stays open for
/// another name), empty when it may.
using SaveAsCheck = std::function<std::string(const std::string& name)>;

/// The id of the window menu's item that writes the bookmark export: below
/// 0xF000 with its low four bits zero, as the system reserves those. Its
/// text is window_text::kExportMenuItem.
inline constexpr unsigned kExportMenuId = 0x0010;
/// The id of the window menu's item that verifies the output tree, below the
/// export's; its text is window_text::kVerifyMenuItem.
inline constexpr unsigned kVerifyMenuId = 0x0020;
/// The file type and proposed name of the export's Save As dialog.
extern const SaveAsFileType kExportFileType;
inline constexpr const char* kExportFileName = "webauto.html";

/// What the handlers need from the window system, and the process's working
/// directory, which a run moves (platform/process.h in the real window).
class Form1Port {
 public:
  virtual ~Form1Port() = default;
  /// The text of a control, as native text.
  virtual std::string GetText(Control control) = 0;
  virtual void SetText(Control control, const std::string& text) = 0;
  /// Repaints the whole window now, before the handler goes on.
  virtual void RepaintNow() = 0;
  /// Shows the Save As dialog modally with `initialName` as its file name and
  /// nothing else set. Returns the file name it reports when confirmed; an
  /// empty text when it was cancelled or could not be shown.
  virtual std::string AskSaveAsName(const std::string& initialName) = 0;
  /// The same dialog for a file of `type`: only that type is offered, and a
  /// name without an extension gets its default one. Each name the user
  /// confirms is given to `check` first, as the dialog would return it: its
  /// refusal is shown in a message box owned by the dialog, which stays open;
  /// then, for a file that exists, the user is asked whether to replace it
  /// (window_text::ReplaceQuestion), and the dialog stays open on a no.
  virtual std::string AskSaveAsFile(const std::string& initialName, const SaveAsFileType& type,
                                    const SaveAsCheck& check) = 0;
  /// Shows a message box owned by the window and waits until it is closed.
  virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
  /// The working directory; empty if it cannot be read.
  virtual std::string WorkingFolder() = 0;
  /// Makes `folder` the working directory again; false if it cannot.
  virtual bool SetWorkingFolder(const std::string& folder) = 0;
  /// Shows, in one dialog owned by the window and within the screen's work
  /// area, `summary` at the top and the problems `lines` below it (each may
  /// hold "\n"), visibly one after the other, in a list that scrolls when
  /// they do not fit and whose text can be selected and copied, with an OK
  /// button; waits until it is closed. `kind` tells how the run went.
  virtual void ShowProblemList(const std::string& summary, const std::vector<std::string>& lines,
                               MessageKind kind) = 0;
  /// A run, an export or a verification begins: the run button, both browse
  /// buttons and the window menu's export and verify items are disabled and
  /// the fields cannot be edited until EndWork.
  virtual void BeginWork() = 0;
  /// It has ended: the input the window did not handle meanwhile (mouse and
  /// keyboard messages, and posted clicks, commands, window-menu commands
  /// and close requests for the window and its controls) is dropped, then
  /// the controls are enabled again.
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
  /// Set once the settings have been saved, so a second close event (the
  /// session ending after the window closed) does not save again.
  bool unloaded = false;
  /// Set while a click's handler runs (a run, an export, a verification, a
  /// browse, and the dialogs they show): a click or close that a dialog's
  /// message loop hands on meanwhile is dropped, so one press never runs twice
  /// or inside itself.
  bool busy = false;
};

/// The window opens, before it is first shown: the two fields get the folders
/// of the settings file (empty when there is none).
void Form_Load(Form1& form, Form1Port& port);

/// Browse for the folder of Text1 / Text2: the Save As dialog is shown with
/// the field's text + "DUMMY" (the program folder + separator + "DUMMY" when
/// the field is empty), and when the name it returns ends with exactly
/// "DUMMY" the field becomes that name without those five characters.
/// Any other name, and an empty one (cancel), change nothing.
void Command1_Click(Form1& form, Form1Port& port);
void Command2_Click(Form1& form, Form1Port& port);

/// The run: between BeginWork and EndWork, Label5 is emptied and repainted,
/// then RunConversion runs with Text1, Text2 and a progress that sets Label5
/// and repaints at once, and the working directory is given back (folder
/// creation leaves it in the last entry's folder, which Windows then will not
/// let the user rename or delete). Then a run with problems shows them with
/// its summary in the problem list (RunProblemSummary, ProblemLines), a
/// refused run says why in a message box (RunMessage), and a clean run shows
/// nothing more than the finished text. Nothing happens while `form.busy`.
void Command3_Click(Form1& form, Form1Port& port);

/// The window menu's export item: the Save As dialog for an HTML file is
/// shown with ExportInitialName and refuses, while it is open, each name the
/// export would refuse as its file (ExportNameRefusal for Text1); when a name
/// is confirmed, ExportBookmarks writes the WebAuto folder of Text1 to it as
/// the run does its work (Label5 emptied, the progress, the working
/// directory given back, between BeginWork and EndWork), and its problems
/// are shown as a run's (ExportProblemSummary, ExportMessage); a clean
/// export ends with an information box (ExportDoneMessage). A refused export
/// (Text1 empty or not absolute, a file ExportBookmarks refuses: the WebAuto
/// data or in its folder, no regular file) writes nothing and its message
/// names the file. The working directory given back is the one of before the
/// dialog (which may have moved it), also when the dialog is cancelled; a
/// cancelled dialog changes nothing else. Nothing happens while `form.busy`.
void ExportMenu_Click(Form1& form, Form1Port& port);

/// The window menu's verify item: VerifyConversion compares the Item.dat
/// files under Text2 with what a run of Text1 would write, as the run does its
/// work (Label5 emptied, the progress, the working directory given back,
/// between BeginWork and EndWork), writing nothing. Every entry identical and
/// nothing to tell: an information box with text::VerificationAllIdentical;
/// differences or notices: the problem list (VerificationProblemSummary,
/// ProblemLines); a verification that did not start: a message box
/// (VerificationMessage). Nothing happens while `form.busy`.
void VerifyMenu_Click(Form1& form, Form1Port& port);

/// The window is asked to close: false while `form.busy`, so the close is
/// dropped, true otherwise.
bool Form_QueryUnload(const Form1& form);

/// The window closes: the settings are saved; if that fails a message box
/// says so. The close goes on either way.
void Form_Unload(Form1& form, Form1Port& port);

/// The initial file name of the Save As dialog for a field holding `field`.
std::string BrowseInitialName(const std::string& field, const std::string& programFolder,
                              char separator);

/// The proposed file of the export: kExportFileName in the folder of the
/// output field `field`, or in the program folder when the field is empty (a
/// separator is put between them when the folder has none at its end).
std::string ExportInitialName(const std::string& field, const std::string& programFolder,
                              char separator);

/// Why the export of the WebAuto folder `input` would refuse the file `html`
/// itself (ExportTargetRefusal, as a problem's line); empty when it would
/// not, or when it would refuse the folder field or the folder list instead,
/// which the export tells itself. Reads the folder list and writes nothing.
std::string ExportNameRefusal(FileSystem& fs, NameDecoder& decoder, const std::string& input,
                              const std::string& html);

/// The text of the message box of a run that did not start: the heading and
/// every problem (a refused run has one); empty for a run that started.
std::string RunMessage(const RunReport& report);
/// The same for an export, with its own heading.
std::string ExportMessage(const RunReport& report);

/// The text at the top of the problem list after a run that started with
/// problems: how it went (failures, or notices only) on a line of its own,
/// then text::RunSummary. Empty for a run without problems or not started.
std::string RunProblemSummary(const RunReport& report);
/// The same after an export, with text::ExportSummary.
std::string ExportProblemSummary(const RunReport& report);

/// The text of the information box after an export that started without a
/// problem: text::ExportSummary, which names the file and its counts. Empty
/// for any other export.
std::string ExportDoneMessage(const RunReport& report);

/// The text of the message box of a verification that did not start, as
/// RunMessage with its own heading; empty for one that started.
std::string VerificationMessage(const VerificationReport& report);

/// The text at the top of the problem list after a verification that started
/// and found something not identical (or only notices to tell): how it went
/// on a line of its own, then text::VerificationSummary. Empty when every
/// entry was identical without notices, or it did not start.
std::string VerificationProblemSummary(const VerificationReport& report);

/// The lines of the problem list: one per problem (text::FormatProblem),
/// the failures first, then the notices, each in the report's order.
std::vector<std::string> ProblemLines(const RunReport& report);

}  // namespace vellport
