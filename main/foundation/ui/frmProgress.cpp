#include "frmProgress.h"

#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

frmProgress::frmProgress(QWidget* parent) : CancellableProgressDialog(parent) {}

void frmProgress::Execute(const QString& rstrCaption, bool vbCancelActive) {
    clearAborted();
    m_caption = rstrCaption;
    m_cancelActive = vbCancelActive;

    layoutControls(m_cancelActive);
    setWindowTitle(m_caption);
    cancelButton()->setText(modResourceString::GetResText(11));
    MQLGlobal::CenterForm(this);
    show();
    // Let the window appear before the caller's loop keeps the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

namespace {

// A new range that leaves the position outside makes Qt reset the bar to minimum - 1; keep it
// at the nearest end instead, so counting up from Value stays right.
void keepInRange(QProgressBar* bar, int32_t previous) {
    bar->setValue(qBound(bar->minimum(), previous, bar->maximum()));
}

} // namespace

void frmProgress::SetMax(int32_t vlMax) {
    QProgressBar* bar = progressBar();
    const int32_t previous = bar->value();
    bar->setMaximum(vlMax);
    keepInRange(bar, previous);
}

void frmProgress::SetMin(int32_t vlMin) {
    QProgressBar* bar = progressBar();
    const int32_t previous = bar->value();
    bar->setMinimum(vlMin);
    keepInRange(bar, previous);
}

void frmProgress::SetValue(int32_t vlValue) {
    QProgressBar* bar = progressBar();
    bar->setValue(qBound(bar->minimum(), vlValue, bar->maximum()));
}

int32_t frmProgress::Value() const {
    return progressBar()->value();
}
