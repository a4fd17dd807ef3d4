/*
 * Shows a small window that does not block, with a message, a status line, an animated picture and
 * an abort button. Display starts and stops it, while Message and Status change the texts in
 * between. The animation needs a running event loop: each timer tick moves m_step on, swaps two of
 * the four stacked pictures and starts the timer again.
 */
#include "FProgress.h"

#include "MQLGlobal.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Twips at the screen's logical DPI.
int px(int twips, const QWidget* w) {
    // An inch has 1440 twips, so at 96 DPI the window width of 4800 becomes 320 pixels.
    return qRound(twips * w->logicalDpiX() / 1440.0);
}

// The four frames: a quarter arc that turns a step further in each.
QPixmap frame(int index, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(size * 0.12, size * 0.12, size * 0.76, size * 0.76);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), size / 10.0));
    painter.drawEllipse(box);
    painter.setPen(QPen(QColor(0x00, 0x50, 0x9E), size / 8.0, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, from three o'clock and counter-clockwise. Frame
    // 0 starts at the top (90) and runs a quarter clockwise; frame 1 starts where it ends.
    painter.drawArc(box, (90 - index * 90) * 16, -90 * 16);
    return pixmap;
}

} // namespace

FProgress::FProgress(std::function<QString()> abortCaption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool),
      m_abortCaption(std::move(abortCaption)) {
    setObjectName(QStringLiteral("FProgress"));
    setModal(false);
    setFixedSize(px(4800, this), px(1425, this));
    lblMessage = new QLabel(this);
    lblMessage->setGeometry(px(960, this), px(0, this), px(3645, this), px(195, this) + 4);
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    lblStatus->setGeometry(px(960, this), px(480, this), px(3585, this), px(465, this));
    // The four labels lie on the same spot, so just one may be visible at rest.
    for (int i = 0; i < 4; ++i) {
        imgStatus[i] = new QLabel(this);
        imgStatus[i]->setGeometry(px(120, this), px(360, this), px(480, this), px(480, this));
        imgStatus[i]->setPixmap(frame(i, px(480, this)));
        imgStatus[i]->setVisible(i == 0);
    }
    cmdAbort = new QPushButton(this);
    cmdAbort->setGeometry(px(1650, this), px(975, this), px(1440, this), px(360, this));
    cmdAbort->setDefault(true);
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    timAnimation = new QTimer(this);
    timAnimation->setInterval(750);
    // Fires once per start; timAnimation_Timer starts it again when its step is done, so ticks
    // cannot pile up.
    timAnimation->setSingleShot(true);
    connect(timAnimation, &QTimer::timeout, this, [this] { timAnimation_Timer(); });
    LoadCaptions();
    m_step = 0;
    MQLGlobal::CenterForm(this);
}

void FProgress::LoadCaptions() {
    // Without a caption function the button stays blank.
    cmdAbort->setText(m_abortCaption ? m_abortCaption() : QString());
}

// Undoes the bold type and colour a Message call may have left, besides clearing both texts.
void FProgress::Reset() {
    lblStatus->clear();
    lblMessage->clear();
    QFont font = lblMessage->font();
    font.setBold(false);
    lblMessage->setFont(font);
    QPalette palette = lblMessage->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
    lblMessage->setPalette(palette);
}

void FProgress::Display(bool vblnShow) {
    if (vblnShow) {
        // A window shown again starts from the first picture, wherever the last run stopped.
        for (int i = 0; i < 4; ++i)
            imgStatus[i]->setVisible(i == 0);
        m_step = 0;
        timAnimation->start();
        show();
    } else {
        timAnimation->stop();
        hide();
    }
}

void FProgress::Status(const QString& vstrStatus) {
    lblStatus->setText(vstrStatus);
}

void FProgress::Message(const QString& vstrMessage, quint32 vstrForeColor, bool vblnBold) {
    QPalette palette = lblMessage->palette();
    // The lowest byte is red, then green, then blue: 0x0000FF gives red.
    palette.setColor(QPalette::WindowText,
                     QColor(int(vstrForeColor & 0xFF), int((vstrForeColor >> 8) & 0xFF),
                            int((vstrForeColor >> 16) & 0xFF)));
    lblMessage->setPalette(palette);
    QFont font = lblMessage->font();
    font.setBold(vblnBold);
    lblMessage->setFont(font);
    lblMessage->setText(vstrMessage);
}

void FProgress::timAnimation_Timer() {
    // frame shown, frame hidden for steps 0 to 5
    static const int shown[6] = {0, 1, 2, 3, 2, 1};
    // Each entry is the picture shown one step earlier, so the pictures run 0, 1, 2, 3, 2, 1 and
    // round again. Change both tables together.
    static const int hidden[6] = {1, 0, 1, 2, 3, 2};
    timAnimation->stop();
    m_step = (m_step + 1) % 6;
    // The new picture appears before the old one goes, so the spot is never empty.
    imgStatus[shown[m_step]]->setVisible(true);
    imgStatus[hidden[m_step]]->setVisible(false);
    repaint();
    timAnimation->start();
}

// Esc takes the same way as the button, and the window is not closed here by itself.
void FProgress::reject() {
    cmdAbort->click();
}
