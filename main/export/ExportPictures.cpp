/*
 * Paints a decorative picture in code at whatever pixel size the caller asks for. Shapes are
 * placed as fractions of width and height and painted back to front: gradient, translucent sweep,
 * then sheets.
 */
#include "ExportPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ExportPictures {

QPixmap swoosh(int width, int height) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    band.setColorAt(1, QColor(0x0b, 0x24, 0x4a));
    // A new QPixmap has undefined content, so this fill must cover the whole area before anything
    // translucent goes on top.
    p.fillRect(pixmap.rect(), band);
    QPainterPath sweep;
    sweep.moveTo(0, height * 0.75);
    sweep.cubicTo(width * 0.4, height * 0.55, width * 0.7, height * 0.5, width, height * 0.2);
    sweep.lineTo(width, height * 0.3);
    sweep.cubicTo(width * 0.7, height * 0.6, width * 0.4, height * 0.68, 0, height * 0.85);
    sweep.closeSubpath();
    p.fillPath(sweep, QColor(255, 255, 255, 90));
    // three sheets leaving the stack
    for (int i = 0; i < 3; ++i) {
        // Each sheet lies over the one before, shifted right and down; the last spans 0.42 to 0.84
        // of the width.
        const QRectF sheet(width * 0.22 + i * width * 0.1, height * 0.12 + i * height * 0.04,
                           width * 0.42, height * 0.2);
        p.setPen(QPen(QColor(0x0b, 0x24, 0x4a), 1));
        p.setBrush(QColor(250, 250, 245));
        p.drawRect(sheet);
        p.setPen(QPen(QColor(0x9a, 0xa8, 0xbd), 1));
        for (int line = 1; line < 5; ++line)
            p.drawLine(QPointF(sheet.left() + 4, sheet.top() + line * sheet.height() / 5),
                       QPointF(sheet.right() - 4, sheet.top() + line * sheet.height() / 5));
    }
    return pixmap;
}

} // namespace ExportPictures
