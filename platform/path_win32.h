// The two ways the Win32 half compares file names without case, told apart
// so that a test can hold the one Windows XP takes against the system's own.
#pragma once

#include <string_view>

namespace vellport::win32 {

enum class NameComparison {
  kOrdinal,  // CompareStringOrdinal ignoring case (Windows Vista and later)
  kUpcased,  // both names in the system's upper case (LCMapStringW), then unit by unit
};

/// The comparison SameFileName takes here: kOrdinal where the system has it.
NameComparison SystemNameComparison();

/// True when the UTF-16 names `a` and `b` are one file name by `how`.
bool SameWideName(std::wstring_view a, std::wstring_view b, NameComparison how);

}  // namespace vellport::win32
