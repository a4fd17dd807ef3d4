/*
 * Gives the reader of an old database a callback that shows the current table and keeps the event
 * loop turning, and brings up the window once the read has lasted long enough.
 */
#include "OldDatabaseReadWindow.h"

#include "ConvertText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// A read shorter than this shows no window.
constexpr qint64 QuietMilliseconds = 300;
} // namespace

OldDatabaseReadWindow::OldDatabaseReadWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(ConvertText::GetText(104), this);
    lblTableName = new QLabel(this);
    QFont bold = lblTableName->font();
    bold.setBold(true);
    lblTableName->setFont(bold);
    aniRead = new QProgressBar(this);
    // Equal limits make the bar a busy indicator without a percentage.
    aniRead->setRange(0, 0);
    aniRead->setTextVisible(false);
    layout->addWidget(lblTitle);
    layout->addWidget(lblTableName);
    layout->addSpacing(6);
    layout->addWidget(aniRead);
    setWindowTitle(ConvertText::GetText(15));
    setMinimumWidth(4305 / 15);
    m_clock.start();
}

// The quiet time counts from this call, not from construction. The returned function holds this,
// so the window must outlive it.
std::function<void(const QString&)> OldDatabaseReadWindow::Progress() {
    m_clock.restart();
    return [this](const QString& table) { step(table); };
}

void OldDatabaseReadWindow::step(const QString& table) {
    if (!table.isEmpty())
        lblTableName->setText(table);
    if (!isVisible() && m_clock.elapsed() >= QuietMilliseconds)
        show();
    // Handles waiting events for about 10 ms at most, so that painting does not hold up the read.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void OldDatabaseReadWindow::closeEvent(QCloseEvent* event) {
    // The read ends by itself within its limits.
    event->ignore();
}
