#pragma once
// Screen measures in twips, the unit windows are placed in (1,440 twips to the logical
// inch), and the conversions between twips and pixels. Whole numbers are rounded half to
// even.

#include <cstdint>

class QWidget;

namespace modSystemMetrics {

// Width of a vertical scroll bar in twips.
float GetVScrollWidth();
// Size of the client area of a full-screen window on the primary screen, in twips.
void GetFullScreenSize(float& rsngWidth, float& rsngHeight);
// The window's (or control's) rectangle on the screen in whole twips. Returns False and
// leaves the outputs unchanged when there is no window.
bool GetWindowRectTwips(const QWidget* vobjWindow, int32_t& rlngLeft, int32_t& rlngTop,
                        int32_t& rlngRight, int32_t& rlngBottom);

// Twips per pixel of the primary screen, horizontally and vertically (15 at 96 DPI).
double twipsPerPixelX();
double twipsPerPixelY();

// Rounds to the nearest whole number, halves to the even one.
int64_t roundHalfEven(double value);
// pixels = twips x logical DPI / 1440, and back.
int pixelsFromTwips(double twips, double logicalDpi);
int twipsFromPixels(double pixels, double logicalDpi);
// The same with the logical DPI of the widget's screen.
int pixelsX(const QWidget* widget, double twips);
int pixelsY(const QWidget* widget, double twips);

// Repaints the program's active window at once, so a window just hidden leaves no trace.
void repaintActiveWindow();

} // namespace modSystemMetrics
