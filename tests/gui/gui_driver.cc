// GUI tests of Vellport.exe: a Win32 program that copies the executable into
// temporary program folders, starts it and drives its window from outside as
// a user would, through window messages: the window's look, a run, the real
// Save As dialog, the problem dialog's size and texts, the bookmark export and
// the verification of the window menu with the export's checks inside the
// Save As dialog, message boxes, closing and starting again.
//
// The executable to test is named by the environment variable
// VELLPORT_GUI_EXE (a Windows path, or a Unix path under Wine's Z: drive).
// Runs under Wine with the Japanese code page (scripts/gui-test.sh) or on
// Windows.
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "conversion/problem_text.h"
#include "frontend/main_window.h"
#include "frontend/problem_dialog.h"
#include "frontend/window_text.h"
#include "tests/test_util.h"
#include "version.h"

namespace vellport {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

// ---- Text ----

std::wstring Widen(std::u8string_view text) {
  if (text.empty()) return {};
  const char* bytes = reinterpret_cast<const char*>(text.data());
  const int size = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes, size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes, size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Encode(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, wide.data(), size,
                                                                 nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()),
                      nullptr, nullptr);
  return bytes;
}

// UTF-8 for test output and comparisons.
std::string Utf8(std::wstring_view wide) { return Encode(wide, CP_UTF8); }
std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }
// The bytes of the Japanese ANSI code page, as WebAuto writes its files.
std::string Cp932(std::u8string_view text) { return Encode(Widen(text), 932); }

// ---- Files ----

using fakes::ReadBytes;

// Writes a whole file, making its folder first.
void WriteBytes(const stdfs::path& path, const std::string& bytes) {
  stdfs::create_directories(path.parent_path());
  EXPECT_TRUE(fakes::WriteBytes(path, bytes)) << Utf8(path.wstring());
}

// A path with a trailing separator, as the fields hold folders.
std::wstring FolderText(const stdfs::path& folder) { return (folder / L"").wstring(); }

// ---- Waiting ----

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
}

// ---- Windows of another process ----

// Waits until the thread of `window` takes messages again: a sent WM_NULL is
// answered only between the handling of other messages, so whatever the
// thread was doing when it was sent (a handler, a dialog being shown) has
// been done by then. Posted messages still in its queue may come after.
bool RoundTrip(HWND window) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &ignored) != 0;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// The text of any window of any process. GetWindowTextW cannot read another
// process's edit control; WM_GETTEXT is marshalled for every class.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 20000, &length)) {
    return L"<no answer>";
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, 20000, &got);
  text.resize(got);
  return text;
}

void SetTextOf(HWND window, const std::wstring& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                      20000, &result);
}

struct TopLevelSearch {
  DWORD pid;
  HWND owner;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<TopLevelSearch*>(data);
  DWORD windowPid = 0;
  GetWindowThreadProcessId(window, &windowPid);
  if (windowPid != search.pid || !IsWindowVisible(window)) return TRUE;
  const bool dialog = ClassOf(window) == L"#32770";
  const bool match =
      search.owner != nullptr ? dialog && GetWindow(window, GW_OWNER) == search.owner : !dialog;
  if (!match) return TRUE;
  search.found = window;
  return FALSE;
}

// A visible top-level window of process `pid`: of class #32770 and owned by
// `owner` when `owner` is given, otherwise not of that class.
HWND FindTopLevel(DWORD pid, HWND owner) {
  TopLevelSearch search{pid, owner, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Rectangle of a control in its parent's client coordinates.
RECT ClientRectOf(HWND control, HWND parent) {
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Show(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

// ---- Layout as the window is designed, in twips ----

constexpr int kTwipsPerInch = 1440;

struct Dpi {
  int x, y;
};

Dpi ScreenDpi() {
  HDC screen = GetDC(nullptr);
  Dpi dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
  ReleaseDC(nullptr, screen);
  return dpi;
}

int Pixels(int twips, int dpi) { return MulDiv(twips, dpi, kTwipsPerInch); }

struct TwipsRect {
  int left, top, width, height;
};

RECT ToPixels(const TwipsRect& r, Dpi dpi) {
  return {Pixels(r.left, dpi.x), Pixels(r.top, dpi.y), Pixels(r.left + r.width, dpi.x),
          Pixels(r.top + r.height, dpi.y)};
}

constexpr int kNotLabel = -1;

struct ExpectedControl {
  Control id;
  const wchar_t* windowClass;
  std::u8string_view text;
  TwipsRect rect;
  int align;  // SS_LEFT, SS_RIGHT or SS_CENTER for a label
};

const ExpectedControl kExpected[] = {
    {Control::kLabel4, L"Static", u8"" VELLPORT_VERSION_TEXT, {3120, 0, 1215, 255}, SS_RIGHT},
    {Control::kLabel1, L"Static", u8"WebAutoの場所", {120, 120, 2895, 375}, SS_LEFT},
    {Control::kText1, L"Edit", u8"", {120, 360, 3375, 270}, kNotLabel},
    {Control::kCommand1, L"Button", u8"参照...", {3600, 360, 735, 300}, kNotLabel},
    {Control::kLabel2, L"Static", u8"保存場所", {120, 840, 2895, 375}, SS_LEFT},
    {Control::kLabel3,
     L"Static",
     u8"WebAutoというフォルダーを作って保存します",
     {960, 885, 3495, 330},
     SS_LEFT},
    {Control::kText2, L"Edit", u8"", {120, 1080, 3375, 270}, kNotLabel},
    {Control::kCommand2, L"Button", u8"参照...", {3600, 1080, 735, 300}, kNotLabel},
    {Control::kLabel5, L"Static", u8"", {840, 1560, 2175, 255}, SS_CENTER},
    {Control::kCommand3, L"Button", u8"実行!!", {3480, 1560, 855, 375}, kNotLabel},
};

// The buttons that start something, disabled while a run goes on.
constexpr Control kStarterButtons[] = {Control::kCommand1, Control::kCommand2, Control::kCommand3};

// ---- The program under test ----

stdfs::path AppPath() {
  const wchar_t* value = _wgetenv(L"VELLPORT_GUI_EXE");
  std::wstring path = value != nullptr ? value : L"";
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;  // Wine maps / to Z:
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// The folder all tests work in, removed at the end.
stdfs::path& WorkRoot() {
  static stdfs::path root;
  return root;
}

// Vellport.exe copied into a fresh program folder `name` under the work root.
stdfs::path InstallApp(const std::wstring& name) {
  const stdfs::path folder = WorkRoot() / name;
  stdfs::create_directories(folder);
  const stdfs::path exe = folder / L"Vellport.exe";
  stdfs::copy_file(AppPath(), exe, stdfs::copy_options::overwrite_existing);
  return exe;
}

// One running Vellport.exe and its main window. Closed (or, failing that,
// ended) when it goes out of scope.
class RunningApp {
 public:
  ~RunningApp() {
    if (process_ == nullptr) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(process_, 15000) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
    }
    CloseHandle(process_);
  }

  // Starts `exe` in a working folder other than its own and waits until its
  // main window is shown.
  bool Start(const stdfs::path& exe) {
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const std::wstring workingFolder = WorkRoot().wstring();
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &info)) {
      ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
      return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid = info.dwProcessId;
    const bool shown = WaitFor([&] {
      window = FindTopLevel(pid, nullptr);
      return window != nullptr && Item(Control::kCommand3) != nullptr;
    });
    if (!shown) ADD_FAILURE() << "the main window did not appear";
    return shown;
  }

  HWND Item(Control control) const { return GetDlgItem(window, static_cast<int>(control)); }
  std::string Text(Control control) const { return Utf8(TextOf(Item(control))); }
  void SetText(Control control, const std::wstring& text) const { SetTextOf(Item(control), text); }

  // Presses a button as a click would: the button's notification to the
  // window, which needs neither focus nor activation.
  void Click(Control button) const {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<int>(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(button)));
  }

  // A dialog box owned by the main window (the Save As dialog, a message box).
  HWND WaitForDialog(std::chrono::milliseconds timeout = 15s) const {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindTopLevel(pid, window)) != nullptr; }, timeout);
    return dialog;
  }

  // Closes the window as its close box does and waits for the program to end.
  bool CloseAndWait() {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return Ended();
  }

  bool Ended(DWORD timeoutMs = 20000) {
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    exitCode = code;
    return true;
  }

  HWND window = nullptr;
  DWORD pid = 0;
  DWORD exitCode = 0;

 private:
  HANDLE process_ = nullptr;
};

