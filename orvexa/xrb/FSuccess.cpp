/*
 * Builds a fixed-size modal dialog that shows a read-only list of files above one button. The
 * constructor fetches its texts through resText and does not keep the function; Execute fills the
 * list and blocks until the dialog closes.
 */
#include "FSuccess.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FSuccess::FSuccess(std::function<QString(int16_t)> resText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FSuccess"));
    setWindowTitle(QStringLiteral("orvexa"));
    lbltext = new QLabel(resText(103), this);
    lbltext->setWordWrap(true);
    txtFiles = new QPlainTextEdit(this);
    txtFiles->setObjectName(QStringLiteral("txtFiles"));
    txtFiles->setReadOnly(true);
    // Without wrapping, a long path stays on one line, so each line is one file.
    txtFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFiles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdOk = new QPushButton(resText(3), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbltext);
    layout->addWidget(txtFiles, 1);
    layout->addWidget(cmdOk, 0, Qt::AlignHCenter);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    // Sizes are in 1/1440 inch: at 96 dpi, 7500 gives 500 pixels and 4845 gives 323.
    setFixedSize(qRound(7500 * logicalDpiX() / 1440.0), qRound(4845 * logicalDpiY() / 1440.0));
}

void FSuccess::Execute(const QString& vstrFileList) {
    txtFiles->setPlainText(vstrFileList);
    exec();
}
