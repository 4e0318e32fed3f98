// The Win32 main window of Vellport.exe and the program's entry point: the
// window class, the controls laid out from twips at the real DPI, the message
// loop, the controls disabled and the input dropped while a run goes on, and
// the port through which the handlers of frontend/main_window.h reach the
// window (the problem dialog is problem_dialog_win32.h's). The window
// procedure only dispatches; what an event does is decided by the handlers.
// Its texts are window_text's, widened here.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "conversion/problem_text.h"
#include "frontend/main_window.h"
#include "frontend/problem_dialog_win32.h"
#include "frontend/twips.h"
#include "frontend/window_text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace {

constexpr wchar_t kClassName[] = L"VellportMainWindow";
constexpr int kIconId = 1;

// A text of window_text as the wide-character API takes it.
std::wstring Wide(const char* text) { return win32::WidenForDisplay(text); }

// A fixed-size tool window: small caption with only the close box, a border
// that cannot be dragged.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_TOOLWINDOW;

// ---- Layout, in twips (1/1440 inch) from the client area's top left ----

constexpr int kClientWidth = 4380;
constexpr int kClientHeight = 1995;

constexpr TwipsRect kLabel4Rect = {3120, 0, 1215, 255};
constexpr TwipsRect kLabel1Rect = {120, 120, 2895, 375};
constexpr TwipsRect kText1Rect = {120, 360, 3375, 270};
constexpr TwipsRect kCommand1Rect = {3600, 360, 735, 300};
constexpr TwipsRect kLabel2Rect = {120, 840, 2895, 375};
constexpr TwipsRect kLabel3Rect = {960, 885, 3495, 330};  // reaches past the right edge
constexpr TwipsRect kText2Rect = {120, 1080, 3375, 270};
constexpr TwipsRect kCommand2Rect = {3600, 1080, 735, 300};
constexpr TwipsRect kLabel5Rect = {840, 1560, 2175, 255};
constexpr TwipsRect kCommand3Rect = {3480, 1560, 855, 375};

// Fonts other than the default GUI font (face window_text::kFontFace), in
// hundredths of a point.
constexpr int kVersionFontSize = 900;  // Label4, bold
constexpr int kNoteFontSize = 825;     // Label3, regular
constexpr COLORREF kNavy = RGB(0, 0, 128);

enum class Kind { kLabel, kEdit, kButton };
enum class Font { kDefault, kVersion, kNote };

struct ControlDef {
  Control id;
  Kind kind;
  const char* text;  // UTF-8
  TwipsRect rect;
  DWORD align;  // SS_* of a label
  Font font;
};

// In creation order, which is also the z-order (the first on top) and the
// Tab order: the fields and buttons in focus order, then the labels, which
// take no focus. Text2 lies above Label3, and Label3 above Label2, where
// their rectangles overlap.
constexpr ControlDef kControls[] = {
    {Control::kText1, Kind::kEdit, "", kText1Rect, 0, Font::kDefault},
    {Control::kText2, Kind::kEdit, "", kText2Rect, 0, Font::kDefault},
    {Control::kCommand1, Kind::kButton, window_text::kBrowseButton, kCommand1Rect, 0,
     Font::kDefault},
    {Control::kCommand2, Kind::kButton, window_text::kBrowseButton, kCommand2Rect, 0,
     Font::kDefault},
    {Control::kCommand3, Kind::kButton, window_text::kRunButton, kCommand3Rect, 0, Font::kDefault},
    {Control::kLabel5, Kind::kLabel, "", kLabel5Rect, SS_CENTER, Font::kDefault},
    {Control::kLabel4, Kind::kLabel, window_text::kVersionLabel, kLabel4Rect, SS_RIGHT,
     Font::kVersion},
    {Control::kLabel3, Kind::kLabel, window_text::kOutputNote, kLabel3Rect, SS_LEFT, Font::kNote},
    {Control::kLabel2, Kind::kLabel, window_text::kOutputLabel, kLabel2Rect, SS_LEFT,
     Font::kDefault},
    {Control::kLabel1, Kind::kLabel, window_text::kWebAutoLabel, kLabel1Rect, SS_LEFT,
     Font::kDefault},
};