// The text of a message box (its static text has the id 0xFFFF).
std::string MessageBoxText(HWND box) { return Utf8(TextOf(GetDlgItem(box, 0xFFFF))); }

// The problem list's controls: the summary and the list.
constexpr int kListSummary = static_cast<int>(ProblemListControl::kSummary);
constexpr int kListLines = static_cast<int>(ProblemListControl::kLines);

bool IsProblemList(HWND dialog) { return GetDlgItem(dialog, kListLines) != nullptr; }

// `text` split at `separator`.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;
       from = at + separator.size()) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

// A text as it was before it was broken into lines: without its CR LF.
std::string Unbroken(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
  return text;
}

// The problems of the problem list, a blank line between two, each as it was
// before it was broken into lines.
std::vector<std::string> ListedProblems(HWND dialog) {
  std::vector<std::string> problems =
      Split(Utf8(TextOf(GetDlgItem(dialog, kListLines))), "\r\n\r\n");
  for (std::string& problem : problems) problem = Unbroken(problem);
  return problems;
}

// The summary at the top of the problem list, as it was before it was broken.
std::string ListedSummary(HWND dialog) {
  return Unbroken(Utf8(TextOf(GetDlgItem(dialog, kListSummary))));
}

// Presses a key on the control that has the focus in `window`'s thread, as
// the keyboard would send it there.
void PressKey(HWND window, WPARAM key) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  HWND target = info.hwndFocus != nullptr ? info.hwndFocus : window;
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
  PostMessageW(target, WM_KEYDOWN, key, 1 | (scan << 16));
  PostMessageW(target, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void PressDialogButton(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool WaitUntilGone(HWND window) {
  return WaitFor([&] { return !IsWindow(window); }, 20s);
}

// The file name box of the Save As dialog.
constexpr int kFileNameBox = cmb13;

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(AppPath().empty()) << "VELLPORT_GUI_EXE is not set";
    ASSERT_TRUE(stdfs::exists(AppPath())) << Utf8(AppPath().wstring());
    ASSERT_EQ(GetACP(), 932u) << "the tests expect the Japanese ANSI code page";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = WorkRoot() / Widen(std::u8string(reinterpret_cast<const char8_t*>(info->name())));
    stdfs::create_directories(dir);
  }

  // Waits for Label5 to show the finish text after a run.
  // Waits until a run has ended: the finished text is shown and the run
  // button takes clicks again. The text comes a moment before the end, and a
  // click made in between is input made during the run, which is dropped.
  void WaitForFinished(RunningApp& app) {
    const std::string finished = text::kFinishedText;
    EXPECT_TRUE(WaitFor(
        [&] {
          return app.Text(Control::kLabel5) == finished &&
                 IsWindowEnabled(app.Item(Control::kCommand3));
        },
        60s))
        << "Label5 shows \"" << app.Text(Control::kLabel5) << "\", the run button is "
        << (IsWindowEnabled(app.Item(Control::kCommand3)) ? "enabled" : "disabled");
  }

  // Starts a copy of the program in the folder `program` with Text1 and
  // Text2 set to `in` and `out`, which is made.
  bool StartWithFolders(RunningApp& app, const std::wstring& program, const stdfs::path& in,
                        const stdfs::path& out) {
    if (!app.Start(InstallApp(program))) return false;
    return SetFolders(app, in, out);
  }

  // Sets Text1 and Text2 of a running program to `in` and `out`, which is made.
  static bool SetFolders(RunningApp& app, const stdfs::path& in, const stdfs::path& out) {
    stdfs::create_directories(out);
    app.SetText(Control::kText1, FolderText(in));
    app.SetText(Control::kText2, FolderText(out));
    return true;
  }

  stdfs::path dir;
};

// ---- The window as it is shown ----

TEST_F(GuiTest, WindowHasTheDesignedCaptionStylesSizeAndPlace) {
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-look")));
  const Dpi dpi = ScreenDpi();

  EXPECT_EQ(Utf8(TextOf(app.window)), "Vellport");
  const LONG style = GetWindowLongW(app.window, GWL_STYLE);
  const LONG exStyle = GetWindowLongW(app.window, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION) << "a caption";
  EXPECT_TRUE(style & WS_SYSMENU) << "a close box";
  EXPECT_FALSE(style & WS_THICKFRAME) << "the border cannot be dragged";
  EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "no maximize box";
  EXPECT_FALSE(style & WS_MINIMIZEBOX) << "no minimize box";
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "a tool window";

  RECT client = {};
  GetClientRect(app.window, &client);
  EXPECT_EQ(client.right, Pixels(4380, dpi.x)) << "client width at " << dpi.x << " dpi";
  EXPECT_EQ(client.bottom, Pixels(1995, dpi.y)) << "client height at " << dpi.y << " dpi";
  if (dpi.x == 96 && dpi.y == 96) {
    EXPECT_EQ(client.right, 292);
    EXPECT_EQ(client.bottom, 133);
  }
  // The DPI the test was asked to run at (scripts/gui-test.sh sets it).
  if (const wchar_t* wanted = _wgetenv(L"VELLPORT_GUI_DPI"); wanted != nullptr && *wanted) {
    EXPECT_EQ(dpi.x, _wtoi(wanted));
    EXPECT_EQ(dpi.y, _wtoi(wanted));
  }

  RECT frame = {};
  GetWindowRect(app.window, &frame);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1)
      << "window " << Show(frame) << " work area " << Show(work);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1)
      << "window " << Show(frame) << " work area " << Show(work);
}

TEST_F(GuiTest, EveryControlHasItsTextRectangleAndAlignment) {
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-controls")));
  const Dpi dpi = ScreenDpi();
  for (const ExpectedControl& expected : kExpected) {
    SCOPED_TRACE(Utf8(expected.windowClass) + " " + std::to_string(static_cast<int>(expected.id)) +
                 " \"" + Utf8(expected.text) + "\"");
    HWND control = app.Item(expected.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Utf8(ClassOf(control)), Utf8(expected.windowClass));
    EXPECT_EQ(Utf8(TextOf(control)), Utf8(expected.text));
    const RECT want = ToPixels(expected.rect, dpi);
    const RECT got = ClientRectOf(control, app.window);
    EXPECT_TRUE(EqualRect(&got, &want)) << "rectangle " << Show(got) << ", expected " << Show(want);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    EXPECT_TRUE(style & WS_VISIBLE);
    if (expected.align != kNotLabel) {
      EXPECT_EQ(style & SS_TYPEMASK, expected.align) << "alignment";
      EXPECT_FALSE(style & WS_TABSTOP) << "a label takes no focus";
    } else {
      EXPECT_TRUE(style & WS_TABSTOP) << "reached by Tab";
    }
  }
}

TEST_F(GuiTest, TabMovesThroughFieldsAndButtonsInOrder) {
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-tab")));
  const Control order[] = {Control::kText1,    Control::kText2,    Control::kCommand1,
                           Control::kCommand2, Control::kCommand3, Control::kText1};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    HWND next = GetNextDlgTabItem(app.window, app.Item(order[i]), FALSE);
    EXPECT_EQ(GetDlgCtrlID(next), static_cast<int>(order[i + 1]))
        << "after " << static_cast<int>(order[i]);
  }

  // The Tab key itself, through the program's message loop.
  const DWORD thread = GetWindowThreadProcessId(app.window, nullptr);
  auto focus = [&] {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    return GetDlgCtrlID(info.hwndFocus);
  };
  EXPECT_TRUE(WaitFor([&] { return focus() == static_cast<int>(Control::kText1); }, 5s))
      << "the focus starts in Text1, is on " << focus();
  for (std::size_t i = 1; i < std::size(order); ++i) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(info.hwndFocus, WM_KEYUP, VK_TAB, 0xC00F0001);
    const int want = static_cast<int>(order[i]);
    EXPECT_TRUE(WaitFor([&] { return focus() == want; }, 5s))
        << "Tab should reach " << want << ", focus is on " << focus();
  }
}

