#pragma once
// The window that reports a completed conversion and the clearing-number update's counts.

#include <QDialog>

class QLabel;

namespace ConvertQL9 {

class frmSuccess : public QDialog {
    Q_OBJECT
public:
    explicit frmSuccess(QWidget* parent = nullptr);

    // The version tag of the old database: the note on green slips is left empty for 8.0 and
    // 8.1, whose templates were not changed. Shows the window modally.
    void Execute(const QString& vstrOldApplName);
    // Fills the captions as Execute does, without showing the window.
    void Prepare(const QString& vstrOldApplName);

    long mlAdded = 0;
    long mlDeleted = 0;
    long mlUpdated = 0;
    long mlInvalidated = 0;

    QLabel* lblMessage;
    QLabel* lblAdded;
    QLabel* lblDeleted;
    QLabel* lblUpdated;
    QLabel* lblInvalidated;
    QLabel* lblGreenToRedPaybill;
};

} // namespace ConvertQL9
