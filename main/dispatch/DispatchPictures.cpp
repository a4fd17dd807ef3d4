#include "DispatchPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace DispatchPictures {

QPixmap orderState(int state, int size) {
    if (state != 3 && state != 4)
        return QPixmap();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 16.0;
    // The motion dots left of the envelope.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(1.2 * s, (6 + 2.2 * i) * s), 0.7 * s, 0.7 * s);
    // The envelope.
    const QRectF body(3 * s, 4 * s, 12 * s, 8.5 * s);
    p.setPen(QPen(QColor(120, 90, 0), 0.9 * s));
    p.setBrush(QColor(250, 210, 50));
    p.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + 5 * s);
    flap.lineTo(body.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    if (state == 4) {
        // The tick over the envelope's lower right corner.
        QPainterPath tick;
        tick.moveTo(7.5 * s, 11 * s);
        tick.lineTo(10 * s, 14 * s);
        tick.lineTo(15.5 * s, 7.5 * s);
        p.setPen(QPen(Qt::white, 3.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.setPen(QPen(QColor(0, 150, 40), 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    return pixmap;
}

} // namespace DispatchPictures
