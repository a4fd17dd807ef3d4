/*
 * Paints small slip pictures into transparent pixmaps. Picture turns a tag into one drawing
 * function, sets up a painter whose coordinates stay 40 x 28 units at whatever size is asked for,
 * and lets that function paint. The drawing functions share helpers for paper, text lines, coding
 * line, globe and building. A helper sets the pen or brush it needs and leaves it set, so the code
 * after it must set its own again before it draws directly.
 */
#include "SlipKindPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace SlipKindPictures {

namespace {

// Drawing units: the picture is 40 x 28 units, scaled to the button's picture size.
constexpr qreal UnitsWide = 40.0;
constexpr qreal UnitsHigh = 28.0;

void paper(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge) {
    p.setPen(QPen(edge, 0.8));
    p.setBrush(fill);
    p.drawRect(r);
}

// With top 8, count 3 and the default step the lines lie at y 8, 11 and 14.
void lines(QPainter& p, qreal left, qreal top, qreal width, int count, const QColor& c,
           qreal step = 3.0) {
    p.setPen(QPen(c, 1.0));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(left + width, top + i * step));
}

// The coding line at the foot of a slip: short dark bars.
void codingLine(QPainter& p, qreal left, qreal top, qreal width) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // A bar is drawn only if its full width fits: from left 16 with width 21 the bars start at 16,
    // 18 and so on to 36, and the last ends exactly at 37.
    for (qreal x = left; x + 1.0 <= left + width; x += 2.0)
        p.drawRect(QRectF(x, top, 1.0, 2.0));
}

void bluePaybill(QPainter& p) {
    const QColor ink(0, 0, 128);
    paper(p, QRectF(1, 3, 38, 22), QColor(166, 202, 240), ink);
    p.setPen(QPen(ink, 0.8));
    p.drawLine(QPointF(14, 3), QPointF(14, 25));
    lines(p, 3, 8, 9, 3, ink);
    // lines has left the ink pen set; with it the circle and the band would get outlines.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 220, 192));
    p.drawEllipse(QPointF(33, 9), 4, 4);
    // The reference number's light band.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(16, 15, 21, 4));
    codingLine(p, 16, 21.5, 21);
}

void redPaybill(QPainter& p) {
    const QColor ink(200, 0, 0);
    paper(p, QRectF(1, 3, 38, 22), QColor(255, 225, 225), ink);
    p.setPen(QPen(ink, 0.8));
    p.drawLine(QPointF(14, 3), QPointF(14, 25));
    lines(p, 3, 8, 9, 3, ink);
    lines(p, 16, 8, 12, 3, ink);
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(33, 9), 4, 4);
    lines(p, 3, 20, 34, 1, ink);
}

void paymentInstruction(QPainter& p) {
    const QColor ink(90, 70, 0);
    paper(p, QRectF(1, 3, 38, 22), QColor(255, 245, 190), ink);
    lines(p, 4, 8, 18, 4, ink);
    // The cash the postman brings: a coin stack.
    p.setPen(QPen(ink, 0.7));
    p.setBrush(QColor(230, 190, 60));
    // Drawn from the bottom up at y 17, 14 and 11. A coin is 4 high but the step is 3, so each
    // later coin overlaps the one below.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(26, 17 - i * 3.0, 10, 4));
}

void globe(QPainter& p, const QPointF& c, qreal r) {
    p.setPen(QPen(QColor(0, 90, 160), 0.8));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    // The narrow inner ellipse and the upright line read as meridians, the level line as the
    // equator.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
}

void foreignPayment(QPainter& p) {
    const QColor ink(60, 60, 60);
    paper(p, QRectF(1, 3, 38, 22), Qt::white, ink);
    lines(p, 4, 8, 16, 4, QColor(120, 120, 120));
    globe(p, QPointF(30, 14), 7.5);
}

// at is the top left corner. At scale 1 the building takes 12 x 13 units: roof to 4, columns from
// 5 to 11, base from 11.5 to 13.
void bankBuilding(QPainter& p, const QPointF& at, qreal scale, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath roof;
    roof.moveTo(at.x(), at.y() + 4 * scale);
    roof.lineTo(at.x() + 6 * scale, at.y());
    roof.lineTo(at.x() + 12 * scale, at.y() + 4 * scale);
    roof.closeSubpath();
    p.drawPath(roof);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(at.x() + (1 + i * 3) * scale, at.y() + 5 * scale, 1.4 * scale,
                          6 * scale));
    p.drawRect(QRectF(at.x(), at.y() + 11.5 * scale, 12 * scale, 1.5 * scale));
}

