// Tests of the Win32 half's run-time lookup of a system function: found in
// the module named and callable, or nullptr.
#include "platform/system_function_win32.h"

#include <gtest/gtest.h>

namespace vellport {
namespace {

using ProcessIdFunction = DWORD(WINAPI*)();

TEST(SystemFunctionTest, FindsAFunctionOnlyInTheModuleNamed) {
  struct Case {
    const char* what;
    const wchar_t* module;
    const char* name;
    bool found;
  } cases[] = {
      {"a function of kernel32", L"kernel32.dll", "GetCurrentProcessId", true},
      {"a function of ntdll", L"ntdll.dll", "NtQueryInformationFile", true},
      // Looked up in the module named only, not in every module loaded.
      {"kernel32's function asked of ntdll", L"ntdll.dll", "GetCurrentProcessId", false},
      {"a name no module has", L"kernel32.dll", "NoSuchFunctionOfVellport", false},
      {"a module not loaded", L"vellport-no-such-module.dll", "GetCurrentProcessId", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessIdFunction function = win32::SystemFunction<ProcessIdFunction>(c.module, c.name);
    EXPECT_EQ(function != nullptr, c.found);
  }
}

TEST(SystemFunctionTest, TheFunctionFoundIsTheOneCalled) {
  const ProcessIdFunction processId =
      win32::SystemFunction<ProcessIdFunction>(L"kernel32.dll", "GetCurrentProcessId");
  ASSERT_NE(processId, nullptr);
  EXPECT_EQ(processId(), GetCurrentProcessId());
}

}  // namespace
}  // namespace vellport
