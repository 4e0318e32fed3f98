// Helper of the Win32 half only: a function of a system DLL looked up at run
// time, for the functions that some Windows version the program runs on
// (back to XP) lacks, so the program still starts there.
#pragma once

#include <windows.h>

namespace vellport::win32 {

/// The function `name` of the loaded module `module` ("kernel32.dll") as a
/// `Function` pointer, or nullptr when the module is not loaded or lacks it.
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
  const HMODULE handle = GetModuleHandleW(module);
  if (handle == nullptr) return nullptr;
  // Through a plain function pointer, which any function pointer may be cast
  // to and back (a direct cast of FARPROC warns).
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

}  // namespace vellport::win32
