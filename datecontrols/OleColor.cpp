/*
 * Splits a colour value on its top bit: when clear, the low three bytes are the colour itself,
 * otherwise the low byte picks a system colour.
 */
#include "OleColor.h"

#include <QApplication>
#include <QPalette>

QColor oleColorToQColor(quint32 oleColor) {
    // Red sits in the lowest byte, so 0x00FF8000 gives red 0, green 128, blue 255.
    if ((oleColor & 0x80000000u) == 0)
        return QColor(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF),
                      int((oleColor >> 16) & 0xFF));
    const QPalette palette = QApplication::palette();
    switch (oleColor & 0xFFu) {
    case 0x03: // inactive title bar
        return QColor(128, 128, 128);
    case 0x05: // window background
        return palette.color(QPalette::Base);
    case 0x08: // window text
        return palette.color(QPalette::Text);
    case 0x0F: // button face
        return palette.color(QPalette::Button);
    case 0x12: // button text
        return palette.color(QPalette::ButtonText);
    case 0x0D: // highlight
        return palette.color(QPalette::Highlight);
    case 0x0E:
        return palette.color(QPalette::HighlightedText);
    case 0x10: // button shadow
        return palette.color(QPalette::Mid);
    case 0x14: // button highlight
        return palette.color(QPalette::Light);
    // Indexes not listed above all get the window colour.
    default:
        return palette.color(QPalette::Window);
    }
}