void bankTransfer(QPainter& p) {
    const QColor ink(60, 60, 60);
    paper(p, QRectF(1, 3, 38, 22), Qt::white, ink);
    lines(p, 4, 8, 18, 4, QColor(120, 120, 120));
    bankBuilding(p, QPointF(25, 7), 1.0, QColor(0, 70, 140));
}

void bankCheque(QPainter& p) {
    const QColor ink(0, 90, 60);
    paper(p, QRectF(1, 7, 38, 15), QColor(225, 245, 230), ink);
    lines(p, 4, 12, 20, 2, ink, 4.0);
    // The signature.
    QPainterPath sign;
    sign.moveTo(24, 19);
    sign.cubicTo(26, 14, 28, 22, 30, 17);
    sign.cubicTo(31, 15, 33, 21, 36, 16);
    p.setPen(QPen(QColor(0, 0, 120), 0.9));
    // QPainter fills an open path as if it were closed, so the brush goes off for a bare stroke.
    p.setBrush(Qt::NoBrush);
    p.drawPath(sign);
}

void internationalInstruction(QPainter& p) {
    const QColor ink(0xC0, 0, 0);
    paper(p, QRectF(1, 3, 38, 22), Qt::white, ink);
    lines(p, 4, 8, 16, 4, ink);
    globe(p, QPointF(30, 14), 7.5);
}

void reader(QPainter& p) {
    // A coding line under the reader's red beam.
    paper(p, QRectF(1, 8, 38, 12), Qt::white, QColor(90, 90, 90));
    codingLine(p, 4, 13, 32);
    // The beam comes last so that it lies over the bars.
    p.setPen(QPen(QColor(220, 0, 0), 1.2));
    p.drawLine(QPointF(20, 4), QPointF(20, 24));
}

void templates(QPainter& p) {
    const QColor ink(80, 80, 80);
    // Back to front: the sheet at (12, 8) is drawn first and the one at (6, 2) last, so the front
    // sheet covers the others and carries the text lines.
    for (int i = 2; i >= 0; --i)
        paper(p, QRectF(6 + i * 3.0, 2 + i * 3.0, 24, 18), QColor(250, 250, 250), ink);
    lines(p, 9, 8, 18, 3, QColor(120, 120, 120));
}

} // namespace

QPixmap Picture(const QString& vstrTag, const QSize& size, qreal devicePixelRatio) {
    void (*draw)(QPainter&) = nullptr;
    const QString tag = vstrTag.toUpper();
    if (tag == QLatin1String("ESR"))
        draw = bluePaybill;
    else if (tag == QLatin1String("ES"))
        draw = redPaybill;
    else if (tag == QLatin1String("ZA"))
        draw = paymentInstruction;
    else if (tag == QLatin1String("AUS"))
        draw = foreignPayment;
    else if (tag == QLatin1String("BANK"))
        draw = bankTransfer;
    else if (tag == QLatin1String("BAC"))
        draw = bankCheque;
    else if (tag == QLatin1String("IPI"))
        draw = internationalInstruction;
    else if (tag == QLatin1String("OCR"))
        draw = reader;
    else if (tag == QLatin1String("PTM"))
        draw = templates;
    // draw is still null when no tag matched.
    if (!draw || size.isEmpty())
        return QPixmap();
    // size is in logical pixels: 40 x 28 at ratio 2 needs 80 x 56 device pixels. With the ratio
    // set on the pixmap, the painter still works in logical pixels.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the proportions: 80 x 28 gives min(2, 1) = 1, and the picture is
    // moved 20 to the right to stand in the middle.
    const qreal scale = std::min(size.width() / UnitsWide, size.height() / UnitsHigh);
    // The shift is in logical pixels, so it must come before the scaling.
    p.translate((size.width() - UnitsWide * scale) / 2, (size.height() - UnitsHigh * scale) / 2);
    p.scale(scale, scale);
    draw(p);
    return pixmap;
}

} // namespace SlipKindPictures