// The count of pixels of exactly `colour` on the screen inside `control`.
int PixelsOfColour(HWND control, COLORREF colour) {
  RECT r = {};
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (GetPixel(screen, x, y) == colour) ++count;
    }
  }
  ReleaseDC(nullptr, screen);
  return count;
}

TEST_F(GuiTest, VersionLabelIsNavy) {
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-colour")));
  const COLORREF navy = RGB(0, 0, 128);
  int versionNavy = 0;
  EXPECT_TRUE(WaitFor(
      [&] { return (versionNavy = PixelsOfColour(app.Item(Control::kLabel4), navy)) > 0; }, 5s))
      << "no navy pixel in the version label";
  EXPECT_EQ(PixelsOfColour(app.Item(Control::kLabel1), navy), 0) << "the captions are not navy";
}

TEST_F(GuiTest, ProgramCarriesVersionIconAndManifest) {
  const std::wstring exe = AppPath().wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  auto value = [&](const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length))
      return std::string("<none>");
    return Utf8(std::wstring_view(text, length > 0 ? length - 1 : 0));
  };
  EXPECT_EQ(value(L"ProductName"), "Vellport");
  EXPECT_EQ(value(L"ProductVersion"), VELLPORT_VERSION_SHORT);
  EXPECT_EQ(value(L"FileVersion"), VELLPORT_VERSION_SHORT);

  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // The icon the window class is given, at the sizes of the caption and of
  // Explorer. (Wine does not answer WM_GETICON across processes, so the
  // running window's icon cannot be read back.)
  for (int size : {16, 32, 48}) {
    HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
    EXPECT_NE(icon, nullptr) << "icon 1 at " << size << " pixels";
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  }
  HRSRC manifestInfo = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(manifestInfo, nullptr) << "manifest 1";  // RT_MANIFEST
  HGLOBAL loaded = LoadResource(module, manifestInfo);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                             SizeofResource(module, manifestInfo));
  FreeLibrary(module);
  for (const char* part :
       {"Microsoft.Windows.Common-Controls", "asInvoker",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos) << "the ANSI code page stays";
  // The program's own identity carries the project's version (the common
  // controls' one is 6.0.0.0).
  const std::string version = "version=\"" + std::to_string(VELLPORT_VERSION_MAJOR) + "." +
                              std::to_string(VELLPORT_VERSION_MINOR) + "." +
                              std::to_string(VELLPORT_VERSION_PATCH) + ".0\"";
  EXPECT_NE(manifest.find(version), std::string::npos) << version;
}

// ---- The run ----

// A WebAuto folder in CP932: ニュース (top level) with スポーツ inside it, and
// 表示 (its first character's second byte is 0x5C, a backslash) at the top level.
stdfs::path MakeWebAuto(const stdfs::path& dir) {
  const stdfs::path in = dir / Widen(u8"WebAuto データ");
  WriteBytes(in / L"webauto.wfd",
             Cp932(u8"name=ニュース\r\nno=1\r\noya=-1\r\nname=スポーツ\r\nno=2\r\noya=1\r\n"
                   u8"name=表示\r\nno=3\r\noya=-1\r\n"));
  WriteBytes(in / Widen(u8"ニュース.wdt"),
             Cp932(u8"name=朝刊\r\nURL=http://news.example/朝\r\nname=夕刊\r\nURL=http://"
                   u8"news.example/夕\r\n"));
  WriteBytes(in / Widen(u8"スポーツ.wdt"), Cp932(u8"name=野球\r\nURL=http://sport.example/\r\n"));
  WriteBytes(in / Widen(u8"表示.wdt"),
             Cp932(u8"memo=x\r\nname=表\tタブ\r\nURL=http://x.example/\r\n"));
  return in;
}

TEST_F(GuiTest, RunConvertsTheWebAutoFolderAndShowsFinished) {
  const stdfs::path in = MakeWebAuto(dir);
  const stdfs::path out = dir / Widen(u8"出力先");
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-run", in, out));
  app.Click(Control::kCommand3);
  WaitForFinished(app);

  const stdfs::path base = out / L"webauto";
  EXPECT_EQ(ReadBytes(base / Widen(u8"01-ニュース") / L"Item.dat"),
            Cp932(u8"朝刊\thttp://news.example/朝\r\n夕刊\thttp://news.example/夕\r\n"));
  EXPECT_EQ(ReadBytes(base / Widen(u8"01-ニュース") / Widen(u8"02-スポーツ") / L"Item.dat"),
            Cp932(u8"野球\thttp://sport.example/\r\n"));
  EXPECT_EQ(ReadBytes(base / Widen(u8"03-表示") / L"Item.dat"),
            Cp932(u8"表\tタブ\thttp://x.example/\r\n"));
  ASSERT_TRUE(RoundTrip(app.window)) << "the window does not answer after the run";
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "a clean run shows no message";

  // The program no longer stands in the last entry's folder, so it can be
  // renamed while the window is open.
  const stdfs::path last = base / Widen(u8"03-表示");
  std::error_code renamed;
  stdfs::rename(last, base / L"renamed", renamed);
  EXPECT_FALSE(renamed) << "the last entry's folder cannot be renamed: " << renamed.message();
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.exitCode, 0u);
}

