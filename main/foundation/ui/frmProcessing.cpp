/*
 * Shows a frameless notice while the caller works, without blocking it. Execute sizes the window
 * to the message and paints it before returning; CloseForm hides it. Measuring and painting share
 * lines() and the widget's font, so the text fits the window.
 */
#include "frmProcessing.h"

#include "MQLGlobal.h"
#include "modSystemMetrics.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

using modSystemMetrics::pixelsX;
using modSystemMetrics::pixelsY;

frmProcessing::frmProcessing(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    QFont f = font();
    f.setFamilies({QStringLiteral("MS Sans Serif"), f.family()});
    f.setPointSizeF(9.75);
    setFont(f);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

QStringList frmProcessing::lines() const {
    // "\r\n" has to be tried first, or a Windows line end would count as two breaks and add an
    // empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return m_message.split(breaks);
}

QSize frmProcessing::textSize() const {
    const QFontMetrics fm(font());
    const QStringList all = lines();
    int width = 0;
    for (const QString& line : all)
        width = qMax(width, fm.horizontalAdvance(line));
    return QSize(width, fm.height() * int(all.size()));
}

void frmProcessing::Execute(const QString& rstrMessage) {
    m_message = rstrMessage;
    const QSize text = textSize();
    setFixedSize(text.width() + pixelsX(this, 200), text.height() + pixelsY(this, 200));
    MQLGlobal::CenterForm(this);
    show();
    // The caller starts its long work right away: paint the text before returning.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // repaint() draws immediately, whereas update() would only queue a paint event.
    repaint();
}

void frmProcessing::CloseForm() {
    hide();
    modSystemMetrics::repaintActiveWindow();
}

void frmProcessing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    // The pen draws one pixel beyond the rectangle's width and height, so the border is pulled in
    // to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const int x = pixelsX(this, 100);
    int y = pixelsY(this, 80);
    for (const QString& line : lines()) {
        // drawText expects the baseline, hence the ascent added to the line's top.
        p.drawText(x, y + fm.ascent(), line);
        y += fm.height();
    }
}
