/*
 * Turns pointer numbers into at most one Qt override cursor and nests long operations with a
 * counter. The number and the override flag are shared by the whole file, while the counter
 * belongs to the object; constructing another object therefore resets the pointer for everyone.
 */
#include "clsMousePointer.h"

#include <QApplication>
#include <QCursor>

namespace {

// The pointer the program shows over all its windows. One override cursor of ours at most,
// so restoring it never removes one set by someone else.
int16_t g_screenPointer = clsMousePointer::vbDefault;
bool g_overrideActive = false;

Qt::CursorShape shapeOf(int16_t pointer) {
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    case 15:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

clsMousePointer& clsMousePointer::Instance() {
    static clsMousePointer instance;
    return instance;
}

clsMousePointer::clsMousePointer() {
    Reset();
}

void clsMousePointer::SetCursor(int16_t vnCursor) {
    g_screenPointer = vnCursor;
    // Without a QApplication there is no cursor to change, but the number is already stored, so
    // Cursor() still returns it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (vnCursor == vbDefault) {
        if (g_overrideActive) {
            QApplication::restoreOverrideCursor();
            g_overrideActive = false;
        }
        return;
    }
    // A second setOverrideCursor would push another entry on Qt's stack, and the single restore
    // above would then leave one behind.
    if (g_overrideActive) {
        QApplication::changeOverrideCursor(QCursor(shapeOf(vnCursor)));
    } else {
        QApplication::setOverrideCursor(QCursor(shapeOf(vnCursor)));
        g_overrideActive = true;
    }
}

int16_t clsMousePointer::Cursor() const {
    return g_screenPointer;
}

void clsMousePointer::Hourglass() {
    if (m_counter < INT16_MAX)
        ++m_counter;
    SetCursor(vbHourglass);
}

void clsMousePointer::Default() {
    // After two Hourglass() calls the first Default() leaves 1 and the hourglass, the second gives
    // 0 and the arrow. A surplus call stays at 0.
    if (m_counter < 2) {
        m_counter = 0;
        SetCursor(vbDefault);
    } else {
        --m_counter;
    }
}

void clsMousePointer::Reset() {
    m_counter = 0;
    SetCursor(vbDefault);
}