TEST_F(GuiTest, ProblemsOfARunAreListedUnderItsSummaryInOneDialog) {
  const stdfs::path in = dir / L"in";
  WriteBytes(in / L"webauto.wfd",
             "name=CON\r\noya=-1\r\nname=Missing\r\noya=-1\r\nname=Good\r\noya=-1\r\n");
  WriteBytes(in / L"Good.wdt", "name=g\r\nURL=http://g.example/\r\n");
  const stdfs::path out = dir / L"out";
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-problems", in, out));
  app.Click(Control::kCommand3);

  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no dialog after the run";
  ASSERT_TRUE(IsProblemList(box)) << "not the problem list: " << MessageBoxText(box);
  EXPECT_EQ(Utf8(ClassOf(box)), "#32770");
  EXPECT_EQ(Utf8(TextOf(box)), "Vellport");
  const std::string summary = ListedSummary(box);
  EXPECT_EQ(summary.rfind(Utf8(u8"変換できなかったものがあります。変換の結果: "), 0), 0u)
      << summary;
  EXPECT_NE(summary.find(Utf8(u8"フォルダー1個、ブックマーク1件")), std::string::npos) << summary;
  const std::vector<std::string> lines = ListedProblems(box);
  ASSERT_EQ(lines.size(), 2u) << Utf8(TextOf(GetDlgItem(box, kListLines)));
  EXPECT_NE(lines[0].find("CON"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Missing.wdt"), std::string::npos) << lines[1];
  EXPECT_EQ(app.Text(Control::kLabel5), text::kFinishedText) << "the list comes after the run";
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  ASSERT_TRUE(RoundTrip(app.window));
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "one dialog per run";
  EXPECT_EQ(ReadBytes(out / L"webauto" / L"03-Good" / L"Item.dat"), "g\thttp://g.example/\r\n");
  EXPECT_TRUE(stdfs::is_directory(out / L"webauto" / L"02-Missing"));
  EXPECT_FALSE(stdfs::exists(out / L"webauto" / L"01-CON"));
}

// A WebAuto folder whose run has 151 problems, failures and notices mixed in
// the list: 50 names that cannot be folder names, 50 entries inside them
// (placed at the top, a notice each) without a bookmark file (a failure
// each), and 5 entries after the hundredth.
stdfs::path MakeManyProblems(const stdfs::path& dir) {
  const stdfs::path in = dir / L"many";
  std::string list;
  for (int k = 1; k <= 50; ++k) list += "name=bad*" + std::to_string(k) + "\r\noya=-1\r\n";
  for (int k = 51; k <= 105; ++k) {
    list += "name=kid" + std::to_string(k) + "\r\noya=" + std::to_string(k - 50) + "\r\n";
  }
  WriteBytes(in / L"webauto.wfd", list);
  return in;
}

TEST_F(GuiTest, ProblemDialogFitsTheWorkAreaAndListsEveryProblem) {
  const stdfs::path in = MakeManyProblems(dir);
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-many", in, dir / L"out"));
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int dpi = ScreenDpi().y;

  for (const WPARAM closeKey : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(closeKey == VK_ESCAPE ? "closed with Esc" : "closed with Enter");
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(app.Item(Control::kCommand3)) != FALSE; }));
    app.Click(Control::kCommand3);
    HWND box = app.WaitForDialog(60s);
    ASSERT_NE(box, nullptr) << "no dialog after the run";
    ASSERT_TRUE(IsProblemList(box)) << MessageBoxText(box);
    EXPECT_EQ(GetWindow(box, GW_OWNER), app.window);

    // Within the work area at this DPI, title bar and OK button included.
    RECT frame = {};
    GetWindowRect(box, &frame);
    EXPECT_TRUE(Inside(frame, work))
        << "dialog " << Show(frame) << ", work area " << Show(work) << " at " << dpi << " dpi";
    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr) << "no OK button";
    EXPECT_TRUE(IsWindowVisible(ok));
    EXPECT_EQ(Utf8(TextOf(ok)), "OK");
    RECT okRect = {};
    GetWindowRect(ok, &okRect);
    RECT client = {};
    GetClientRect(box, &client);
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_TRUE(Inside(okRect, client)) << "OK " << Show(okRect) << ", client " << Show(client);
    DWORD_PTR defId = 0;
    SendMessageTimeoutW(box, DM_GETDEFID, 0, 0, SMTO_NORMAL, 20000, &defId);
    EXPECT_EQ(defId, static_cast<DWORD_PTR>(MAKELONG(IDOK, DC_HASDEFID))) << "OK is the default";

    // Every problem, failures first, in a read-only list that scrolls.
    HWND list = GetDlgItem(box, kListLines);
    const LONG style = GetWindowLongW(list, GWL_STYLE);
    EXPECT_EQ(Utf8(ClassOf(list)), "Edit");
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & WS_VSCROLL);
    const std::vector<std::string> lines = ListedProblems(box);
    ASSERT_EQ(lines.size(), 151u);
    EXPECT_NE(lines[0].find("bad*1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find(Utf8(u8"最上位")), std::string::npos) << lines[0];
    EXPECT_NE(lines[150].find("kid100"), std::string::npos) << lines[150];
    EXPECT_NE(lines[150].find(Utf8(u8"最上位に作成しました")), std::string::npos) << lines[150];
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(Utf8(u8"ほか")) == 0; }),
              0)
        << "nothing is left out";
    DWORD_PTR first = 0;
    SendMessageTimeoutW(list, WM_VSCROLL, SB_BOTTOM, 0, SMTO_NORMAL, 20000, &first);
    SendMessageTimeoutW(list, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 20000, &first);
    EXPECT_GT(first, 0u) << "the list does not scroll";

    // Its text can be selected whole and copied.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(list, EM_SETSEL, 0, -1, SMTO_NORMAL, 20000, &ignored);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageTimeoutW(list, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end), SMTO_NORMAL, 20000, &ignored);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, TextOf(list).size());
    SendMessageTimeoutW(list, WM_COPY, 0, 0, SMTO_NORMAL, 20000, &ignored);
    std::wstring copied;
    EXPECT_TRUE(WaitFor(
        [&] {
          if (!OpenClipboard(nullptr)) return false;
          if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
            if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
              copied = text;
              GlobalUnlock(data);
            }
          }
          CloseClipboard();
          return !copied.empty();
        },
        5s));
    EXPECT_EQ(Utf8(copied), Utf8(TextOf(list)));

    PressKey(box, closeKey);
    EXPECT_TRUE(WaitUntilGone(box)) << "the key did not close the dialog";
  }
}

// The problem dialog's design, in twips, as the window's: its margin, the
// gap above OK, OK's size, and the widest client area.
constexpr int kDialogMargin = 150;
constexpr int kDialogGap = 120;
constexpr int kDialogButtonWidth = 1320;
constexpr int kDialogButtonHeight = 390;
constexpr int kDialogMaxClientWidth = 9600;

// Folders an earlier run left in the output, with Japanese names and many
// blanks: the run's notice about them is broken into lines, and a line end
// falls inside one of them wherever the lines end.
constexpr std::u8string_view kLeftovers[] = {
    u8"05-旅行 の しおり",      u8"06-ニュース 速報 まとめ", u8"07-趣味 と 実益 の 集",
    u8"08-仕事 で 使う サイト", u8"09-料理 の レシピ 集",    u8"10-子ども の 学校 関係",
    u8"11-音楽 と 映画 の 話",  u8"12-買い物 の メモ 帳",    u8"13-地図 と 路線 案内",
    u8"14-健康 と 運動 の 記録"};

// A sent message's answer, 0 when there is none.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 20000, &answer);
  return static_cast<LRESULT>(answer);
}

// The top of line `line` of an edit control, in its client coordinates.
int LineTop(HWND edit, int line) {
  const LRESULT at = Ask(edit, EM_POSFROMCHAR, static_cast<WPARAM>(Ask(edit, EM_LINEINDEX, line)));
  return static_cast<short>(HIWORD(at));
}