// ---- Handles, each released by its owner ----

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The screen's device context from GetDC(nullptr), given back with ReleaseDC.
struct ScreenDcReleaser {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcReleaser>;

Dpi ScreenDpi() {
  const ScreenDc screen(GetDC(nullptr));
  if (screen == nullptr) return {96, 96};
  return {GetDeviceCaps(screen.get(), LOGPIXELSX), GetDeviceCaps(screen.get(), LOGPIXELSY)};
}

UniqueFont MakeJapaneseFont(int hundredthsOfPoint, int weight, Dpi dpi) {
  return UniqueFont(CreateFontW(-MulDiv(hundredthsOfPoint, dpi.y, 7200), 0, 0, 0, weight, FALSE,
                                FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                Wide(window_text::kFontFace).c_str()));
}

// ---- The window's state and its port ----

struct App {
  App(FileSystem& fs, NameDecoder& decoder, std::string programFolder)
      : form(fs, decoder, std::move(programFolder)) {}
  Form1 form;
  Dpi dpi{96, 96};
  UniqueFont versionFont;
  UniqueFont noteFont;
  HWND lastFocus = nullptr;
  // The control that had the focus when a run or an export began.
  HWND focusBeforeWork = nullptr;
};

HWND Item(HWND window, Control control) { return GetDlgItem(window, static_cast<int>(control)); }

// ---- While a run goes on ----

// The controls that start something, disabled while a run or an export goes
// on, and the fields, read-only meanwhile.
constexpr Control kStarters[] = {Control::kCommand1, Control::kCommand2, Control::kCommand3};
constexpr Control kFields[] = {Control::kText1, Control::kText2};

// Sets whether the run button, the browse buttons and the export and verify
// items can be used and the fields edited.
void EnableStarters(HWND window, bool enable) {
  for (const Control control : kStarters) EnableWindow(Item(window, control), enable);
  for (const Control control : kFields) {
    SendMessageW(Item(window, control), EM_SETREADONLY, enable ? FALSE : TRUE, 0);
  }
  if (HMENU menu = GetSystemMenu(window, FALSE); menu != nullptr) {
    for (const unsigned item : {kExportMenuId, kVerifyMenuId}) {
      EnableMenuItem(menu, item, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    }
  }
}

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

// Removes from the queue what the window and its controls were sent while
// they handled nothing: mouse and keyboard input (the title bar's close box
// included), and posted clicks, commands, window-menu commands and close
// requests. Paint and other messages stay.
void DropQueuedInput(HWND window) {
  std::vector<HWND> targets = {window};
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&targets));
  struct Range {
    UINT first, last;
  };
  constexpr Range kDropped[] = {
      {WM_KEYFIRST, WM_KEYLAST},
      {WM_MOUSEFIRST, WM_MOUSELAST},
      {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
      {WM_COMMAND, WM_COMMAND},
      {WM_SYSCOMMAND, WM_SYSCOMMAND},
      {WM_CLOSE, WM_CLOSE},
      {BM_CLICK, BM_CLICK},
  };
  MSG message;
  for (HWND target : targets) {
    for (const Range& range : kDropped) {
      while (PeekMessageW(&message, target, range.first, range.last, PM_REMOVE)) {
      }
    }
  }
}

// ---- The export's Save As dialog: its names checked while it is open ----

// Whether the Save As dialog may return `file`, the name the user confirmed:
// not when `check` refuses it (said in a message box owned by the dialog),
// nor when it exists and the user does not want it replaced. The dialog's
// own question would come before the check, so the window asks it here.
bool AcceptsName(HWND dialog, const wchar_t* file, const SaveAsCheck& check) {
  const std::string name = win32::Narrow(file);
  const std::wstring title = Wide(window_text::kTitle);
  if (const std::string refusal = check(name); !refusal.empty()) {
    MessageBoxW(dialog, win32::WidenForDisplay(refusal).c_str(), title.c_str(),
                MB_OK | MB_ICONWARNING);
    return false;
  }
  const DWORD attributes = GetFileAttributesW(file);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return true;
  }
  return MessageBoxW(dialog, win32::WidenForDisplay(window_text::ReplaceQuestion(name)).c_str(),
                     title.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// The hook of the export's Save As dialog (`child` is the dialog's child that
// the hook serves): when the user confirms a name, the dialog closes only if
// AcceptsName lets it; else it stays open for another name.
UINT_PTR CALLBACK SaveAsHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
  if (notify->hdr.code != CDN_FILEOK) return 0;
  const auto& check = *reinterpret_cast<const SaveAsCheck*>(notify->lpOFN->lCustData);
  if (AcceptsName(GetParent(child), notify->lpOFN->lpstrFile, check)) return 0;
  SetWindowLongPtrW(child, DWLP_MSGRESULT, 1);
  return 1;
}

// The port of the real window. The browse's Save As dialog gets only the
// file name (and its owner, size and buffer, without which it cannot be
// shown); the export's also its file type and the check of its names.
class WindowPort : public Form1Port {
 public:
  WindowPort(HWND window, App& app) : window_(window), app_(app) {}

