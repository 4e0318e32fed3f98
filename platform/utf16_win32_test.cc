// Tests of the Win32 half's own text helper that no other test reaches: a
// file name's UTF-16 turned into generalized UTF-8, unpaired surrogates kept.
#include "platform/utf16_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace vellport {
namespace {

TEST(NarrowKeepingSurrogatesTest, KeepsUnpairedSurrogatesAsTheirOwnBytes) {
  struct Case {
    const char* what;
    std::wstring wide;
    std::string bytes;
  } cases[] = {
      {"empty", L"", ""},
      {"ASCII", L"01-a", "01-a"},
      {"two and three bytes", L"\u00E9\u8868", "\xC3\xA9\xE8\xA1\xA8"},
      {"a pair is one character of four bytes", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"a lone high surrogate",
       L"a\xD800"
       L"b",
       "a\xED\xA0\x80"
       "b"},
      {"a lone low surrogate", L"\xDFFF", "\xED\xBF\xBF"},
      {"a high surrogate at the end", L"x\xDBFF", "x\xED\xAF\xBF"},
      {"low before high is no pair", L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(win32::NarrowKeepingSurrogates(c.wide), c.bytes);
  }
  // Without surrogates it is the plain conversion.
  EXPECT_EQ(win32::NarrowKeepingSurrogates(L"\u30CB\u30E5\u30FC\u30B9"),
            win32::Narrow(L"\u30CB\u30E5\u30FC\u30B9"));
}

}  // namespace
}  // namespace vellport
