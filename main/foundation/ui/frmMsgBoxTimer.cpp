/*
 * Shows a message and closes it through the same path whether the user or the timer acts. Execute
 * fills the box, starts the timer and blocks in exec(); a timeout clicks OK, whose signal runs
 * onOk, and Esc gets there through reject.
 */
#include "frmMsgBoxTimer.h"

#include "AppError.h"
#include "MQLGlobal.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <climits>

using modSystemMetrics::pixelsX;
using modSystemMetrics::pixelsY;

frmMsgBoxTimer::frmMsgBoxTimer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      m_icon(new QLabel(this)), m_prompt(new QLabel(this)), m_ok(new QPushButton(this)) {
    m_icon->setGeometry(pixelsX(this, 120), pixelsY(this, 240), pixelsX(this, 495),
                        pixelsY(this, 495));
    m_icon->setAlignment(Qt::AlignCenter);
    m_prompt->setGeometry(pixelsX(this, 840), pixelsY(this, 240), pixelsX(this, 2655),
                          pixelsY(this, 735));
    // Plain text without a buddy: "&" is shown as it is.
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ok->setGeometry(pixelsX(this, 1200), pixelsY(this, 1200), pixelsX(this, 1215),
                      pixelsY(this, 315));
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setDefault(true);
    setFixedSize(pixelsX(this, 3585), pixelsY(this, 1665));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, m_ok, &QPushButton::click);
    connect(m_ok, &QPushButton::clicked, this, &frmMsgBoxTimer::onOk);
}

int frmMsgBoxTimer::intervalOf(const Variant& vvntInterval) {
    if (vvntInterval.isEmpty())
        return DefaultInterval;
    bool ok = false;
    const double value = vvntInterval.toDouble(&ok);
    if (!ok)
        throw AppError(13, QStringLiteral("Type mismatch"));
    // Only negative values fall back to the default; 0 is kept and closes the box as soon as the
    // event loop runs.
    if (value < 0)
        return DefaultInterval;
    const int64_t whole = modSystemMetrics::roundHalfEven(value);
    // QTimer takes the interval as an int, so larger values are capped instead of being cut off by
    // the cast.
    return int(qMin<int64_t>(whole, INT_MAX));
}

void frmMsgBoxTimer::Execute(const QString& rstrTitle, const QString& rstrPrompt,
                             const Variant& vvntInterval) {
    // Comes first because it may raise AppError 13, which then leaves the title, the text and the
    // old interval untouched.
    m_interval = intervalOf(vvntInterval);
    setWindowTitle(rstrTitle);
    m_prompt->setText(rstrPrompt);
    const QIcon info = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    m_icon->setPixmap(info.isNull() ? QPixmap() : info.pixmap(m_icon->size()));
    MQLGlobal::CenterForm(this);
    // Has to start before exec(), which returns only once the box is closed; its event loop
    // delivers the timeout.
    m_timer.start(m_interval);
    exec();
    m_timer.stop();
}

void frmMsgBoxTimer::onOk() {
    // Stopped before closing, so that a timeout still to come cannot click OK again on a closed
    // box.
    m_timer.stop();
    accept();
    modSystemMetrics::repaintActiveWindow();
}

// Esc has no button to press here; it closes the box as OK does.
void frmMsgBoxTimer::reject() {
    onOk();
}
