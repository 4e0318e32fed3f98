// The window's unit of layout: sizes and places are designed in twips (1/1440 inch) and become
// pixels at the screen's DPI here, for the main window and the problem dialog alike.
#pragma once

#include <cstdint>

namespace vellport {

inline constexpr int kTwipsPerInch = 1440;

/// Dots per inch across and down.
struct Dpi {
  int x, y;
};

/// A rectangle in twips: its top left and its size.
struct TwipsRect {
  int left, top, width, height;
};

/// A rectangle in pixels, right and bottom exclusive, as the window system gives them.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

/// `twips` (not negative) as pixels at `dpi`, rounded to the nearest pixel, halves up, as the
/// system's MulDiv rounds.
constexpr int Pixels(int twips, int dpi) {
  return static_cast<int>((std::int64_t{twips} * dpi + kTwipsPerInch / 2) / kTwipsPerInch);
}

/// `r` in pixels at `dpi`, both edges converted, so rectangles that share an edge in twips share
/// it in pixels too.
constexpr PixelRect ToPixels(const TwipsRect& r, Dpi dpi) {
  return {Pixels(r.left, dpi.x), Pixels(r.top, dpi.y), Pixels(r.left + r.width, dpi.x),
          Pixels(r.top + r.height, dpi.y)};
}

}  // namespace vellport