TEST_F(GuiTest, ProblemDialogIsAsLargeAsItsContentWithinTheWorkArea) {
  struct Case {
    const char* what;
    bool many;  // 151 problems; else one long notice
    std::size_t problems;
  };
  const Case cases[] = {
      // Small: as tall as its few lines, no scroll bar.
      {"one notice, broken into lines", false, 1},
      // As large as the design or the screen allows, the list scrolling.
      {"151 problems", true, 151},
  };
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const Dpi dpi = ScreenDpi();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi.y) + " dpi on " + Show(work));
    const stdfs::path out = dir / (c.many ? L"out-many" : L"out-one");
    if (!c.many) {
      for (std::u8string_view name : kLeftovers) {
        stdfs::create_directories(out / L"webauto" / Widen(name));
      }
    }
    RunningApp app;
    ASSERT_TRUE(StartWithFolders(app, c.many ? L"prog-size-many" : L"prog-size-one",
                                 c.many ? MakeManyProblems(dir) : MakeWebAuto(dir), out));
    app.Click(Control::kCommand3);
    HWND box = app.WaitForDialog(60s);
    ASSERT_NE(box, nullptr) << "no dialog after the run";
    ASSERT_TRUE(IsProblemList(box)) << MessageBoxText(box);
    ASSERT_EQ(ListedProblems(box).size(), c.problems);

    // Within the work area and centred on it.
    RECT frame = {};
    GetWindowRect(box, &frame);
    RECT client = {};
    GetClientRect(box, &client);
    EXPECT_TRUE(Inside(frame, work)) << "dialog " << Show(frame);
    EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1) << Show(frame);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1) << Show(frame);
    // OK in the bottom right corner, a margin from both edges; the list
    // between the side margins, down to the gap above OK.
    const int marginX = Pixels(kDialogMargin, dpi.x);
    const int marginY = Pixels(kDialogMargin, dpi.y);
    const RECT wantOk = {client.right - marginX - Pixels(kDialogButtonWidth, dpi.x),
                         client.bottom - marginY - Pixels(kDialogButtonHeight, dpi.y),
                         client.right - marginX, client.bottom - marginY};
    const RECT ok = ClientRectOf(GetDlgItem(box, IDOK), box);
    EXPECT_TRUE(EqualRect(&ok, &wantOk)) << "OK " << Show(ok) << ", expected " << Show(wantOk);
    HWND list = GetDlgItem(box, kListLines);
    HWND summary = GetDlgItem(box, kListSummary);
    const RECT listRect = ClientRectOf(list, box);
    EXPECT_EQ(listRect.left, marginX);
    EXPECT_EQ(listRect.right, client.right - marginX);
    EXPECT_EQ(listRect.bottom, ok.top - Pixels(kDialogGap, dpi.y)) << Show(listRect);
    // Every line shown as the window broke it, none broken again by the
    // control; a scroll bar only on the list that does not fit.
    const std::string listText = Utf8(TextOf(list));
    const std::size_t listLines = Split(listText, "\r\n").size();
    EXPECT_EQ(static_cast<std::size_t>(Ask(list, EM_GETLINECOUNT)), listLines);
    const std::size_t summaryLines = Split(Utf8(TextOf(summary)), "\r\n").size();
    EXPECT_EQ(static_cast<std::size_t>(Ask(summary, EM_GETLINECOUNT)), summaryLines);
    EXPECT_EQ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0, c.many);
    EXPECT_FALSE(GetWindowLongW(summary, GWL_STYLE) & WS_VSCROLL);
    const int lineHeight = LineTop(summary, 1) - LineTop(summary, 0);
    ASSERT_GT(lineHeight, 0);

    if (c.many) {
      // As tall as the work area, as wide as the design or the work area.
      const int frameWidth = (frame.right - frame.left) - client.right;
      EXPECT_EQ(frame.bottom - frame.top, work.bottom - work.top);
      EXPECT_EQ(client.right, std::min<int>(Pixels(kDialogMaxClientWidth, dpi.x),
                                            work.right - work.left - frameWidth));
    } else {
      // As tall as its content: the list and the summary show all their
      // lines with less than a line to spare, nothing scrolls, and the
      // summary's band is as tall as the icon or the summary.
      for (const auto& [edit, lines] : {std::pair{list, listLines}, {summary, summaryLines}}) {
        RECT shownIn = {};
        GetClientRect(edit, &shownIn);
        const int shown = static_cast<int>(lines) * lineHeight;
        EXPECT_LE(shown, shownIn.bottom) << lines << " lines in " << Show(shownIn);
        EXPECT_LT(shownIn.bottom - shown, lineHeight) << lines << " lines in " << Show(shownIn);
      }
      Ask(list, WM_VSCROLL, SB_BOTTOM);
      EXPECT_EQ(Ask(list, EM_GETFIRSTVISIBLELINE), 0) << "the list scrolls";
      const RECT icon =
          ClientRectOf(GetDlgItem(box, static_cast<int>(ProblemListControl::kIcon)), box);
      const RECT summaryRect = ClientRectOf(summary, box);
      EXPECT_EQ(listRect.top,
                std::max(icon.bottom, summaryRect.bottom) + Pixels(kDialogGap, dpi.y));
      EXPECT_GT(Split(listText, "\r\n").size(), 1u) << "the notice was not broken: " << listText;
      // No name is cut: each leftover folder's name lies on one line.
      const std::vector<std::string> lines = Split(listText, "\r\n");
      for (std::u8string_view name : kLeftovers) {
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(Utf8(name)) != std::string::npos; }))
            << Utf8(name) << " is cut:\n"
            << listText;
      }
    }
    PressDialogButton(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    ASSERT_TRUE(app.CloseAndWait());
  }
}

TEST_F(GuiTest, RefusedRunSaysWhyMakesNothingAndEmptiesTheStatus) {
  const stdfs::path out = dir / L"out";
  stdfs::create_directories(out);
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-refused")));
  // A run before, which ends with the finished text.
  const stdfs::path first = dir / L"first";
  ASSERT_TRUE(SetFolders(app, MakeWebAuto(dir), first));
  app.Click(Control::kCommand3);
  WaitForFinished(app);
  ASSERT_TRUE(RoundTrip(app.window));
  app.SetText(Control::kText1, L"");
  app.SetText(Control::kText2, FolderText(out));
  app.Click(Control::kCommand3);
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no message for an empty WebAuto folder";
  const std::string text = MessageBoxText(box);
  EXPECT_NE(text.find(Utf8(u8"WebAutoの場所")), std::string::npos) << text;
  EXPECT_FALSE(IsProblemList(box)) << "a refused run keeps its short message box";
  EXPECT_EQ(app.Text(Control::kLabel5), "") << "the finished text of the run before stays";
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  EXPECT_EQ(app.Text(Control::kLabel5), "");
  EXPECT_FALSE(stdfs::exists(out / L"webauto"));
}

// A WebAuto folder whose run lasts long enough to be watched: 40 entries of
// about a megabyte of bookmarks each, the first one small.
stdfs::path MakeLongRun(const stdfs::path& dir) {
  const stdfs::path in = dir / L"long";
  std::string list;
  std::string big;
  while (big.size() < (std::size_t{1} << 20)) {
    big += "name=a bookmark " + std::to_string(big.size()) + "\r\nURL=http://example.jp/" +
           std::to_string(big.size()) + "\r\n";
  }
  for (int k = 1; k <= 40; ++k) {
    const std::string name = "e" + std::to_string(k);
    list += "name=" + name + "\r\noya=-1\r\n";
    WriteBytes(in / (name + ".wdt"), k == 1 ? "name=t\r\nURL=u\r\n" : big);
  }
  WriteBytes(in / L"webauto.wfd", list);
  return in;
}

TEST_F(GuiTest, OnePressRunsOnceWhileTheWindowWaitsAndStillPaints) {
  const stdfs::path in = MakeLongRun(dir);
  const stdfs::path out = dir / L"out";
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-once", in, out));
  // A double press: the second click waits in the queue during the run.
  app.Click(Control::kCommand3);
  app.Click(Control::kCommand3);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(app.Item(Control::kCommand3)); }, 30s))
      << "the run button was not disabled";
  // During the run: the buttons are disabled and the fields read-only...
  EXPECT_FALSE(IsWindowEnabled(app.Item(Control::kCommand1)));
  EXPECT_FALSE(IsWindowEnabled(app.Item(Control::kCommand2)));
  for (const Control field : {Control::kText1, Control::kText2}) {
    EXPECT_TRUE(GetWindowLongW(app.Item(field), GWL_STYLE) & ES_READONLY)
        << static_cast<int>(field);
  }
  // ...the window answers between entries, so it is never taken for hung...
  const auto asked = std::chrono::steady_clock::now();
  DWORD_PTR ignored = 0;
  EXPECT_TRUE(SendMessageTimeoutW(app.window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored))
      << "no answer during the run";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
  EXPECT_NE(app.Text(Control::kLabel5), text::kFinishedText) << "the run was too short to watch";
  // ...and what the user does meanwhile waits and is dropped at the end: a
  // click on each button, a key, the export and verify items and the close box.
  app.Click(Control::kCommand3);
  PostMessageW(app.Item(Control::kCommand3), BM_CLICK, 0, 0);
  app.Click(Control::kCommand1);
  PressKey(app.window, VK_SPACE);
  PostMessageW(app.window, WM_SYSCOMMAND, kExportMenuId, 0);
  PostMessageW(app.window, WM_SYSCOMMAND, kVerifyMenuId, 0);
  PostMessageW(app.window, WM_CLOSE, 0, 0);

  WaitForFinished(app);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(app.Item(Control::kCommand3)) != FALSE; }));
  ASSERT_TRUE(RoundTrip(app.window));
  const stdfs::path first = out / L"webauto" / L"01-e1" / L"Item.dat";
  const stdfs::path last = out / L"webauto" / L"40-e40" / L"Item.dat";
  ASSERT_TRUE(stdfs::exists(first));
  ASSERT_TRUE(stdfs::exists(last));
  const auto firstTime = stdfs::last_write_time(first);
  const auto lastTime = stdfs::last_write_time(last);
  // A second run would begin with the small first entry at once.
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(RoundTrip(app.window));
  EXPECT_EQ(stdfs::last_write_time(first), firstTime) << "a second run wrote the first entry";
  EXPECT_EQ(stdfs::last_write_time(last), lastTime);
  EXPECT_EQ(app.Text(Control::kLabel5), text::kFinishedText);
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "a clean run shows no dialog";
  EXPECT_FALSE(app.Ended(0)) << "the close asked during the run was not dropped";
  for (const Control button : kStarterButtons) {
    EXPECT_TRUE(IsWindowEnabled(app.Item(button))) << static_cast<int>(button);
  }
  for (const Control field : {Control::kText1, Control::kText2}) {
    EXPECT_FALSE(GetWindowLongW(app.Item(field), GWL_STYLE) & ES_READONLY)
        << static_cast<int>(field);
  }
  ASSERT_TRUE(app.CloseAndWait()) << "the window no longer closes";
}

