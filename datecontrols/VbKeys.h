#pragma once
// Key codes, shift states and mouse buttons in the numbers the controls' events carry.

#include <Qt>

class QKeyEvent;

namespace VbKeys {
enum : int {
    Back = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Delete = 46,
};
// Shift 1, Ctrl 2, Alt 4.
int shiftState(Qt::KeyboardModifiers modifiers);
// Left 1, right 2, middle 4.
int buttonCode(Qt::MouseButtons buttons);
int keyCode(const QKeyEvent* event);
// The character code of a character key (1..255), 0 when the key is no character.
int asciiCode(const QKeyEvent* event);
} // namespace VbKeys
