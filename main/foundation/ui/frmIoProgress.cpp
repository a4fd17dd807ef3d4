/*
 * Prepares the backup's progress window afresh each time the program shows it.
 */
#include "frmIoProgress.h"

#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QPushButton>
#include <QShowEvent>

frmIoProgress::frmIoProgress(QWidget* parent) : CancellableProgressDialog(parent) {
    // Fixed German title, not from the string table.
    setWindowTitle(QStringLiteral("Sicherungskopie erstellen..."));
}

void frmIoProgress::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, such as un-minimizing; they must not
    // clear a pending abort.
    if (!event->spontaneous()) {
        clearAborted();
        cancelButton()->setText(modResourceString::GetResText(11));
        MQLGlobal::CenterForm(this);
    }
    CancellableProgressDialog::showEvent(event);
}
