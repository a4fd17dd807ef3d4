/*
 * Paints the toolbar and order-state pictures with QPainter instead of loading image files. For a
 * key, toolbarPicture returns a picture shared with EditingPictures, the envelope from orderState,
 * or the result of one of the draw functions, which use fixed coordinates on a 32-pixel canvas.
 * orderState instead derives its geometry from a grid of 16 units, so it fits whatever size is
 * asked for.
 */
#include "DispatchPictures.h"

#include "EditingPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace DispatchPictures {

namespace {

constexpr int kToolbarSize = 32; // drawn at twice the toolbar's 16 pixels

// A sheet with a folded corner, as the editing window draws its pages.
void orderSheet(QPainter& p, const QRectF& r) {
    // The top right corner is cut by 6 units: for the sheet at (3, 2) sized 17 by 22, the edge
    // runs from (14, 2) to (20, 8).
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - 6, r.top());
    page.lineTo(r.right(), r.top() + 6);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.setBrush(QColor(255, 255, 250));
    p.drawPath(page);
    p.setPen(QPen(QColor(120, 120, 120), 1.6));
    for (int i = 0; i < 3; ++i) {
        // The text lines lie 9, 13.5 and 18 units below the top, so a sheet needs to be taller
        // than 18.
        const qreal y = r.top() + 9 + i * 4.5;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

void drawCreateOrder(QPainter& p) {
    // Two payments gathered into one order: two sheets and a green plus.
    orderSheet(p, QRectF(3, 2, 17, 22));
    // Painted second so that it covers part of the first sheet.
    orderSheet(p, QRectF(9, 7, 17, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 140, 60));
    // Centre 24 and radius 7 reach to 31, just inside the 32-pixel canvas.
    p.drawEllipse(QPointF(24, 24), 7, 7);
    p.setPen(QPen(Qt::white, 2.6));
    p.drawLine(QPointF(24, 20), QPointF(24, 28));
    p.drawLine(QPointF(20, 24), QPointF(28, 24));
}

void drawArchive(QPainter& p) {
    // A drawer with its handle.
    p.setPen(QPen(QColor(90, 60, 20), 1.6));
    p.setBrush(QColor(200, 160, 90));
    p.drawRect(QRectF(3, 6, 26, 7));
    p.drawRect(QRectF(5, 13, 22, 15));
    p.setBrush(QColor(90, 60, 20));
    p.drawRect(QRectF(12, 17, 8, 3));
}

void drawMoney(QPainter& p) {
    // A banknote with a coin.
    p.setPen(QPen(QColor(30, 100, 50), 1.6));
    p.setBrush(QColor(170, 220, 170));
    p.drawRect(QRectF(2, 7, 24, 14));
    p.drawEllipse(QPointF(14, 14), 4, 4);
    p.setPen(QPen(QColor(120, 90, 0), 1.6));
    p.setBrush(QColor(250, 210, 50));
    p.drawEllipse(QPointF(23, 23), 7, 7);
}

} // namespace

QIcon toolbarPicture(const QString& key) {
    // The commands the payment editing window also has look the same here.
    static const struct {
        // key is the name used by this toolbar, shared the one passed to EditingPictures.
        const char* key;
        const char* shared;
    } kShared[] = {{"Add", "New"},     {"Remove", "Delete"}, {"Detail", "Detail"},
                   {"Print", "Print"}, {"Filter", "Filter"}, {"Online", "Online"}};
    for (const auto& s : kShared)
        if (key == QLatin1String(s.key))
            return EditingPictures::ToolbarPicture(QString::fromLatin1(s.shared));
    // State 3 is the envelope without the tick.
    if (key == QLatin1String("Transmit"))
        return QIcon(orderState(3, kToolbarSize));
    void (*draw)(QPainter&) = nullptr;
    if (key == QLatin1String("CreateOrder"))
        draw = drawCreateOrder;
    else if (key == QLatin1String("Archive"))
        draw = drawArchive;
    else if (key == QLatin1String("Money"))
        draw = drawMoney;
    if (!draw)
        return QIcon();
    QPixmap pixmap(kToolbarSize, kToolbarSize);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

QPixmap orderState(int state, int size) {
    if (state != 3 && state != 4)
        return QPixmap();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Pixels per grid unit: at size 32 s is 2, and the envelope's body becomes 24 by 17 pixels at
    // (6, 8).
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
    // The flap's tip lies 5 of the body's 8.5 units down, slightly below its middle.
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
        // The wider white stroke goes first; the green one on top leaves a white rim of 0.6 units
        // on each side, which sets the tick off from the yellow.
        p.setPen(QPen(Qt::white, 3.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.setPen(QPen(QColor(0, 150, 40), 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    return pixmap;
}

} // namespace DispatchPictures
