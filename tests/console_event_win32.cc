// A test helper of the Windows build that sends a console control event, as
// a console does on Ctrl+C, Ctrl+Break or when its window is closed, to a
// program it starts. The end-to-end tests run it under Wine, which turns only
// SIGINT into such an event (as Ctrl+C).
//
// Usage: console_event EVENT LINES FILE PROGRAM [ARGUMENTS...]
// EVENT is "c", "break" or "close". PROGRAM starts with this helper's
// standard handles; once FILE (where its standard output goes) holds LINES
// line ends, the event is sent, and the helper ends with PROGRAM's exit code
// when PROGRAM has ended. 99 and a line on standard error when something
// fails, or when PROGRAM ended before the event could be sent.
//
// A console delivers an event by starting a thread in each process attached
// to it at CtrlRoutine (kernelbase.dll; kernel32.dll on XP), with the event as
// its parameter, which runs the process's handlers; this helper starts that
// thread itself, so the handlers run exactly as they would for the console's
// own event. (GenerateConsoleCtrlEvent cannot serve: Wine 8 sends no
// Ctrl+Break with it, and no close event exists for it to send.)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "console_event: %s (%lu)\n", what, GetLastError());
  return 99;
}

// `arg` quoted for a command line as CommandLineToArgvW and the C runtime
// read it back: backslashes are doubled only before a quote.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The line ends in `file` so far; 0 when it cannot be read.
int LinesIn(const wchar_t* file) {
  const HANDLE handle =
      CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  int lines = 0;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    for (DWORD i = 0; i < got; ++i) lines += buffer[i] == '\n';
  }
  CloseHandle(handle);
  return lines;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return Fail("usage: console_event EVENT LINES FILE PROGRAM [ARGUMENTS...]");
  const std::wstring name = argv[1];
  const DWORD event = name == L"c"       ? CTRL_C_EVENT
                      : name == L"break" ? CTRL_BREAK_EVENT
                      : name == L"close" ? CTRL_CLOSE_EVENT
                                         : MAXDWORD;
  if (event == MAXDWORD) return Fail("unknown event");
  const int lines = _wtoi(argv[2]);

  HMODULE module = GetModuleHandleW(L"kernelbase.dll");
  if (module == nullptr) module = GetModuleHandleW(L"kernel32.dll");
  const FARPROC found = module == nullptr ? nullptr : GetProcAddress(module, "CtrlRoutine");
  if (found == nullptr) return Fail("no CtrlRoutine");
  // Through void (*)(), the type that casts between function types go by.
  const auto routine =
      reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(found));

  std::wstring command;
  for (int i = 4; i < argc; ++i) command += (i > 4 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(argv[4], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return Fail("cannot start the program");
  }
  CloseHandle(started.hThread);

  bool ended = false;
  while (!ended && LinesIn(argv[3]) < lines) {
    ended = WaitForSingleObject(started.hProcess, 2) == WAIT_OBJECT_0;
  }
  int code = 0;
  if (ended) {
    code = Fail("the program ended before the event");
  } else {
    const HANDLE thread = CreateRemoteThread(started.hProcess, nullptr, 0, routine,
                                             reinterpret_cast<void*>(ULONG_PTR{event}), 0, nullptr);
    if (thread == nullptr) code = Fail("cannot send the event");
    if (thread != nullptr) CloseHandle(thread);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(started.hProcess, &exitCode);
  CloseHandle(started.hProcess);
  return code != 0 ? code : static_cast<int>(exitCode);
}
