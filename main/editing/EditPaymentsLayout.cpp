/*
 * Computes the rectangles of the window's controls for a given growth, without touching a widget.
 * Place adds dx and dy to fixed design numbers: in the first two values of a QRect the term moves
 * the control, in the last two it stretches it. The result is looked up by control name and is
 * still in twips.
 */
#include "EditPaymentsLayout.h"

#include <cmath>

namespace EditPaymentsLayout {

namespace {

// The window's design places sit 360 twips lower: the toolbar takes that band here.
constexpr int kTop = 360;

long halfToEven(long value) {
    // Exact halves go to the even neighbour: 5 gives 2.5 and so 2, 7 gives 3.5 and so 4.
    return long(std::nearbyint(double(value) / 2.0)); // the default rounding mode is to even
}

} // namespace

QHash<QString, QRect> Place(long vlngDx, long vlngDy) {
    const int dx = int(vlngDx);
    const int dy = int(vlngDy);
    const int h = int(halfToEven(vlngDx));
    // At dy 0 this is 4920. The tab control ends at 120 + 4695 = 4815, and as its height grows by
    // dy too, the gap stays 105.
    const int buttonTop = 5280 - kTop + dy;
    QHash<QString, QRect> p;
    p.insert(QStringLiteral("cmdAdd"), QRect(120, buttonTop, 1335, 375));
    p.insert(QStringLiteral("cmdModify"), QRect(1470, buttonTop, 1335, 375));
    p.insert(QStringLiteral("cmdDelete"), QRect(2820, buttonTop, 1335, 375));
    p.insert(QStringLiteral("cmdView"), QRect(4440 + h, buttonTop, 1335, 375));
    p.insert(QStringLiteral("cmdHelp"), QRect(5790 + h, buttonTop, 1335, 375));
    p.insert(QStringLiteral("cmdClose"), QRect(7440 + dx, buttonTop, 1335, 375));
    p.insert(QStringLiteral("tabPayEdit"), QRect(120, 480 - kTop, 8655 + dx, 4695 + dy));
    // On a page, below the tab row.
    for (const char* row : {"picPayTab", "picPTMTab", "picDebTab", "picArcTab"})
        p.insert(QString::fromLatin1(row), QRect(300, 390 - kTop, 4455, 375));
    for (const char* box : {"txtPayTotal", "txtPTMTotal"})
        p.insert(QString::fromLatin1(box), QRect(240, 3330 - kTop + dy, 8175 + dx, 315));
    for (const char* box : {"txtPayOverview", "txtPTMOverview"})
        p.insert(QString::fromLatin1(box), QRect(240, 3690 - kTop + dy, 8175 + dx, 885));
    for (const char* frame : {"fraPAY", "fraPayTemplates"})
        p.insert(QString::fromLatin1(frame), QRect(240, 840 - kTop, 8175 + dx, 2415 + dy));
    // 1200 taller than the two frames above, as no total or overview box is placed for these
    // lists.
    for (const char* frame : {"fraDebitors", "fraArchive"})
        p.insert(QString::fromLatin1(frame), QRect(240, 840 - kTop, 8175 + dx, 3615 + dy));
    return p;
}

} // namespace EditPaymentsLayout
