/*
 * Shows an export's record count on a progress bar and carries the window's Cancel back to the
 * writer as the false that ends its loop.
 */
#include "ExportBarProgress.h"

#include <QApplication>
#include <QProgressBar>

#include <climits>

ExportBarProgress::ExportBarProgress(QProgressBar* bar, std::function<bool()> cancelled)
    : m_bar(bar), m_cancelled(std::move(cancelled)) {}

void ExportBarProgress::Start(long count) {
    if (m_bar) {
        m_bar->setRange(0, int(std::min<long>(count, INT_MAX)));
        m_bar->setValue(0);
    }
    m_count = count;
    m_timer.start();
}

bool ExportBarProgress::Step(long done) {
    if (done == 1 || done == m_count || m_timer.elapsed() >= 30) {
        if (m_bar)
            m_bar->setValue(int(std::min<long>(done, INT_MAX)));
        QApplication::processEvents();
        m_timer.restart();
    }
    // Asked after events are handled, so a click just processed counts.
    return !m_cancelled();
}
