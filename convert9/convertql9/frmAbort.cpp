/*
 * Shows one modal window with a wrapped message and an OK button, both worded by ConvertText, and
 * hands no result back to the caller.
 */
#include "frmAbort.h"

#include "ConvertText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ConvertQL9 {

frmAbort::frmAbort(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(ConvertText::GetText(6));
    auto* layout = new QVBoxLayout(this);
    lblMessage = new QLabel(ConvertText::GetText(7), this);
    lblMessage->setWordWrap(true);
    layout->addWidget(lblMessage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(ConvertText::GetText(5));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

// Blocks until the window closes; OK and the close button look the same to the caller, since the
// result of exec is dropped.
void frmAbort::Execute() {
    exec();
}

} // namespace ConvertQL9
