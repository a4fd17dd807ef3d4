/*
 * Paints the sort triangles and the filter funnel on transparent pixmaps; a triangle is drawn once
 * and then kept, while the funnel icon is built anew at each call.
 */
#include "ListPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ListPictures {

QPixmap sortMark(bool ascending) {
    static QPixmap up, down;
    // A null pixmap marks a direction not drawn yet. The first call must come after the
    // QGuiApplication exists.
    QPixmap& cached = ascending ? up : down;
    if (!cached.isNull())
        return cached;
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(70, 90, 140));
    QPolygonF triangle;
    if (ascending)
        triangle << QPointF(4.5, 1.5) << QPointF(8, 7.5) << QPointF(1, 7.5);
    else
        triangle << QPointF(1, 1.5) << QPointF(8, 1.5) << QPointF(4.5, 7.5);
    painter.drawPolygon(triangle);
    // The painter must let go of the pixmap before it is copied into the cache.
    painter.end();
    cached = pixmap;
    return cached;
}

QIcon filterPicture() {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The funnel is laid out on a 16 by 16 grid: at size 24 the factor is 1.5, so (14.5, 2.5)
        // lands at (21.75, 3.75).
        painter.scale(size / 16.0, size / 16.0);
        QPainterPath funnel;
        funnel.moveTo(1.5, 2.5);
        funnel.lineTo(14.5, 2.5);
        funnel.lineTo(9.5, 8.5);
        funnel.lineTo(9.5, 13.5);
        funnel.lineTo(6.5, 14.5);
        funnel.lineTo(6.5, 8.5);
        funnel.closeSubpath();
        QLinearGradient fill(0, 2, 0, 14);
        fill.setColorAt(0, QColor(110, 160, 230));
        fill.setColorAt(1, QColor(30, 80, 170));
        painter.setBrush(fill);
        painter.setPen(QPen(QColor(20, 40, 90), 1));
        painter.drawPath(funnel);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ListPictures
