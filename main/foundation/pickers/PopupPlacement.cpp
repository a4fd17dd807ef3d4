/*
 * Works out in twips where a pop-up window goes and moves it there in pixels. Callers take the
 * size from screenSizeTwips, pass it to place and hand the result to moveToTwips.
 */
#include "PopupPlacement.h"

#include "modSystemMetrics.h"

#include <QWidget>

namespace PopupPlacement {

namespace {
std::optional<QSizeF> g_screenOverride;
}

QPointF place(double vsLeft, double vsBottom, double vsBoxHeight, double vsWidth, double vsHeight,
              double vsScreenWidth, double vsScreenHeight) {
    double left = vsLeft;
    if (left + vsWidth > vsScreenWidth)
        left = vsScreenWidth - vsWidth;
    if (left < 0)
        left = 0;
    double top = vsBottom;
    // With a box 300 high ending at 10000, a window 3000 high and a screen of 12000, 13000 is too
    // low. The top becomes 10000 - 3000 - 300 = 6700, so the window ends at 9700, the box's upper
    // edge.
    if (top + vsHeight > vsScreenHeight) {
        top = vsBottom - vsHeight - vsBoxHeight;
        if (top + vsHeight > vsScreenHeight)
            top = vsScreenHeight - vsHeight;
    }
    if (top < 0)
        top = 0;
    return {left, top};
}

QSizeF screenSizeTwips() {
    if (g_screenOverride)
        return *g_screenOverride;
    float width = 0;
    float height = 0;
    modSystemMetrics::GetFullScreenSize(width, height);
    return {width, height};
}

void setScreenSizeOverride(std::optional<QSizeF> size) {
    g_screenOverride = size;
}

void moveToTwips(QWidget* window, const QPointF& twips) {
    const int x =
        int(modSystemMetrics::roundHalfEven(twips.x() / modSystemMetrics::twipsPerPixelX()));
    const int y =
        int(modSystemMetrics::roundHalfEven(twips.y() / modSystemMetrics::twipsPerPixelY()));
    window->move(x, y);
}

} // namespace PopupPlacement
