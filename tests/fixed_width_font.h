// A font of fixed widths for the tests of the window's text layout: how wide
// a UTF-8 text is when an ASCII character is `narrow` pixels wide and any
// other character (a valid UTF-8 sequence, or a stray byte) `wide`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "conversion/folder_list.h"

namespace vellport::fakes {

/// The width of `text` in that font.
inline int FixedWidth(std::string_view text, int narrow, int wide) {
  int width = 0;
  while (!text.empty()) {
    const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(text));
    width += length == 1 ? narrow : wide;
    text.remove_prefix(length);
  }
  return width;
}

}  // namespace vellport::fakes
