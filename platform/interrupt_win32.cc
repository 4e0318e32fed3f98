// The Win32 half of the interrupt (see interrupt.h): a console control
// handler that asks the thread working with the files to stop, and that
// thread's stop: the held writers abandoned, the line said, the process
// ended with the interrupted code.
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/interrupt.h"
#include "platform/interrupt_win32.h"
#include "platform/process.h"
#include "platform/system_function_win32.h"

namespace vellport {
namespace {

// How long the console event's thread waits for the working thread to stop.
constexpr DWORD kStopWait = 5000;

std::atomic<bool> g_asked{false};
// Read and set on the thread that works with the files only.
std::string g_line;
// A run holds one writer at a time; a few slots to spare.
win32::Abandonable* g_writers[4] = {};

// STATUS_CONTROL_C_EXIT, as Windows ends a program on Ctrl+C. A Unix parent
// of Wine sees only its low byte, so there the shells' 128 + SIGINT.
DWORD InterruptedCode() {
  const bool wine = win32::SystemFunction<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
  return wine ? 130 : STATUS_CONTROL_C_EXIT;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  g_asked.store(true);
  // The working thread ends the process once it has stopped, which ends this
  // thread where it waits; when it does not come to a stop in time (held up
  // in the system), the process ends here. This thread is never woken to
  // return first: under Wine a console event's thread that returns while
  // the process ends gets the process killed by SIGKILL (about one interrupt
  // in a hundred), with neither the line's exit code nor 130.
  Sleep(kStopWait);
  ExitProcess(InterruptedCode());
}

}  // namespace

void SetInterruptLine(const std::string& line) { g_line = line; }

bool EndOnInterrupt(const std::string& line) {
  SetInterruptLine(line);
  return SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != FALSE;
}

namespace win32 {

void HoldWriter(Abandonable* writer) {
  for (Abandonable*& slot : g_writers) {
    if (slot == nullptr) {
      slot = writer;
      return;
    }
  }
}

void ReleaseWriter(Abandonable* writer) {
  for (Abandonable*& slot : g_writers) {
    if (slot == writer) slot = nullptr;
  }
}

void StopIfInterrupted() {
  if (!g_asked.load(std::memory_order_relaxed)) return;
  for (Abandonable*& slot : g_writers) {
    Abandonable* const writer = slot;
    slot = nullptr;
    if (writer != nullptr) writer->AbandonNow();
  }
  PrintLine(ConsoleStream::kErr, g_line);
  ExitProcess(InterruptedCode());
}

}  // namespace win32
}  // namespace vellport
