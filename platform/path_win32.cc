// The Win32 half of the path rules (see path.h): file names are compared
// without case as the system compares them, by CompareStringOrdinal where
// the system has it (looked up, as Windows XP lacks it) and else by the
// system's upper case of both names, which is the table that comparison uses.
#include <windows.h>

#include <climits>
#include <string>

#include "platform/path.h"
#include "platform/path_win32.h"
#include "platform/system_function_win32.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace win32 {
namespace {

using CompareStringOrdinalFunction = int(WINAPI*)(LPCWSTR, int, LPCWSTR, int, BOOL);

CompareStringOrdinalFunction CompareStringOrdinalOrNull() {
  static const auto function =
      SystemFunction<CompareStringOrdinalFunction>(L"kernel32.dll", "CompareStringOrdinal");
  return function;
}

// `name` in the system's upper case (its file-system rules, not a
// language's), or empty when the system refuses it.
std::wstring Upcased(std::wstring_view name) {
  std::wstring upper(name.size(), L'\0');
  if (name.empty()) return upper;
  const int size = static_cast<int>(name.size());
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), size, upper.data(), size) !=
      size) {
    return std::wstring();
  }
  return upper;
}

}  // namespace

NameComparison SystemNameComparison() {
  return CompareStringOrdinalOrNull() != nullptr ? NameComparison::kOrdinal
                                                 : NameComparison::kUpcased;
}

bool SameWideName(std::wstring_view a, std::wstring_view b, NameComparison how) {
  if (a.size() != b.size()) return false;  // the upper case of a unit is one unit
  if (a.size() > INT_MAX) return false;
  const int size = static_cast<int>(a.size());
  if (how == NameComparison::kOrdinal) {
    const CompareStringOrdinalFunction compare = CompareStringOrdinalOrNull();
    return compare != nullptr && compare(a.data(), size, b.data(), size, TRUE) == CSTR_EQUAL;
  }
  const std::wstring upperA = Upcased(a);
  return upperA.size() == a.size() && upperA == Upcased(b);
}

}  // namespace win32

bool SameFileName(std::string_view a, std::string_view b) {
  if (a == b) return true;
  std::wstring wideA;
  std::wstring wideB;
  if (!win32::Widen(a, wideA) || !win32::Widen(b, wideB)) return false;
  return win32::SameWideName(wideA, wideB, win32::SystemNameComparison());
}

}  // namespace vellport
