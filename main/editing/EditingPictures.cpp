/*
 * Paints toolbar icons with QPainter from fixed coordinates on a 32 by 32 canvas. ToolbarPicture
 * maps a key to one of the draw functions, runs it on a transparent pixmap and wraps the result in
 * an icon; the filter picture comes from ListPictures instead. The page-based pictures share sheet
 * and lines and then paint their own symbol on top, so the order of calls decides what covers
 * what. The painter's pen and brush carry over from one call to the next, which is why the
 * functions set them before drawing.
 */
#include "EditingPictures.h"

#include "ListPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace EditingPictures {

namespace {

constexpr int kSize = 32; // drawn at twice the 16-pixel size, scaled down by the toolbar

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 250);
const QColor kBlue(40, 90, 170);
const QColor kRed(190, 40, 40);
const QColor kGreen(40, 140, 60);

// A page whose top right corner is cut by 7 units, with two short lines for the fold. Ink pen and
// paper brush remain set afterwards.
void sheet(QPainter& p, const QRectF& r) {
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 7, r.top());
    page.lineTo(r.right(), r.top() + 7);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7));
    p.drawLine(QPointF(r.right() - 7, r.top() + 7), QPointF(r.right(), r.top() + 7));
}

// The first line lies 11 below the top, clear of the fold. For a page starting at 3, three lines
// fall at 14, 18.5 and 23.
void lines(QPainter& p, const QRectF& r, int count) {
    p.setPen(QPen(QColor(120, 120, 120), 1.6));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 11 + i * 4.5;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

void drawNew(QPainter& p) {
    const QRectF r(6, 3, 19, 25);
    sheet(p, r);
    lines(p, r, 3);
    // a star for "new"
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 170, 20));
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between radius 7 and 3, which gives five points.
    // The start angle of minus 90 degrees puts the first corner at the top, (24, 16), as y grows
    // downwards.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? 3.0 : 7.0;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(24 + radius * std::cos(angle), 23 + radius * std::sin(angle));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void drawEdit(QPainter& p) {
    const QRectF r(4, 3, 19, 25);
    sheet(p, r);
    lines(p, r, 3);
    // a pencil across the page
    p.save();
    // The pencil is described upright around its own origin, then moved and turned by 45 degrees.
    // Its tip at (0, 10) thus lands near (14, 26), at the lower left.
    p.translate(21, 19);
    p.rotate(45);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(235, 190, 60));
    p.drawRect(QRectF(-3, -11, 6, 16));
    p.setBrush(QColor(230, 200, 160));
    QPainterPath tip;
    tip.moveTo(-3, 5);
    tip.lineTo(3, 5);
    tip.lineTo(0, 10);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void drawDelete(QPainter& p) {
    p.setPen(QPen(kRed, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void drawDetail(QPainter& p) {
    const QRectF r(4, 3, 19, 25);
    sheet(p, r);
    lines(p, r, 3);
    // a magnifier
    p.setPen(QPen(kBlue, 2.5));
    // The lens is partly transparent, so the text lines show through it.
    p.setBrush(QColor(200, 225, 255, 200));
    p.drawEllipse(QPointF(19, 18), 6, 6);
    // The handle starts about 6.4 units from the lens centre, just outside its radius of 6.
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23.5, 22.5), QPointF(28, 27));
}

void drawPrint(QPainter& p) {
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    // The body covers the lower edge of the back sheet, and the front sheet drawn next covers the
    // body's lower part, so paper seems to pass through.
    p.setBrush(QColor(170, 170, 175));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(120, 120, 120), 1.4));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(21, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
}

void drawOnline(QPainter& p) {
    // two plugs pulled apart: the connection to the bank
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(150, 150, 155));
    // The prongs end at 16 and the second plug begins at 20, which leaves the visible gap.
    p.drawRect(QRectF(3, 11, 9, 10));
    p.drawRect(QRectF(20, 11, 9, 10));
    p.setPen(QPen(kInk, 2.2));
    p.drawLine(QPointF(12, 14), QPointF(16, 14));
    p.drawLine(QPointF(12, 18), QPointF(16, 18));
    p.setPen(QPen(kBlue, 2.2));
    p.drawLine(QPointF(0, 16), QPointF(3, 16));
    p.drawLine(QPointF(29, 16), QPointF(32, 16));
}

} // namespace

QIcon ToolbarPicture(const QString& vstrKey) {
    if (vstrKey == QLatin1String("Filter"))
        return ListPictures::filterPicture();
    // Stays null for an unknown key. The comparison is case-sensitive.
    void (*draw)(QPainter&) = nullptr;
    if (vstrKey == QLatin1String("New"))
        draw = drawNew;
    else if (vstrKey == QLatin1String("Edit"))
        draw = drawEdit;
    else if (vstrKey == QLatin1String("Delete"))
        draw = drawDelete;
    else if (vstrKey == QLatin1String("Detail"))
        draw = drawDetail;
    else if (vstrKey == QLatin1String("Print"))
        draw = drawPrint;
    else if (vstrKey == QLatin1String("Online"))
        draw = drawOnline;
    if (!draw)
        return QIcon();
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}

} // namespace EditingPictures
