/*
 * Turns Qt key, modifier and mouse button values into the numbers the controls' events carry. The
 * functions keep no state. keyCode tells which key was pressed and asciiCode which character it
 * produced, so the same event can give two different numbers.
 */
#include "VbKeys.h"

#include <QKeyEvent>

namespace VbKeys {

int shiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int buttonCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int keyCode(const QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
    case Qt::Key_Backspace:
        return Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; both give Tab here, and only the shift state tells
    // them apart.
    case Qt::Key_Backtab:
        return Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Return;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_PageUp:
        return PageUp;
    case Qt::Key_PageDown:
        return PageDown;
    case Qt::Key_End:
        return End;
    case Qt::Key_Home:
        return Home;
    case Qt::Key_Left:
        return Left;
    case Qt::Key_Up:
        return Up;
    case Qt::Key_Right:
        return Right;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Delete:
        return Delete;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    // Has to come before the plain digit test, which would match too: keypad 5 gives 101, the 5 of
    // the main row 53.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && (event->modifiers() & Qt::KeypadModifier))
        return 96 + (key - Qt::Key_0);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the same codes as ASCII digits and capitals
    // Qt numbers its special keys far above 255, so those not handled above become 0.
    return key < 256 ? key : 0;
}

int asciiCode(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    const ushort code = text[0].unicode();
    return code >= 1 && code <= 255 ? code : 0;
}

} // namespace VbKeys
