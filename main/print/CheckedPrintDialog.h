#pragma once
// The printer dialog of every print. Its "Print to File (PDF)" name is a file the user chose
// to write: OK asks the one rule for such files (a refusal names the file and the dialog stays
// open) and then whether an existing file may be overwritten, both in the user's language,
// before anything opens the name. The dialog's own check, which opens the file (and waits for
// ever on a pipe) and asks its own overwrite question, never runs. The accepted name is taken
// off the printer, so the printer never writes it; the caller writes the report as PDF.

#include <QPrintDialog>
#include <QString>

class CheckedPrintDialog : public QPrintDialog {
    Q_OBJECT
public:
    explicit CheckedPrintDialog(QPrinter* printer, QWidget* parent = nullptr);

    // Shows the dialog; false when the user cancelled.
    bool Choose();
    // The PDF file accepted ("" when a printer was chosen).
    QString File() const { return m_file; }

    // The file a printer names, taken off it (its output goes back to the printer). Every
    // printer set up by a dialog passes here before it prints.
    static QString TakeOutputFile(QPrinter& printer);

public slots:
    void accept() override;

private:
    // The name in the dialog's file box when its PDF entry is chosen; false when a printer is.
    bool chosenFile(QString& rstrFile) const;

    QString m_file;
};
