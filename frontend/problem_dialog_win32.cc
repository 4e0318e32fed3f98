// The Win32 problem dialog (see problem_dialog_win32.h): a dialog box made
// from an in-memory template without controls; at WM_INITDIALOG it measures
// the screen, the font and read-only edit controls like its own, has
// LayOutProblemDialog place everything, and makes its controls there. The
// summary and the problem list are read-only edit controls, so their text can
// be selected and copied; each has a scroll bar only when it scrolls.
#include "frontend/problem_dialog_win32.h"

#include "frontend/problem_dialog.h"
#include "frontend/window_text.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace {

constexpr int kSummaryId = static_cast<int>(ProblemListControl::kSummary);
constexpr int kIconId = static_cast<int>(ProblemListControl::kIcon);
constexpr int kLinesId = static_cast<int>(ProblemListControl::kLines);

// The edit controls' styles: the summary looks like a label, the list has a
// border and is reached by Tab. Without ES_AUTOHSCROLL a line too wide after
// all would still be wrapped, never hidden.
constexpr DWORD kSummaryStyle = ES_MULTILINE | ES_READONLY;
constexpr DWORD kListStyle = WS_TABSTOP | ES_MULTILINE | ES_READONLY;
constexpr DWORD kListExStyle = WS_EX_CLIENTEDGE;

// What the dialog shows, handed to its WM_INITDIALOG.
struct Content {
  const std::string& summary;
  const std::vector<std::string>& problems;
  MessageKind kind;
  Dpi dpi;
};

// A dialog template without controls: the dialog makes them itself.
struct alignas(4) Template {
  DLGTEMPLATE dialog;
  WORD menu;
  WORD windowClass;
  WORD title;
};

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HWND MakeChild(HWND dialog, const wchar_t* windowClass, DWORD style, DWORD exStyle, int id,
               const std::wstring& text, const PixelRect& r) {
  HWND child = CreateWindowExW(
      exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(),
      r.Height(), dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  return child;
}

PixelRect WorkAreaOf(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  return {work.left, work.top, work.right, work.bottom};
}

// A window's device context with the dialog's font selected, given back
// with the old font when it goes.
class FontDc {
 public:
  explicit FontDc(HWND window) : window_(window), dc_(GetDC(window)) {
    if (dc_ != nullptr) old_ = SelectObject(dc_, DialogFont());
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  ~FontDc() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  // The width of `text` drawn on one line.
  int Width(std::string_view text) const {
    const std::wstring wide = win32::WidenForDisplay(text);
    SIZE size = {};
    if (dc_ == nullptr || wide.empty()) return 0;
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// What an edit control of `style` takes beside its text (border, margins),
// measured on one made for the purpose, and the height of its lines.
void MeasureEdit(HWND dialog, DWORD style, DWORD exStyle, int& insetWidth, int& insetHeight,
                 int& lineHeight) {
  HWND probe = MakeChild(dialog, L"EDIT", style, exStyle, 0, L"x\r\nx", {0, 0, 300, 300});
  RECT window = {};
  RECT client = {};
  RECT format = {};
  GetWindowRect(probe, &window);
  GetClientRect(probe, &client);
  SendMessageW(probe, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  insetWidth = (window.right - window.left) - (format.right - format.left);
  // The text's top margin, taken at the bottom too.
  insetHeight = (window.bottom - window.top) - client.bottom + 2 * (format.top - client.top);
  const auto top = [&](WPARAM at) {
    return static_cast<short>(HIWORD(SendMessageW(probe, EM_POSFROMCHAR, at, 0)));
  };
  lineHeight = top(3) - top(0);  // the second line's "x" against the first's
  DestroyWindow(probe);
}

ProblemDialogMetrics Measure(HWND dialog, Dpi dpi) {
  ProblemDialogMetrics metrics;
  metrics.dpi = dpi;
  metrics.workArea = WorkAreaOf(GetWindow(dialog, GW_OWNER));
  RECT frame = {};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  metrics.frameWidth = frame.right - frame.left;
  metrics.frameHeight = frame.bottom - frame.top;
  metrics.iconSize = GetSystemMetrics(SM_CXICON);
  metrics.scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
  MeasureEdit(dialog, kListStyle, kListExStyle, metrics.listInsetWidth, metrics.listInsetHeight,
              metrics.lineHeight);
  int ignored = 0;
  MeasureEdit(dialog, kSummaryStyle, 0, metrics.summaryInsetWidth, metrics.summaryInsetHeight,
              ignored);
  return metrics;
}

// Lays the dialog out for its content and makes its controls, in Tab order.
INT_PTR InitProblemDialog(HWND dialog, const Content& content) {
  SetWindowTextW(dialog, win32::WidenForDisplay(window_text::kTitle).c_str());
  const ProblemDialogMetrics metrics = Measure(dialog, content.dpi);
  ProblemDialogLayout layout;
  {
    const FontDc dc(dialog);
    layout = LayOutProblemDialog(content.summary, content.problems, metrics,
                                 [&dc](std::string_view text) { return dc.Width(text); });
  }
  const PixelRect& f = layout.frame;
  SetWindowPos(dialog, nullptr, f.left, f.top, f.Width(), f.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);

  HWND icon = MakeChild(dialog, L"STATIC", SS_ICON, 0, kIconId, L"", layout.icon);
  const LPCWSTR iconName =
      content.kind == MessageKind::kInformation ? IDI_INFORMATION : IDI_WARNING;
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  MoveWindow(icon, layout.icon.left, layout.icon.top, layout.icon.Width(), layout.icon.Height(),
             FALSE);
  const auto text = [](const std::string& utf8) { return win32::WidenForDisplay(utf8); };
  MakeChild(dialog, L"EDIT", kSummaryStyle | (layout.summaryScrolls ? WS_VSCROLL : 0), 0,
            kSummaryId, text(layout.summaryText), layout.summary);
  HWND lines = MakeChild(dialog, L"EDIT", kListStyle | (layout.listScrolls ? WS_VSCROLL : 0),
                         kListExStyle, kLinesId, L"", layout.list);
  SendMessageW(lines, EM_SETLIMITTEXT, 0, 0);  // the list is as long as it is
  SetWindowTextW(lines, text(layout.listText).c_str());
  HWND ok = MakeChild(dialog, L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK,
                      text(window_text::kCloseListButton), layout.ok);
  SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
  SetFocus(ok);
  return FALSE;  // the focus is set
}

INT_PTR CALLBACK ProblemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return InitProblemDialog(dialog, *reinterpret_cast<const Content*>(lParam));
    case WM_COMMAND:
      // OK, Enter, and Esc (IDCANCEL) close it.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowProblemDialog(HWND owner, const std::string& summary,
                       const std::vector<std::string>& problems, MessageKind kind, Dpi dpi) {
  const Content content{summary, problems, kind, dpi};
  Template dialog = {};
  dialog.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                          &dialog.dialog, owner, ProblemDialogProc,
                          reinterpret_cast<LPARAM>(&content));
}

}  // namespace vellport
