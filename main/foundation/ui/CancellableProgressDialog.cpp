#include "CancellableProgressDialog.h"

#include "modSystemMetrics.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

using modSystemMetrics::pixelsX;
using modSystemMetrics::pixelsY;

CancellableProgressDialog::CancellableProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_bar(new QProgressBar(this)), m_cancel(new QPushButton(this)) {
    m_bar->setTextVisible(false);
    // A new bar stands at its minimum; Qt's "no progress yet" of minimum - 1 would put a
    // caller counting up from Value one step behind.
    m_bar->setValue(m_bar->minimum());
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CancellableProgressDialog::onCancel);
    layoutControls(true);
}

void CancellableProgressDialog::layoutControls(bool cancelOffered) {
    m_bar->setGeometry(pixelsX(this, 120), pixelsY(this, 240), pixelsX(this, 6195),
                       pixelsY(this, 255));
    m_cancel->setGeometry(pixelsX(this, 4980), pixelsY(this, 720), pixelsX(this, 1335),
                          pixelsY(this, CancelHeightTwips));
    m_cancel->setVisible(cancelOffered);
    const int height = cancelOffered ? HeightTwips : HeightTwips - CancelHeightTwips;
    setFixedSize(pixelsX(this, WidthTwips), pixelsY(this, height));
}

void CancellableProgressDialog::onCancel() {
    m_aborted = true;
}

void CancellableProgressDialog::reject() {
    // Esc answers as Cancel does, and only when Cancel is offered.
    if (m_cancel->isVisible())
        onCancel();
}

void CancellableProgressDialog::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        // The user's close box: the work decides when the window goes.
        reject();
        event->ignore();
        return;
    }
    event->accept();
    hide();
    modSystemMetrics::repaintActiveWindow();
}
