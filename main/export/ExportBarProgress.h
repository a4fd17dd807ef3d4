#pragma once
// Progress of an export on a window's progress bar. The window's events are handled after the
// first record, after the last and now and then, so that Cancel is seen without slowing the run by
// a round through the event loop per record.

#include "ExportWriter.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class QProgressBar;

class ExportBarProgress : public ExportProgress {
public:
    // cancelled: whether the window's Cancel was pressed.
    ExportBarProgress(QProgressBar* bar, std::function<bool()> cancelled);
    void Start(long count) override;
    bool Step(long done) override;

private:
    QPointer<QProgressBar> m_bar;
    std::function<bool()> m_cancelled;
    QElapsedTimer m_timer;
    long m_count = 0;
};