  std::string GetText(Control control) override {
    HWND item = Item(window_, control);
    const int length = GetWindowTextLengthW(item);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(item, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return win32::Narrow(text);
  }

  void SetText(Control control, const std::string& text) override {
    SetWindowTextW(Item(window_, control), win32::WidenForDisplay(text).c_str());
  }

  // Paints the window, then whatever else of it is due (a part another
  // window has just uncovered): paint messages only, so no input is handled,
  // and the system, seeing the queue read, never takes the window for hung.
  void RepaintNow() override {
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG message;
    for (int i = 0; i < 64 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT); ++i) {
      DispatchMessageW(&message);
    }
  }

  std::string AskSaveAsName(const std::string& initialName) override {
    return AskSaveAs(initialName, nullptr, nullptr);
  }

  std::string AskSaveAsFile(const std::string& initialName, const SaveAsFileType& type,
                            const SaveAsCheck& check) override {
    return AskSaveAs(initialName, &type, &check);
  }

  void ShowMessage(const std::string& text, MessageKind kind) override {
    const UINT icon = kind == MessageKind::kError     ? MB_ICONERROR
                      : kind == MessageKind::kWarning ? MB_ICONWARNING
                                                      : MB_ICONINFORMATION;
    MessageBoxW(window_, win32::WidenForDisplay(text).c_str(), Wide(window_text::kTitle).c_str(),
                MB_OK | icon);
  }

  std::string WorkingFolder() override { return CurrentFolder(); }
  bool SetWorkingFolder(const std::string& folder) override { return SetCurrentFolder(folder); }

  void ShowProblemList(const std::string& summary, const std::vector<std::string>& lines,
                       MessageKind kind) override {
    ShowProblemDialog(window_, summary, lines, kind, app_.dpi);
  }

  void BeginWork() override {
    app_.focusBeforeWork = GetFocus();
    EnableStarters(window_, false);
  }

  void EndWork() override {
    DropQueuedInput(window_);
    EnableStarters(window_, true);
    // The focus goes back where it was: at once while the window is active,
    // else when it is activated again (the window does not take the focus
    // from the program the user went to meanwhile).
    HWND focus = app_.focusBeforeWork;
    if (focus == nullptr || !IsChild(window_, focus)) return;
    if (GetActiveWindow() == window_) {
      SetFocus(focus);
    } else {
      app_.lastFocus = focus;
    }
  }

 private:
  // The Save As dialog with `initialName`; with a `type` and a `check`, its
  // one file type, its default extension, the names checked (SaveAsHook),
  // and the working directory left where it is.
  std::string AskSaveAs(const std::string& initialName, const SaveAsFileType* type,
                        const SaveAsCheck* check) {
    // Room for the longest path the wide-character API takes; nMaxFile
    // counts characters, not bytes.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring initial = win32::WidenForDisplay(initialName);
    initial.copy(file.data(), file.size() - 1);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // The filter is "description\0patterns\0\0".
    std::wstring filter;
    std::wstring extension;
    if (type != nullptr) {
      filter = win32::WidenForDisplay(type->description);
      filter += L'\0';
      filter += win32::WidenForDisplay(type->patterns);
      filter += L'\0';
      filter += L'\0';
      extension = win32::WidenForDisplay(type->defaultExtension);
      dialog.lpstrFilter = filter.c_str();
      dialog.nFilterIndex = 1;
      dialog.lpstrDefExt = extension.c_str();
      // The working directory stays where it is: the dialog would move it
      // to the folder the user went to.
      dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    }
    if (check != nullptr) {
      // With a hook the dialog is the Explorer-style one, resizable as the
      // dialog without one is.
      dialog.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
      dialog.lpfnHook = SaveAsHook;
      dialog.lCustData = reinterpret_cast<LPARAM>(check);
    }
    // Cancel, a closed dialog and a dialog that could not be shown all
    // report no name.
    if (!GetSaveFileNameW(&dialog)) return {};
    return win32::Narrow(file.data());
  }

  HWND window_;
  App& app_;
};

// ---- Message handling: each message goes to one function ----

void CreateControls(HWND window, App& app) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  const HFONT defaultFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ControlDef& def : kControls) {
    const PixelRect r = ToPixels(def.rect, app.dpi);
    const wchar_t* windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (def.kind) {
      case Kind::kEdit:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case Kind::kButton:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case Kind::kLabel:
        // Entry names are shown as they are: "&" is not a mnemonic.
        style |= def.align | SS_NOPREFIX;
        break;
    }
    HWND control = CreateWindowExW(
        exStyle, windowClass, Wide(def.text).c_str(), style, r.left, r.top, r.Width(), r.Height(),
        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.id)), instance, nullptr);
    const HFONT font = def.font == Font::kVersion ? app.versionFont.get()
                       : def.font == Font::kNote  ? app.noteFont.get()
                                                  : defaultFont;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