// ---- Browsing with the Save As dialog ----

TEST_F(GuiTest, BrowseSetsTheFieldOnlyWhenDummyIsConfirmed) {
  // From a program folder with Japanese characters, as users have them.
  const stdfs::path exe = InstallApp(Widen(u8"プログラム フォルダー"));
  const std::wstring programFolder = FolderText(exe.parent_path());
  const std::wstring a = FolderText(dir / L"A");
  const std::wstring b = FolderText(dir / Widen(u8"フォルダーB"));
  stdfs::create_directories(dir / L"A");
  stdfs::create_directories(dir / Widen(u8"フォルダーB"));

  enum class Press { kOk, kCancel };
  struct Case {
    const char* what;
    Control button;
    Control field;
    std::wstring before;
    std::wstring typed;  // empty: the proposed name is kept
    Press press;
    std::wstring after;
  };
  const Case cases[] = {
      {"empty field, DUMMY confirmed: the program folder", Control::kCommand1, Control::kText1, L"",
       L"", Press::kOk, programFolder},
      {"filled field, DUMMY confirmed: the dialog started in that folder", Control::kCommand1,
       Control::kText1, a, L"", Press::kOk, a},
      {"DUMMY confirmed in another folder", Control::kCommand2, Control::kText2, a, b + L"DUMMY",
       Press::kOk, b},
      {"dummy in lower case: unchanged", Control::kCommand1, Control::kText1, a, b + L"dummy",
       Press::kOk, a},
      {"another name: unchanged", Control::kCommand2, Control::kText2, a, b + L"other.txt",
       Press::kOk, a},
      {"cancel: unchanged", Control::kCommand1, Control::kText1, a, L"", Press::kCancel, a},
      {"cancel with an empty field: stays empty", Control::kCommand2, Control::kText2, L"", L"",
       Press::kCancel, L""},
  };

  RunningApp app;
  ASSERT_TRUE(app.Start(exe));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.SetText(c.field, c.before);
    ASSERT_TRUE(IsWindowEnabled(app.window)) << "a dialog is still open";
    app.Click(c.button);
    HWND dialog = app.WaitForDialog();
    ASSERT_NE(dialog, nullptr) << "no Save As dialog";
    HWND name = GetDlgItem(dialog, kFileNameBox);
    ASSERT_NE(name, nullptr) << "no file name box";
    EXPECT_EQ(Utf8(TextOf(name)), "DUMMY") << "the proposed name";
    if (!c.typed.empty()) SetTextOf(name, c.typed);
    PressDialogButton(dialog, c.press == Press::kOk ? IDOK : IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(dialog)) << "the dialog did not close";
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(app.window) != FALSE; }, 10s));
    // A change comes in the same handler, right after the dialog.
    ASSERT_TRUE(RoundTrip(app.window));
    EXPECT_TRUE(WaitFor([&] { return app.Text(c.field) == Utf8(c.after); }, 3s))
        << "field \"" << app.Text(c.field) << "\", expected \"" << Utf8(c.after) << "\"";
  }
}

// ---- The bookmark export of the window menu ----

// Chooses the export item of the window menu, as a click on it does.
void ChooseExport(const RunningApp& app) {
  PostMessageW(app.window, WM_SYSCOMMAND, kExportMenuId, 0);
}

// The number of times `part` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Opens the window menu as Alt+Space does; true once it is shown and takes
// the keys of its items.
bool OpenWindowMenu(const RunningApp& app) {
  PostMessageW(app.window, WM_SYSCOMMAND, SC_KEYMENU, L' ');
  return WaitFor(
      [&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(app.window, nullptr), &info);
        if ((info.flags & GUI_INMENUMODE) == 0 || info.hwndMenuOwner != app.window) return false;
        // The menu's loop takes keys for the popup only once it is shown; a
        // key before that finds no item (seen under load).
        HWND popup = FindWindowW(L"#32768", nullptr);
        return popup != nullptr && IsWindowVisible(popup) &&
               GetWindowThreadProcessId(popup, nullptr) ==
                   GetWindowThreadProcessId(app.window, nullptr);
      },
      10s);
}

TEST_F(GuiTest, WindowMenuHoldsTheExportItem) {
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-menu")));
  // Its exact text, where the system gives out another process's window menu
  // (Windows does; Wine keeps menus to their own process).
  if (HMENU menu = GetSystemMenu(app.window, FALSE); menu != nullptr) {
    wchar_t text[256] = {};
    ASSERT_GT(GetMenuStringW(menu, kExportMenuId, text, 256, MF_BYCOMMAND), 0)
        << "no item " << kExportMenuId;
    EXPECT_EQ(Utf8(text), Utf8(u8"ブラウザー用HTMLを書き出す(&H)..."));
    // The verify item comes right below it.
    ASSERT_GT(GetMenuStringW(menu, kVerifyMenuId, text, 256, MF_BYCOMMAND), 0)
        << "no item " << kVerifyMenuId;
    EXPECT_EQ(Utf8(text), Utf8(u8"変換結果を照合(&V)..."));
    const int count = GetMenuItemCount(menu);
    int at = 0;
    while (at < count && GetMenuItemID(menu, at) != kExportMenuId) ++at;
    EXPECT_EQ(GetMenuItemID(menu, at + 1), kVerifyMenuId);
  }
  // Everywhere: the menu opened as Alt+Space does, and its item chosen by
  // its access key H, opens the export's Save As dialog.
  ASSERT_TRUE(OpenWindowMenu(app)) << "the window menu did not open";
  PostMessageW(app.window, WM_CHAR, L'h', 0x00230001);
  HWND dialog = app.WaitForDialog();
  ASSERT_NE(dialog, nullptr) << "H in the window menu opened no dialog";
  HWND name = GetDlgItem(dialog, kFileNameBox);
  ASSERT_NE(name, nullptr) << "no file name box";
  EXPECT_EQ(Utf8(TextOf(name)), "webauto.html") << "not the export's dialog";
  PressDialogButton(dialog, IDCANCEL);
  ASSERT_TRUE(WaitUntilGone(dialog));
  ASSERT_TRUE(RoundTrip(app.window));
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "a cancelled export shows no message";
  EXPECT_EQ(app.Text(Control::kLabel5), "");
}

// The summary of a clean export that wrote `file` with `folders` and
// `bookmarks`, as the information box after it says.
std::string ExportedSummary(const std::wstring& file, int folders, std::uint64_t bookmarks) {
  RunReport report;
  report.started = true;
  report.counts.folders = folders;
  report.counts.bookmarks = bookmarks;
  report.exportedFile = Utf8(file);
  return text::ExportSummary(report, false);
}

// A message box owned by the Save As dialog `dialog`, as it asks or refuses.
HWND WaitForBoxOf(const RunningApp& app, HWND dialog) {
  HWND box = nullptr;
  WaitFor([&] { return (box = FindTopLevel(app.pid, dialog)) != nullptr; });
  return box;
}

