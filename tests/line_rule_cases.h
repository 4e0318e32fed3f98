// Test cases of the line rule (LF ends a line, a CR right before it goes,
// every other byte stays), shared by the tests of the line splitter and of
// the real file systems' readers.
#pragma once

#include <string>
#include <vector>

namespace vellport {

struct SplitCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

inline std::vector<SplitCase> SplitCases() {
  using namespace std::string_literals;
  return {
      {"CR LF ends a line", "a\r\nb\r\n", {"a", "b"}},
      {"LF alone ends a line", "a\nb\n", {"a", "b"}},
      {"mixed line ends", "a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"a lone CR stays in the line", "a\rb\n", {"a\rb"}},
      {"a CR before a CR LF stays", "\r\r\n", {"\r"}},
      {"a lone CR at the very end stays", "a\r", {"a\r"}},
      {"NUL passes through", "a\0b\r\n"s, {"a\0b"s}},
      {"TAB passes through", "\ta\tb\t\n", {"\ta\tb\t"}},
      {"the last line counts without a line end", "a\r\nlast", {"a", "last"}},
      {"an empty file has no lines", "", {}},
      {"a line end alone is one empty line", "\r\n", {""}},
      {"empty lines are kept", "x\n\r\n\ny", {"x", "", "", "y"}},
      {"bytes above 0x7F are kept", "\x95\x5C\x8E\xA6\r\n\xFF", {"\x95\x5C\x8E\xA6", "\xFF"}},
  };
}

}  // namespace vellport
