#pragma once
// The controls' mouse events: button, shift state and the position in twips within the part
// that was hit.

#include "Twips.h"
#include "VbKeys.h"

#include <QMouseEvent>

namespace VbMouse {

enum Kind : int { Down, Move, Up };

// The kind of a mouse press, release or move event.
inline Kind kindOf(QEvent::Type type) {
    return type == QEvent::MouseButtonPress ? Down : type == QEvent::MouseButtonRelease ? Up : Move;
}

// Raises the control's MouseDown, MouseMove or MouseUp for a mouse event on one of its parts.
// A move carries the buttons held; a press or release the button that changed.
template <class Control>
void raise(Control* control, Kind kind, const QWidget* part, const QMouseEvent* event) {
    int button = VbKeys::buttonCode(kind == Move ? event->buttons() : event->button());
    int shift = VbKeys::shiftState(event->modifiers());
    float x = float(event->position().x() * Twips::perPixelX(part));
    float y = float(event->position().y() * Twips::perPixelY(part));
    if (kind == Down)
        emit control->MouseDown(button, shift, x, y);
    else if (kind == Move)
        emit control->MouseMove(button, shift, x, y);
    else
        emit control->MouseUp(button, shift, x, y);
}

} // namespace VbMouse
