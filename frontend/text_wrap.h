// Breaking the window's texts (the problems of a run and their summary) into
// lines that fit a width, so that no name is cut in two: a quoted name or a
// path breaks only after one of its separators, the words around them where
// Japanese text breaks (after a blank, after 、 。 」 and the like, before 「).
// Portable: the width of a text is measured by the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellport {

/// The width in pixels of a UTF-8 text drawn on one line.
using MeasureText = std::function<int(std::string_view)>;

/// `text` (UTF-8) as the lines it is shown in when none may be wider than
/// `width`: each line of its own ("\n") starts a line, and one that is too wide
/// is broken at the last place that fits where it may break. It may break
/// after a blank, after 、 。 ， ． 」 』 ） ) and a path separator, and before
/// 「 『 （ (, never before a blank or those closing marks, a colon, a comma or
/// a stop. Inside 「…」 and 『…』, inside an absolute path ("X:\" or "\\" up
/// to ": ", 」, 、, 。 or the line's end) and in a line that is a path (it holds
/// a separator and none of 、 。 ": ") it breaks only after a separator. Only a
/// part with no such place that alone is wider than `width` is broken between
/// characters. Blanks at a break stay at the end of the line; no character is
/// dropped or added, so the lines joined give `text` back (with "\n" between
/// its own lines).
std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure);

}  // namespace vellport
