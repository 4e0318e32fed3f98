// Breaking the window's texts (the problems of a run and their summary) into lines that fit a
// width, so that no name is cut in two. Portable: the caller measures a text's width.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellport {

/// The width in pixels of a UTF-8 text drawn on one line.
using MeasureText = std::function<int(std::string_view)>;

/// `text` (UTF-8) in lines no wider than `width`, each "\n" starting one, broken at the last place
/// that fits where Japanese text may break, a quoted name or a path only after a separator (rules
/// in text_wrap.cc). Joined again, with "\n" between its own lines, the lines give `text` back.
std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure);

}  // namespace vellport
