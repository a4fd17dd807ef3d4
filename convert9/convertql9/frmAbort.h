#pragma once
// The window that tells that the conversion did not complete.

#include <QDialog>

class QLabel;

namespace ConvertQL9 {

class frmAbort : public QDialog {
    Q_OBJECT
public:
    explicit frmAbort(QWidget* parent = nullptr);
    // Shows the window modally.
    void Execute();

    QLabel* lblMessage;
};

} // namespace ConvertQL9
