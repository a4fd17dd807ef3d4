/*
 * Converts twips to pixels by the logical DPI of the given widget, or of the primary screen when
 * the widget is null or reports none, with 96 as the last resort.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Twips {
namespace {
double dpiX(const QWidget* w) {
    const int dpi = w ? w->logicalDpiX() : 0;
    if (dpi > 0)
        return dpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
double dpiY(const QWidget* w) {
    const int dpi = w ? w->logicalDpiY() : 0;
    if (dpi > 0)
        return dpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
} // namespace

double perPixelX(const QWidget* widget) {
    return 1440.0 / dpiX(widget);
}
double perPixelY(const QWidget* widget) {
    return 1440.0 / dpiY(widget);
}
int toPixelsX(double twips, const QWidget* widget) {
    // At 96 dpi a pixel is 15 twips, so 100 twips round from 6.67 to 7.
    return int(std::lround(twips / perPixelX(widget)));
}
int toPixelsY(double twips, const QWidget* widget) {
    return int(std::lround(twips / perPixelY(widget)));
}
} // namespace Twips