LRESULT OnCreate(HWND window, App& app) {
  app.versionFont = MakeJapaneseFont(kVersionFontSize, FW_BOLD, app.dpi);
  app.noteFont = MakeJapaneseFont(kNoteFontSize, FW_NORMAL, app.dpi);
  CreateControls(window, app);
  // The export and the verification are items of the window menu, so the
  // window's face stays as it is.
  HMENU menu = GetSystemMenu(window, FALSE);
  if (menu != nullptr) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kExportMenuId, Wide(window_text::kExportMenuItem).c_str());
    AppendMenuW(menu, MF_STRING, kVerifyMenuId, Wide(window_text::kVerifyMenuItem).c_str());
  }
  WindowPort port(window, app);
  Form_Load(app.form, port);
  return 0;
}

// The window menu: the export and verify items are handled here, everything
// else by the system. The low four bits of the id are the system's own.
LRESULT OnSystemCommand(HWND window, App& app, UINT message, WPARAM wParam, LPARAM lParam) {
  const unsigned item = static_cast<unsigned>(wParam & 0xFFF0);
  if (item != kExportMenuId && item != kVerifyMenuId) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  WindowPort port(window, app);
  if (item == kExportMenuId) {
    ExportMenu_Click(app.form, port);
  } else {
    VerifyMenu_Click(app.form, port);
  }
  return 0;
}

LRESULT OnCommand(HWND window, App& app, WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  WindowPort port(window, app);
  switch (static_cast<Control>(LOWORD(wParam))) {
    case Control::kCommand1:
      Command1_Click(app.form, port);
      break;
    case Control::kCommand2:
      Command2_Click(app.form, port);
      break;
    case Control::kCommand3:
      Command3_Click(app.form, port);
      break;
    default:
      break;
  }
  return 0;
}

// Labels on the window's face colour; the version label in navy.
LRESULT OnControlColorStatic(HDC dc, HWND control) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetDlgCtrlID(control) == static_cast<int>(Control::kLabel4)
                       ? kNavy
                       : GetSysColor(COLOR_BTNTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Keeps the focus on the control that had it when the window is activated
// again, starting with Text1, as a dialog box does.
LRESULT OnActivate(HWND window, App& app, WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window, focus)) app.lastFocus = focus;
  } else {
    HWND target = app.lastFocus != nullptr && IsWindow(app.lastFocus)
                      ? app.lastFocus
                      : Item(window, Control::kText1);
    SetFocus(target);
  }
  return 0;
}

LRESULT OnClose(HWND window, App& app) {
  // Asked while a run or one of its dialogs goes on (a message loop handed
  // it on): dropped.
  if (!Form_QueryUnload(app.form)) return 0;
  WindowPort port(window, app);
  Form_Unload(app.form, port);
  DestroyWindow(window);
  return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  App* app = reinterpret_cast<App*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, *app);
    case WM_COMMAND:
      return OnCommand(window, *app, wParam);
    case WM_SYSCOMMAND:
      return OnSystemCommand(window, *app, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
      return OnControlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE:
      return OnActivate(window, *app, wParam);
    case WM_CLOSE:
      return OnClose(window, *app);
    case WM_ENDSESSION:
      // The session ends without WM_CLOSE: the settings are saved all the same.
      if (wParam) {
        WindowPort port(window, *app);
        Form_Unload(app->form, port);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

// The window with a client area of the given size, centred on the work area
// of the primary screen.
HWND CreateMainWindow(HINSTANCE instance, App& app) {
  RECT frame = {0, 0, Pixels(kClientWidth, app.dpi.x), Pixels(kClientHeight, app.dpi.y)};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + (work.right - work.left - width) / 2;
  const int y = work.top + (work.bottom - work.top - height) / 2;
  return CreateWindowExW(kWindowExStyle, kClassName, Wide(window_text::kTitle).c_str(),
                         kWindowStyle, x, y, width, height, nullptr, nullptr, instance, &app);
}

int RunMainWindow(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("");
  if (decoder == nullptr) {
    MessageBoxW(nullptr, win32::WidenForDisplay(text::UnknownEncoding("ANSI")).c_str(),
                Wide(window_text::kTitle).c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
  App app(RealFileSystem(), *decoder, ProgramFolder());
  app.dpi = ScreenDpi();
  if (!RegisterWindowClass(instance)) return 1;
  HWND window = CreateMainWindow(instance, app);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift+Tab move between the fields and buttons.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace
}  // namespace vellport

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return vellport::RunMainWindow(instance);
}
