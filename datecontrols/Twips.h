#pragma once
// Positions and sizes of the controls are given in twips (1/1440 inch); on screen one pixel is
// 1440 / logical DPI twips.

class QWidget;

namespace Twips {
double perPixelX(const QWidget* widget);
double perPixelY(const QWidget* widget);
// Twips to whole pixels (rounded).
int toPixelsX(double twips, const QWidget* widget);
int toPixelsY(double twips, const QWidget* widget);
} // namespace Twips