TEST_F(GuiTest, ExportWritesTheChosenHtmlFile) {
  const stdfs::path in = MakeWebAuto(dir);
  const stdfs::path out = dir / Widen(u8"書き出し先");
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-export", in, out));
  ChooseExport(app);
  HWND dialog = app.WaitForDialog();
  ASSERT_NE(dialog, nullptr) << "no Save As dialog";
  HWND name = GetDlgItem(dialog, kFileNameBox);
  ASSERT_NE(name, nullptr) << "no file name box";
  EXPECT_EQ(Utf8(TextOf(name)), "webauto.html") << "the proposed name";
  HWND types = GetDlgItem(dialog, cmb1);  // the file type list
  ASSERT_NE(types, nullptr) << "no file type list";
  EXPECT_EQ(Utf8(TextOf(types)), Utf8(u8"HTML ファイル (*.html;*.htm)"));
  PressDialogButton(dialog, IDOK);
  ASSERT_TRUE(WaitUntilGone(dialog)) << "the dialog did not close";
  WaitForFinished(app);
  // A clean export ends with an information box: the file, its folders and
  // bookmarks.
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no information box after a clean export";
  EXPECT_EQ(MessageBoxText(box), ExportedSummary(FolderText(out) + L"webauto.html", 3, 4));
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  ASSERT_TRUE(RoundTrip(app.window));
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "one box per export";

  // The file the dialog proposed, in the output folder; no tree was made.
  const std::string html = ReadBytes(out / L"webauto.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>", 0), 0u) << html;
  EXPECT_FALSE(stdfs::exists(out / L"webauto"));
  // The structure: the top folder and three folders, each with its list,
  // the lists closed, the bookmarks in UTF-8 with their titles.
  EXPECT_EQ(Occurrences(html, "<H3"), 4u) << html;
  EXPECT_EQ(Occurrences(html, "<DL>"), Occurrences(html, "</DL>")) << html;
  EXPECT_EQ(Occurrences(html, "<DL>"), 5u) << html;  // the document's own and four folders
  EXPECT_EQ(Occurrences(html, "<A HREF="), 4u) << html;
  for (std::u8string_view part : {u8">ニュース</H3>", u8">スポーツ</H3>", u8">表示</H3>",
                                  u8"HREF=\"http://news.example/朝\"", u8">朝刊</A>"}) {
    EXPECT_NE(html.find(Utf8(part)), std::string::npos) << Utf8(part) << "\n" << html;
  }
  // スポーツ lies inside ニュース, after its bookmarks; 表示 comes after both.
  const std::size_t news = html.find(Utf8(u8">ニュース</H3>"));
  const std::size_t evening = html.find(Utf8(u8">夕刊</A>"));
  const std::size_t sport = html.find(Utf8(u8">スポーツ</H3>"));
  const std::size_t display = html.find(Utf8(u8">表示</H3>"));
  EXPECT_LT(news, evening);
  EXPECT_LT(evening, sport);
  EXPECT_LT(sport, display);
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.exitCode, 0u);
}

// The export's Save As dialog refuses the folder list, by its name and with
// a trailing dot (which Windows drops: the same file under another name),
// before any question about replacing it, and stays open each time; the
// WebAuto folder stays byte for byte as it was, and another name is written.
TEST_F(GuiTest, ExportDialogRefusesTheWebAutoDataAndStaysOpen) {
  const stdfs::path in = MakeWebAuto(dir);
  const stdfs::path out = dir / L"out";
  const auto before = fakes::TreeSnapshot(in);
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-export-data", in, out));
  ChooseExport(app);
  HWND dialog = app.WaitForDialog();
  ASSERT_NE(dialog, nullptr) << "no Save As dialog";
  HWND name = GetDlgItem(dialog, kFileNameBox);
  ASSERT_NE(name, nullptr) << "no file name box";
  for (const wchar_t* refused : {L"webauto.wfd", L"webauto.wfd."}) {
    SCOPED_TRACE(Utf8(refused));
    const std::wstring typed = FolderText(in) + refused;
    SetTextOf(name, typed);
    PressDialogButton(dialog, IDOK);
    HWND box = WaitForBoxOf(app, dialog);
    ASSERT_NE(box, nullptr) << "nothing refused the name";
    // The refusal itself, not the question whether to replace the file.
    EXPECT_EQ(MessageBoxText(box), Utf8(typed) + ": " + text::ExportTargetIsWebAutoData());
    PressDialogButton(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    ASSERT_TRUE(RoundTrip(dialog));
    EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog)) << "the dialog did not stay open";
    EXPECT_EQ(Utf8(TextOf(name)), Utf8(typed)) << "the name is kept for the user to change";
    EXPECT_EQ(app.Text(Control::kLabel5), "") << "no export began";
  }
  EXPECT_TRUE(fakes::TreeSnapshot(in) == before) << "the WebAuto folder changed";
  // Another name: the dialog closes and the export writes it.
  SetTextOf(name, FolderText(out) + L"mine");
  PressDialogButton(dialog, IDOK);
  ASSERT_TRUE(WaitUntilGone(dialog)) << "the dialog did not close";
  WaitForFinished(app);
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no information box";
  EXPECT_EQ(MessageBoxText(box), ExportedSummary(FolderText(out) + L"mine.html", 3, 4));
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  EXPECT_EQ(ReadBytes(out / L"mine.html").rfind("<!DOCTYPE", 0), 0u);
  EXPECT_TRUE(fakes::TreeSnapshot(in) == before) << "the WebAuto folder changed";
  ASSERT_TRUE(app.CloseAndWait());
}

// A file that exists is replaced only when the user says so, in the window's
// words; on a no the dialog stays open and the file as it was.
TEST_F(GuiTest, ExportAsksBeforeItReplacesAFile) {
  const stdfs::path in = MakeWebAuto(dir);
  const stdfs::path out = dir / L"out";
  const stdfs::path html = out / L"webauto.html";
  RunningApp app;
  ASSERT_TRUE(StartWithFolders(app, L"prog-export-replace", in, out));
  WriteBytes(html, "old");
  ChooseExport(app);
  HWND dialog = app.WaitForDialog();
  ASSERT_NE(dialog, nullptr) << "no Save As dialog";
  const std::wstring proposed = FolderText(out) + L"webauto.html";
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    PressDialogButton(dialog, IDOK);
    HWND box = WaitForBoxOf(app, dialog);
    ASSERT_NE(box, nullptr) << "no question before the file is replaced";
    EXPECT_EQ(MessageBoxText(box), window_text::ReplaceQuestion(Utf8(proposed)));
    PressDialogButton(box, answer);
    ASSERT_TRUE(WaitUntilGone(box));
    if (answer == IDNO) {
      ASSERT_TRUE(RoundTrip(dialog));
      EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog)) << "the dialog did not stay open";
      EXPECT_EQ(ReadBytes(html), "old");
    }
  }
  ASSERT_TRUE(WaitUntilGone(dialog)) << "the dialog did not close after yes";
  WaitForFinished(app);
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no information box";
  EXPECT_EQ(MessageBoxText(box), ExportedSummary(proposed, 3, 4));
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  EXPECT_EQ(ReadBytes(html).rfind("<!DOCTYPE", 0), 0u) << "the file was not replaced";
  ASSERT_TRUE(app.CloseAndWait());
}

TEST_F(GuiTest, RefusedExportSaysWhyAndWritesNothing) {
  const stdfs::path out = dir / L"out";
  stdfs::create_directories(out);
  RunningApp app;
  ASSERT_TRUE(app.Start(InstallApp(L"prog-export-refused")));
  app.SetText(Control::kText2, FolderText(out));
  ChooseExport(app);
  HWND dialog = app.WaitForDialog();
  ASSERT_NE(dialog, nullptr) << "no Save As dialog";
  PressDialogButton(dialog, IDOK);
  ASSERT_TRUE(WaitUntilGone(dialog)) << "the dialog did not close";
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no message for an empty WebAuto folder";
  const std::string text = MessageBoxText(box);
  EXPECT_NE(text.find(Utf8(u8"WebAutoの場所")), std::string::npos) << text;
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  EXPECT_EQ(app.Text(Control::kLabel5), "");
  EXPECT_TRUE(stdfs::is_empty(out)) << "nothing is written";
}

