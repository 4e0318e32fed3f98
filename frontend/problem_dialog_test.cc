// Tests of the problem dialog's layout: its size from its content, at 96 and
// 144 dpi, on a screen large enough and on one too small for it (the clamp to
// the work area, the summary's share, OK's place), the texts as shown, and
// the scroll bars only where a text does not fit.
#include "frontend/problem_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixed_width_font.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Utf8Text;

// A font of fixed widths: an ASCII character is 6 pixels wide, any other 12.
int Width(std::string_view text) { return fakes::FixedWidth(text, 6, 12); }

// What the system tells at 96 and at 144 dpi, on a screen of `width` x
// `height` pixels with no task bar.
ProblemDialogMetrics Metrics(int dpi, int width, int height) {
  ProblemDialogMetrics m;
  m.dpi = {dpi, dpi};
  m.workArea = {0, 0, width, height};
  m.frameWidth = dpi == 96 ? 6 : 9;
  m.frameHeight = dpi == 96 ? 25 : 37;
  m.iconSize = dpi == 96 ? 32 : 48;
  m.lineHeight = dpi == 96 ? 15 : 22;
  m.listInsetWidth = 4;
  m.listInsetHeight = 4;
  m.summaryInsetWidth = 0;
  m.summaryInsetHeight = 0;
  m.scrollBarWidth = dpi == 96 ? 16 : 24;
  return m;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

// 150 problems, each wider than the widest dialog.
std::vector<std::string> ManyProblems() {
  std::vector<std::string> problems;
  for (int k = 1; k <= 150; ++k) {
    problems.push_back(std::to_string(k) + Utf8Text(u8"番目のフォルダー「bad*") +
                       std::to_string(k) +
                       Utf8Text(u8"」: 名前にファイル名に使えない文字（\\ / : * ? \" < > |）"
                                u8"が含まれているため、変換しませんでした。"
                                u8"名前を変えてから、もう一度実行してください。"));
  }
  return problems;
}

// A summary of `count` lines.
std::string LongSummary(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += (k > 1 ? "\n" : "") + std::string("line");
  return text;
}

TEST(ProblemDialogTest, ASmallContentGetsASmallDialogAtEitherDpi) {
  // One short notice under a two-line summary on a large screen: the
  // narrowest dialog, as tall as the icon band, the list's line and OK with
  // the margins and gaps (10 and 8 pixels at 96 dpi, 15 and 12 at 144), no
  // scroll bar; centred on the screen.
  struct Case {
    const char* what;
    int dpi;
    PixelRect frame, icon, summary, list, ok;
  };
  const Case cases[] = {
      // Client 360 x 113: 10 + 32 (icon) + 8 + 19 (list) + 8 + 26 (OK) + 10.
      {"96 dpi",
       96,
       {329, 315, 695, 453},
       {10, 10, 42, 42},
       {50, 10, 350, 40},
       {10, 50, 350, 69},
       {262, 77, 350, 103}},
      // Client 540 x 167: 15 + 48 + 12 + 26 + 12 + 39 + 15; the summary's two
      // lines (44) are shorter than the icon.
      {"144 dpi",
       144,
       {237, 282, 786, 486},
       {15, 15, 63, 63},
       {75, 15, 525, 59},
       {15, 75, 525, 101},
       {393, 113, 525, 152}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProblemDialogLayout layout =
        LayOutProblemDialog("ab\ncd", {"x"}, Metrics(c.dpi, 1024, 768), Width);
    EXPECT_EQ(layout.frame, c.frame);
    EXPECT_EQ(layout.icon, c.icon);
    EXPECT_EQ(layout.summary, c.summary);
    EXPECT_EQ(layout.list, c.list);
    EXPECT_EQ(layout.ok, c.ok);
    EXPECT_FALSE(layout.summaryScrolls);
    EXPECT_FALSE(layout.listScrolls);
    EXPECT_EQ(layout.summaryText, "ab\r\ncd");
    EXPECT_EQ(layout.listText, "x");
  }
}

TEST(ProblemDialogTest, TooMuchContentFillsTheWorkAreaAndScrolls) {
  struct Case {
    const char* what;
    int dpi, screenWidth, screenHeight;
    int summaryLines;
    PixelRect frame;
    int summaryHeight;  // 0: as its lines need, without scrolling
    PixelRect ok;
  };
  const Case cases[] = {
      // The widest dialog (640 at 96 dpi) and the screen's height; OK 10
      // pixels from the client area's right and bottom edges (640 x 575).
      {"800x600 at 96 dpi", 96, 800, 600, 2, {77, 0, 723, 600}, 0, {542, 539, 630, 565}},
      // 960 wanted at 144 dpi, more than the screen: as wide as the screen
      // (client 791 x 563), OK 15 pixels in.
      {"800x600 at 144 dpi", 144, 800, 600, 2, {0, 0, 800, 600}, 0, {644, 509, 776, 548}},
      {"1024x768 at 144 dpi", 144, 1024, 768, 2, {27, 0, 996, 768}, 0, {813, 677, 945, 716}},
      // A summary of 60 lines beside a list that needs more than the rest:
      // the summary gets a third of the room (513 / 3, 470 / 3) and scrolls.
      {"long summary at 96 dpi", 96, 800, 600, 60, {77, 0, 723, 600}, 171, {542, 539, 630, 565}},
      {"long summary at 144 dpi", 144, 800, 600, 60, {0, 0, 800, 600}, 156, {644, 509, 776, 548}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProblemDialogMetrics metrics = Metrics(c.dpi, c.screenWidth, c.screenHeight);
    const ProblemDialogLayout layout =
        LayOutProblemDialog(LongSummary(c.summaryLines), ManyProblems(), metrics, Width);
    EXPECT_EQ(layout.frame, c.frame);
    EXPECT_EQ(layout.ok, c.ok);
    EXPECT_TRUE(layout.listScrolls);
    EXPECT_EQ(layout.summaryScrolls, c.summaryHeight != 0);
    if (c.summaryHeight != 0) {
      EXPECT_EQ(layout.summary.Height(), c.summaryHeight);
    } else {
      EXPECT_EQ(layout.summary.Height(), c.summaryLines * metrics.lineHeight);
    }
    // Every line of a text that scrolls fits beside its scroll bar.
    for (const std::string& line : SplitLines(layout.listText)) {
      EXPECT_LE(Width(line), layout.list.Width() - metrics.listInsetWidth - metrics.scrollBarWidth)
          << line;
    }
    if (layout.summaryScrolls) {
      for (const std::string& line : SplitLines(layout.summaryText)) {
        EXPECT_LE(Width(line), layout.summary.Width() - metrics.scrollBarWidth) << line;
      }
    }
  }
}

TEST(ProblemDialogTest, ProblemsAreShownOneAfterTheOtherWithABlankLineBetween) {
  struct Case {
    const char* what;
    std::vector<std::string> problems;
    std::string shown;
  };
  const Case cases[] = {
      {"one problem", {"only"}, "only"},
      {"two problems", {"first", "second"}, "first\r\n\r\nsecond"},
      // A problem's own lines stay together, one problem.
      {"a problem of several lines",
       {"head:\na\\b\nc\\d", "next"},
       "head:\r\na\\b\r\nc\\d\r\n\r\nnext"},
      // A long problem breaks at the last place that fits (after 。) and
      // stays one problem.
      {"broken lines",
       {Utf8Text(u8"1番目のフォルダー「旅行」: C:\\データ\\旅行.wdt: 見つかりません。"
                 u8"フォルダーは作成しました。これで一行を超えるはずです。"),
        "b"},
       Utf8Text(u8"1番目のフォルダー「旅行」: C:\\データ\\旅行.wdt: 見つかりません。"
                u8"フォルダーは作成しました。\r\nこれで一行を超えるはずです。\r\n\r\nb")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProblemDialogLayout layout =
        LayOutProblemDialog("summary", c.problems, Metrics(96, 1024, 768), Width);
    EXPECT_EQ(layout.listText, c.shown);
    EXPECT_FALSE(layout.listScrolls);
  }
}

}  // namespace
}  // namespace vellport
