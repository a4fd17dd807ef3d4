/*
 * Converts between twips and pixels through a logical DPI, each whole-number result passing
 * through one half-to-even rounding. The widget helpers take the DPI from the widget and fall back
 * to the primary screen without one, while the screen and window measures use the primary screen
 * throughout. Nothing is stored: screen and style are asked again on each call.
 */
#include "modSystemMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace modSystemMetrics {

namespace {

constexpr double TwipsPerInch = 1440.0;

// 96 DPI stands in when there is no screen, giving 1440 / 96 = 15 twips per pixel and keeping the
// divisions below away from zero.
double screenDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

// 2.5 gives 2 and 3.5 gives 4. std::nearbyint follows the thread's current rounding mode, so code
// that changes the mode changes these results too.
int64_t roundHalfEven(double value) {
    return int64_t(std::nearbyint(value)); // the default rounding mode is to nearest even
}

int pixelsFromTwips(double twips, double logicalDpi) {
    return int(roundHalfEven(twips * logicalDpi / TwipsPerInch));
}

// The DPI is the divisor here, so it must not be zero.
int twipsFromPixels(double pixels, double logicalDpi) {
    return int(roundHalfEven(pixels * TwipsPerInch / logicalDpi));
}

int pixelsX(const QWidget* widget, double twips) {
    return pixelsFromTwips(twips, widget ? widget->logicalDpiX() : screenDpiX());
}

int pixelsY(const QWidget* widget, double twips) {
    return pixelsFromTwips(twips, widget ? widget->logicalDpiY() : screenDpiY());
}

double twipsPerPixelX() {
    return TwipsPerInch / screenDpiX();
}

double twipsPerPixelY() {
    return TwipsPerInch / screenDpiY();
}

float GetVScrollWidth() {
    const int px = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return float(px * twipsPerPixelX());
}

// Without a screen both outputs keep what the caller put in them.
void GetFullScreenSize(float& rsngWidth, float& rsngHeight) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A maximised window's client area: the work area without its title bar.
    const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    rsngWidth = float(area.width() * twipsPerPixelX());
    rsngHeight = float(qMax(area.height() - caption, 0) * twipsPerPixelY());
}

bool GetWindowRectTwips(const QWidget* vobjWindow, int32_t& rlngLeft, int32_t& rlngTop,
                        int32_t& rlngRight, int32_t& rlngBottom) {
    if (!vobjWindow)
        return false;
    QRect r;
    // A window is measured with its frame, already in screen coordinates; a control's own position
    // is relative to its parent and has to be mapped.
    if (vobjWindow->isWindow()) {
        r = vobjWindow->frameGeometry();
    } else {
        r = QRect(vobjWindow->mapToGlobal(QPoint(0, 0)), vobjWindow->size());
    }
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    // Right and bottom lie just outside the rectangle, as the window system gives them.
    rlngLeft = int32_t(roundHalfEven(r.left() * tx));
    rlngTop = int32_t(roundHalfEven(r.top() * ty));
    // Uses left + width because QRect::right() is one pixel less: left 10 and width 100 at 96 DPI
    // give 110 * 15 = 1650, not 1635.
    rlngRight = int32_t(roundHalfEven((r.left() + r.width()) * tx));
    rlngBottom = int32_t(roundHalfEven((r.top() + r.height()) * ty));
    return true;
}

void repaintActiveWindow() {
    if (QWidget* active = QApplication::activeWindow())
        active->repaint();
}

} // namespace modSystemMetrics
