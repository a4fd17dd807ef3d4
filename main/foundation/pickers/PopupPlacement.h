#pragma once
// Where a pop-up picker (location list, calendar) opens: directly under the text box it
// serves, left-aligned with it, moved left at the screen's right edge, above the box when
// there is no room below, and never off the screen's top or left edge. All measures in twips.

#include <QPointF>
#include <QSizeF>
#include <optional>

class QWidget;

namespace PopupPlacement {

// Top left corner of a window of vsWidth x vsHeight for a box whose left edge is vsLeft,
// bottom edge vsBottom and height vsHeight, on a screen of vsScreenWidth x vsScreenHeight.
QPointF place(double vsLeft, double vsBottom, double vsBoxHeight, double vsWidth, double vsHeight,
              double vsScreenWidth, double vsScreenHeight);

// The screen size the pickers place themselves on (modSystemMetrics::GetFullScreenSize),
// unless a fixed size was set for tests.
QSizeF screenSizeTwips();
// A fixed screen size in twips; nullopt returns to the real screen.
void setScreenSizeOverride(std::optional<QSizeF> size);

// Moves the window to the given twips position on the screen.
void moveToTwips(QWidget* window, const QPointF& twips);

} // namespace PopupPlacement
