// Case of ASCII letters only, for names that are ASCII by definition (the reserved device names
// of Windows, encoding names): the same answer on every platform. Whether two file names are one
// is another rule (SameFileName in platform/path.h).
#pragma once

#include <string>
#include <string_view>

namespace vellport {

/// `c` with an ASCII lower-case letter made upper case; any other byte as it is.
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// `text` with every ASCII letter upper case, every other byte as it is.
inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

}  // namespace vellport