// ---- The verification of the window menu ----

// `root` and everything under it, each with its bytes and its time of last
// change: a verification that wrote a file, even with the same bytes, changes it.
std::map<std::string, std::string> StampedTree(const stdfs::path& root) {
  std::map<std::string, std::string> tree = fakes::TreeSnapshot(root);
  tree[""] = "<dir>";
  for (auto& [path, content] : tree) {
    const stdfs::path at =
        path.empty() ? root : root / Widen(std::u8string(path.begin(), path.end()));
    content += '@';
    content += std::to_string(stdfs::last_write_time(at).time_since_epoch().count());
  }
  return tree;
}

class GuiVerifyTest : public GuiTest {
 protected:
  // Starts a copy of the program in the folder `program` and converts
  // MakeWebAuto's folder into `out` with it, cleanly.
  bool StartAndConvert(RunningApp& app, const std::wstring& program, const stdfs::path& out) {
    if (!StartWithFolders(app, program, MakeWebAuto(dir), out)) return false;
    app.Click(Control::kCommand3);
    WaitForFinished(app);
    if (!RoundTrip(app.window)) return false;
    return app.WaitForDialog(0ms) == nullptr;
  }
};

// After a run, the verify item chosen by its access key V in the window menu:
// every Item.dat is identical, so an information box says so with the
// counts, and nothing is written.
TEST_F(GuiVerifyTest, VerifyingACleanTreeEndsWithAnInformationBox) {
  const stdfs::path out = dir / Widen(u8"照合先");
  RunningApp app;
  ASSERT_TRUE(StartAndConvert(app, L"prog-verify-clean", out));
  const auto before = StampedTree(out);

  ASSERT_TRUE(OpenWindowMenu(app)) << "the window menu did not open";
  PostMessageW(app.window, WM_CHAR, L'v', 0x002F0001);
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no message after the verification";
  ASSERT_FALSE(IsProblemList(box)) << "the problem list after a clean verification";
  VerificationCounts counts;
  counts.identical = 3;
  counts.identicalBookmarks = 4;
  EXPECT_EQ(MessageBoxText(box), text::VerificationAllIdentical(counts));
  EXPECT_EQ(app.Text(Control::kLabel5), text::kFinishedText) << "the box comes after the work";
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  ASSERT_TRUE(RoundTrip(app.window));
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "one message per verification";
  EXPECT_TRUE(StampedTree(out) == before) << "the verification changed the output tree";
  ASSERT_TRUE(app.CloseAndWait());
}

// After a run, one byte of one Item.dat changed: the verification opens the
// problem list with its summary at the top and that folder's line below.
TEST_F(GuiVerifyTest, VerifyingATreeWithOneChangedItemListsThatFolder) {
  const stdfs::path out = dir / L"out";
  RunningApp app;
  ASSERT_TRUE(StartAndConvert(app, L"prog-verify-changed", out));
  const stdfs::path item =
      out / L"webauto" / Widen(u8"01-ニュース") / Widen(u8"02-スポーツ") / L"Item.dat";
  ASSERT_EQ(ReadBytes(item), Cp932(u8"野球\thttp://sport.example/\r\n"));
  const std::string changed = Cp932(u8"野球\thttp://sport.example/?\r\n");
  WriteBytes(item, changed);

  PostMessageW(app.window, WM_SYSCOMMAND, kVerifyMenuId, 0);
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "no dialog after the verification";
  ASSERT_TRUE(IsProblemList(box)) << "not the problem list: " << MessageBoxText(box);
  VerificationCounts counts;
  counts.identical = 2;
  counts.identicalBookmarks = 3;
  counts.differing = 1;
  counts.differingBookmarks = 1;
  EXPECT_EQ(ListedSummary(box), Utf8(u8"今の変換の結果と一致しないものがあります。") +
                                    text::VerificationSummary(counts));
  const std::string file =
      Utf8(FolderText(out)) + Utf8(u8"webauto\\01-ニュース\\02-スポーツ\\Item.dat");
  const std::vector<std::string> lines = {text::FormatProblem(
      {2, Utf8(u8"スポーツ"), file,
       text::ItemDiffers(1, Utf8(u8"野球\\x09http://sport.example/?\\x0D\\x0A"),
                         Utf8(u8"野球\\x09http://sport.example/\\x0D\\x0A"), 1)})};
  EXPECT_EQ(ListedProblems(box), lines);
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntilGone(box));
  ASSERT_TRUE(RoundTrip(app.window));
  EXPECT_EQ(app.WaitForDialog(0ms), nullptr) << "one dialog per verification";
  EXPECT_EQ(ReadBytes(item), changed) << "Item.dat was written";
  ASSERT_TRUE(app.CloseAndWait());
}

// ---- Settings across a restart ----

TEST_F(GuiTest, FieldsAreSavedAtCloseAndRestoredAtStart) {
  struct Case {
    const char* what;
    std::u8string_view input;
    std::u8string_view output;
    std::string file;  // config.ini as it must be written
  };
  const Case cases[] = {
      {"Japanese paths with blanks: the ANSI code page", u8"C:\\入力\\", u8" D:\\出力 先\\ ",
       Cp932(u8"InputFolder=C:\\入力\\\r\nOutputFolder= D:\\出力 先\\ \r\n\r\n")},
      {"a character outside the code page: UTF-8 behind a byte-order mark", u8"C:\\Café\\",
       u8"D:\\表\\",
       "\xEF\xBB\xBF" + Utf8(u8"InputFolder=C:\\Café\\\r\nOutputFolder=D:\\表\\\r\n\r\n")},
      {"empty fields", u8"", u8"", "InputFolder=\r\nOutputFolder=\r\n\r\n"},
  };
  const stdfs::path exe = InstallApp(Widen(u8"設定 テスト"));
  const stdfs::path config = exe.parent_path() / L"config.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      RunningApp app;
      ASSERT_TRUE(app.Start(exe));
      app.SetText(Control::kText1, Widen(c.input));
      app.SetText(Control::kText2, Widen(c.output));
      ASSERT_TRUE(app.CloseAndWait()) << "the program did not end after WM_CLOSE";
      EXPECT_EQ(app.exitCode, 0u);
    }
    EXPECT_EQ(ReadBytes(config), c.file);
    RunningApp again;
    ASSERT_TRUE(again.Start(exe));
    EXPECT_EQ(again.Text(Control::kText1), Utf8(c.input));
    EXPECT_EQ(again.Text(Control::kText2), Utf8(c.output));
    EXPECT_EQ(again.Text(Control::kLabel5), "") << "the status starts empty";
    ASSERT_TRUE(again.CloseAndWait());
  }
}

TEST_F(GuiTest, CloseGoesOnWhenTheSettingsCannotBeSaved) {
  // A folder where config.ini should be: the file cannot be written.
  const stdfs::path exe = InstallApp(L"prog-readonly");
  stdfs::create_directories(exe.parent_path() / L"config.ini");
  RunningApp app;
  ASSERT_TRUE(app.Start(exe));
  app.SetText(Control::kText1, L"C:\\in\\");
  PostMessageW(app.window, WM_CLOSE, 0, 0);
  HWND box = app.WaitForDialog();
  ASSERT_NE(box, nullptr) << "the failure was not shown";
  const std::string text = MessageBoxText(box);
  EXPECT_NE(text.find("config.ini"), std::string::npos) << text;
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(app.Ended()) << "the close did not go on";
  EXPECT_TRUE(stdfs::is_directory(exe.parent_path() / L"config.ini"));
}

// The work root for the whole run: one temporary folder, made before the
// first test and removed with everything in it after the last.
class WorkFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<fakes::ScopedTempDir>();
    WorkRoot() = folder_->path();
    ASSERT_TRUE(stdfs::is_directory(WorkRoot())) << Utf8(WorkRoot().wstring());
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<fakes::ScopedTempDir> folder_;
};

const auto* const kWorkFolder = ::testing::AddGlobalTestEnvironment(new WorkFolder);

}  // namespace
}  // namespace vellport
