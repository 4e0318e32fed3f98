// The problem dialog that ends a run, an export or a verification with problems, as designed: its
// controls, its sizes in twips and where its summary and problems go. Portable: the Win32 dialog
// (problem_dialog_win32.h) measures, this decides.
#pragma once

#include <string>
#include <vector>

#include "frontend/text_wrap.h"
#include "frontend/twips.h"

namespace vellport {

/// The controls of the problem dialog, by their window ids, as the GUI tests
/// find them; its OK button is IDOK (1).
enum class ProblemListControl : int {
  kSummary = 201,  // how it went and the summary
  kIcon = 202,
  kLines = 203,  // the problems, a blank line between two
};

/// The dialog's design in twips.
namespace problem_dialog {
inline constexpr int kMargin = 150;        // around the content
inline constexpr int kGap = 120;           // between the icon, the summary, the list and OK
inline constexpr int kButtonWidth = 1320;  // OK
inline constexpr int kButtonHeight = 390;
inline constexpr int kMinClientWidth = 5400;  // so a short text still gets a dialog
inline constexpr int kMaxClientWidth = 9600;  // beyond it, lines are broken
}  // namespace problem_dialog

/// What the window system tells about the screen and the controls, in pixels.
struct ProblemDialogMetrics {
  Dpi dpi{96, 96};
  PixelRect workArea;
  /// What the frame (caption and borders) adds to the client area's size.
  int frameWidth = 0;
  int frameHeight = 0;
  int iconSize = 32;
  /// The height of a line of the summary and the list (one font).
  int lineHeight = 16;
  /// What the list's border and margins take beside its text, both sides together; the same for
  /// the summary, which has no border.
  int listInsetWidth = 0;
  int listInsetHeight = 0;
  int summaryInsetWidth = 0;
  int summaryInsetHeight = 0;
  /// The width of a vertical scroll bar.
  int scrollBarWidth = 16;
};

/// Where everything goes, and the texts as they are shown.
struct ProblemDialogLayout {
  /// The dialog's frame on the screen.
  PixelRect frame;
  /// The controls, in client coordinates.
  PixelRect icon, summary, list, ok;
  /// Whether the summary or the list has a scroll bar: only one that does not show all its lines.
  bool summaryScrolls = false;
  bool listScrolls = false;
  /// The shown lines (UTF-8, "\r\n" between them): the summary's, and the problems' with an empty
  /// line between two problems.
  std::string summaryText, listText;
};

/// Lays out the dialog for `summary` and `problems` (UTF-8, each may hold "\n"), centred on the
/// work area: as wide as its longest line wants within kMin/kMaxClientWidth and the work area, as
/// tall as its content needs up to the work area, each text broken to fit (WrapText) or scrolling.
ProblemDialogLayout LayOutProblemDialog(const std::string& summary,
                                        const std::vector<std::string>& problems,
                                        const ProblemDialogMetrics& metrics,
                                        const MeasureText& measure);

}  // namespace vellport
