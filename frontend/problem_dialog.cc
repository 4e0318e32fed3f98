// The problem dialog's layout (see problem_dialog.h).
#include "frontend/problem_dialog.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace vellport {
namespace {

using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines) {
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) text += "\r\n";
    text += lines[k];
  }
  return text;
}

// The width of the widest line of its own of `text`, unbroken.
int WidestLine(std::string_view text, const MeasureText& measure) {
  int widest = 0;
  for (;;) {
    const std::size_t end = text.find('\n');
    widest = std::max(widest, measure(text.substr(0, end)));
    if (end == std::string_view::npos) return widest;
    text.remove_prefix(end + 1);
  }
}

// The problems' lines at `width`, an empty line between two problems.
Lines ProblemLines(const std::vector<std::string>& problems, int width,
                   const MeasureText& measure) {
  Lines lines;
  for (const std::string& problem : problems) {
    if (!lines.empty()) lines.emplace_back();
    for (std::string& line : WrapText(problem, width, measure)) lines.push_back(std::move(line));
  }
  return lines;
}

// A text in its box: its lines, the box's height, and whether it scrolls.
struct TextBox {
  Lines lines;
  int height = 0;
  bool scrolls = false;
};

// The text broken to `textWidth` in a box as tall as its lines need, when
// that is at most `room`; else `room` tall, with a scroll bar beside the
// text, which is broken again to the width left.
TextBox FitText(const std::function<Lines(int)>& wrap, int textWidth, int insetHeight, int room,
                const ProblemDialogMetrics& metrics) {
  TextBox box{wrap(textWidth)};
  box.height = static_cast<int>(box.lines.size()) * metrics.lineHeight + insetHeight;
  if (box.height <= room) return box;
  box.lines = wrap(textWidth - metrics.scrollBarWidth);
  // At least one line shows, however small the screen.
  box.height = std::max(room, metrics.lineHeight + insetHeight);
  box.scrolls = true;
  return box;
}

// The design in pixels at a DPI.
struct Design {
  int marginX, marginY, gapX, gapY, buttonWidth, buttonHeight;
  int summaryLeft;  // right of the icon
};

Design DesignAt(const ProblemDialogMetrics& metrics) {
  namespace twips = problem_dialog;
  const Dpi dpi = metrics.dpi;
  const int marginX = Pixels(twips::kMargin, dpi.x);
  const int gapX = Pixels(twips::kGap, dpi.x);
  return {marginX,
          Pixels(twips::kMargin, dpi.y),
          gapX,
          Pixels(twips::kGap, dpi.y),
          Pixels(twips::kButtonWidth, dpi.x),
          Pixels(twips::kButtonHeight, dpi.y),
          marginX + metrics.iconSize + gapX};
}

// The client area's width: what the longest line wants, within the design
// and the work area.
int ClientWidth(const std::string& summary, const std::vector<std::string>& problems,
                const ProblemDialogMetrics& metrics, const Design& design,
                const MeasureText& measure) {
  int widestProblem = 0;
  for (const std::string& problem : problems) {
    widestProblem = std::max(widestProblem, WidestLine(problem, measure));
  }
  const int wanted = std::max(2 * design.marginX + metrics.listInsetWidth + widestProblem,
                              design.summaryLeft + metrics.summaryInsetWidth +
                                  WidestLine(summary, measure) + design.marginX);
  const int designed = std::clamp(wanted, Pixels(problem_dialog::kMinClientWidth, metrics.dpi.x),
                                  Pixels(problem_dialog::kMaxClientWidth, metrics.dpi.x));
  return std::min(designed, metrics.workArea.Width() - metrics.frameWidth);
}

// Places the frame, centred on the work area, and the controls of a client
// area `width` wide with a top band (icon and summary) `band` tall.
void Place(ProblemDialogLayout& layout, int width, int band, const TextBox& summary,
           const TextBox& list, const Design& design, const ProblemDialogMetrics& metrics) {
  const int height =
      2 * design.marginY + band + 2 * design.gapY + list.height + design.buttonHeight;
  const PixelRect& work = metrics.workArea;
  const int frameWidth = width + metrics.frameWidth;
  const int frameHeight = height + metrics.frameHeight;
  layout.frame.left = work.left + (work.Width() - frameWidth) / 2;
  layout.frame.top = work.top + (work.Height() - frameHeight) / 2;
  layout.frame.right = layout.frame.left + frameWidth;
  layout.frame.bottom = layout.frame.top + frameHeight;
  const int top = design.marginY;
  layout.icon = {design.marginX, top, design.marginX + metrics.iconSize, top + metrics.iconSize};
  layout.summary = {design.summaryLeft, top, width - design.marginX, top + summary.height};
  const int listTop = top + band + design.gapY;
  layout.list = {design.marginX, listTop, width - design.marginX, listTop + list.height};
  layout.ok = {width - design.marginX - design.buttonWidth,
               height - design.marginY - design.buttonHeight, width - design.marginX,
               height - design.marginY};
}

}  // namespace

// The dialog is as tall as the icon or the summary, the list and OK need, with the margins and
// gaps. When that is more than the work area has, the summary gets what the list does not need,
// but no more than a third of the room for both when the list needs more, and the list the rest;
// a text cut so scrolls. OK sits in the bottom right corner, kMargin from both edges.
ProblemDialogLayout LayOutProblemDialog(const std::string& summary,
                                        const std::vector<std::string>& problems,
                                        const ProblemDialogMetrics& metrics,
                                        const MeasureText& measure) {
  const Design design = DesignAt(metrics);
  const int width = ClientWidth(summary, problems, metrics, design, measure);
  // The room for the top band and the list within the work area.
  const int room = std::max(0, metrics.workArea.Height() - metrics.frameHeight -
                                   2 * design.marginY - 2 * design.gapY - design.buttonHeight);
  const int listTextWidth = width - 2 * design.marginX - metrics.listInsetWidth;
  auto wrapList = [&](int textWidth) { return ProblemLines(problems, textWidth, measure); };
  const int listNeeds = static_cast<int>(wrapList(listTextWidth).size()) * metrics.lineHeight +
                        metrics.listInsetHeight;
  const TextBox summaryBox =
      FitText([&](int textWidth) { return WrapText(summary, textWidth, measure); },
              width - design.marginX - design.summaryLeft - metrics.summaryInsetWidth,
              metrics.summaryInsetHeight, std::max(room / 3, room - listNeeds), metrics);
  const int band = std::max(metrics.iconSize, summaryBox.height);
  const TextBox listBox =
      FitText(wrapList, listTextWidth, metrics.listInsetHeight, room - band, metrics);

  ProblemDialogLayout layout;
  Place(layout, width, band, summaryBox, listBox, design, metrics);
  layout.summaryScrolls = summaryBox.scrolls;
  layout.listScrolls = listBox.scrolls;
  layout.summaryText = Joined(summaryBox.lines);
  layout.listText = Joined(listBox.lines);
  return layout;
}

}  // namespace vellport
