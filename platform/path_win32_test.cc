// Tests of the Win32 half's two comparisons of file names without case: the
// one Windows XP takes (both names in the system's upper case) says of every
// character what the system's own ordinal comparison says.
#include "platform/path_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace vellport::win32 {
namespace {

// `c` mapped by LCMapStringW with `how` (LCMAP_UPPERCASE or LCMAP_LOWERCASE).
wchar_t Mapped(wchar_t c, DWORD how) {
  wchar_t mapped = c;
  EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, how, &c, 1, &mapped, 1), 1) << static_cast<int>(c);
  return mapped;
}

TEST(PathWin32Test, TheSystemComparesOrdinallyWhereItCan) {
  // Wine, like Windows Vista and later, has CompareStringOrdinal.
  EXPECT_EQ(SystemNameComparison(), NameComparison::kOrdinal);
}

// Each character of the Basic Multilingual Plane against its upper and its
// lower case and its neighbour: whatever the system says, the way without
// CompareStringOrdinal says the same.
TEST(PathWin32Test, TheUpperCaseOfBothNamesComparesAsTheSystemDoes) {
  int differences = 0;
  int folded = 0;
  for (unsigned code = 1; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const auto c = static_cast<wchar_t>(code);
    for (const wchar_t other :
         {Mapped(c, LCMAP_UPPERCASE), Mapped(c, LCMAP_LOWERCASE), static_cast<wchar_t>(c + 1)}) {
      const std::wstring a(1, c);
      const std::wstring b(1, other);
      const bool ordinal = SameWideName(a, b, NameComparison::kOrdinal);
      if (ordinal && other != c) ++folded;
      if (SameWideName(a, b, NameComparison::kUpcased) == ordinal) continue;
      if (++differences <= 10) {
        ADD_FAILURE() << std::hex << "U+" << code << " and U+" << static_cast<unsigned>(other)
                      << ": the system says " << ordinal;
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(folded, 1000) << "the system folds the case of some thousand characters";
  // Longer names, and names of different lengths.
  for (const NameComparison how : {NameComparison::kOrdinal, NameComparison::kUpcased}) {
    EXPECT_TRUE(SameWideName(L"01-\xFF41\x3B1\x434", L"01-\xFF21\x391\x414", how));
    EXPECT_FALSE(SameWideName(L"01-\xFF41", L"01-\xFF21x", how));
    EXPECT_TRUE(SameWideName(L"", L"", how));
  }
}

}  // namespace
}  // namespace vellport::win32
