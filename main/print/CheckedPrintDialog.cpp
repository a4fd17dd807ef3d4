#include "CheckedPrintDialog.h"

#include "AppError.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>

using modResourceString::GetResText;

CheckedPrintDialog::CheckedPrintDialog(QPrinter* printer, QWidget* parent)
    : QPrintDialog(printer, parent) {
    // OK comes here, not to the dialog's own check of the file.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this, &CheckedPrintDialog::accept);
    }
}

bool CheckedPrintDialog::chosenFile(QString& rstrFile) const {
    // The PDF entry is the last of the printer list when the dialog offers it.
    const auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
    const auto* name = findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!testOption(PrintToFile) || !printers || !name ||
        printers->currentIndex() != printers->count() - 1)
        return false;
    rstrFile = MQLFile::MapDrivePath(name->text());
    return true;
}

void CheckedPrintDialog::accept() {
    QString file;
    m_file.clear();
    if (chosenFile(file)) {
        const QString title = GetResText(1750);
        if (MQLFile::RefuseTarget(file, title))
            return;
        int16_t overwrite = MQLGlobal::vbYes;
        try {
            overwrite = MQLFile::ConfirmOverwrite(file);
        } catch (const AppError& e) {
            MQLGlobal::ShowMessage(title, e.Description, MQLGlobal::vbExclamation,
                                   MQLGlobal::vbOKOnly);
            overwrite = MQLGlobal::vbNo;
        }
        if (overwrite != MQLGlobal::vbYes)
            return;
        m_file = file;
    }
    // Sets up the printer (with the file name when one was chosen) and closes the dialog.
    QPrintDialog::accept();
}

bool CheckedPrintDialog::Choose() {
    m_file.clear();
    const bool accepted = exec() == QDialog::Accepted;
    // The printer keeps no file name, whatever closed the dialog.
    const QString named = TakeOutputFile(*printer());
    if (!accepted) {
        m_file.clear();
        return false;
    }
    if (m_file.isEmpty())
        m_file = named;
    return true;
}

QString CheckedPrintDialog::TakeOutputFile(QPrinter& printer) {
    const QString file = printer.outputFileName();
    if (!file.isEmpty())
        printer.setOutputFileName(QString());
    return file;
}
