/*
 * Carries one print from the printer dialog through filling the staging table to the report, and
 * keeps the result in m_outcome. The caller sets table, source, selection and labels first, then
 * calls Execute, which does the rest in one blocking call. While the fill runs, m_fill points to
 * it; the Cancel button, Escape and the close box all go through cmdCancel_Click, which uses that
 * pointer to choose between stopping the fill and hiding the window.
 */
#include "frmIoPrint.h"

#include "CheckedPrintDialog.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modResourceString;

namespace {

// One replacement dialog is shared by all windows of the program. An empty function means that
// showPrintDialog is used.
frmIoPrint::PrinterDialog& printerDialog() {
    static frmIoPrint::PrinterDialog dialog;
    return dialog;
}

bool showPrintDialog(QPrinter& printer, int flags, bool& selection, QString& file,
                     QWidget* parent) {
    if (qEnvironmentVariableIsSet("QUILLORA_TEST_MODE") &&
        !qEnvironmentVariableIsSet("QUILLORA_TEST_PRINT_DIALOG")) {
        // A modal printer dialog would hang a test that installed no answer.
        qWarning("printer dialog not answered in a test: cancelled");
        return false;
    }
    CheckedPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintToFile, !(flags & frmIoPrint::kFlagNoPrintToFile));
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(flags & frmIoPrint::kFlagNoSelection));
    dialog.setOptions(options);
    // The preset needs the choice to be offered: with flags 5, that is 1 plus 4, there is no
    // "Selection" and so nothing to preset.
    if ((flags & frmIoPrint::kFlagSelection) && !(flags & frmIoPrint::kFlagNoSelection))
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    // On cancel, selection and file keep the values the caller gave them.
    if (!dialog.Choose())
        return false;
    selection = dialog.printRange() == QAbstractPrintDialog::Selection;
    file = dialog.File();
    return true;
}

} // namespace

// Returns the dialog installed before, so that a caller can put it back; passing an empty function
// restores the built-in one.
frmIoPrint::PrinterDialog frmIoPrint::setPrinterDialog(PrinterDialog dialog) {
    PrinterDialog previous = printerDialog();
    printerDialog() = std::move(dialog);
    return previous;
}

frmIoPrint::frmIoPrint(std::shared_ptr<JetDatabase> db, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The window is opened with show() and not exec(), so it has to block the other windows by its
    // own modality.
    setWindowModality(Qt::ApplicationModal);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &frmIoPrint::cmdCancel_Click);
    LoadCaptions();
    setFixedSize(427, 100);
}

void frmIoPrint::LoadCaptions() {
    setWindowTitle(GetResText(498));
    m_cancel->setText(GetResText(11));
}

// An unknown name also clears the table set earlier, so the result must be checked before Execute.
bool frmIoPrint::SetPrintTable(const QString& rstrNewValue) {
    m_table = PrintDatabase::tableOf(rstrNewValue);
    return !m_table.isEmpty();
}

void frmIoPrint::cmdCancel_Click() {
    // Set before anything else, so that Execute reports a cancelled fill even if Fill itself
    // returns another result.
    m_aborted = true;
    if (m_fill) {
        // The window stays, and keeps the rest of the program blocked, until the fill has
        // stopped after its row; Execute hides it then.
        m_fill->Cancel();
        return;
    }
    hide();
}

// Replaces the dialog's own reject, which would hide the window at once while the fill is still
// running.
void frmIoPrint::reject() {
    cmdCancel_Click(); // Escape
}

void frmIoPrint::closeEvent(QCloseEvent* event) {
    // The close box while filling counts as Cancel.
    const bool filling = m_fill != nullptr;
    cmdCancel_Click();
    if (filling)
        event->ignore();
    else
        event->accept();
}

void frmIoPrint::Execute(std::optional<int> vvntFlags) {
    m_outcome = Outcome::None;
    m_records = 0;
    m_aborted = false;
    // The printer dialog always offers its PDF file, so a report can be written without any
    // printer installed.
    const int flags = vvntFlags ? *vvntFlags : (m_selection.size() > 1 ? kFlagSelection : 0);
    QPrinter printer(QPrinter::HighResolution);
    bool selection = false;
    // Taken before this window is shown, since afterwards the progress window itself could be the
    // active one.
    QWidget* owner = QApplication::activeWindow();
    QString file;
    // An installed dialog has no file parameter; a file it names can only come through the
    // printer, which is read next.
    const bool chosen = printerDialog() ? printerDialog()(printer, flags, selection)
                                        : showPrintDialog(printer, flags, selection, file, owner);
    // The printer never writes a file itself: a file named for it is the report's PDF file.
    if (const QString named = CheckedPrintDialog::TakeOutputFile(printer); file.isEmpty())
        file = named;
    if (!chosen) {
        m_outcome = Outcome::PrinterCancelled;
        m_sql.clear();
        return;
    }
    PrintReport::AddCommonFormulas(m_formulas);

    PrintFill fill(m_db);
    fill.SetPrintTable(m_table);
    fill.SetSrcRecordset(m_source);
    fill.SetSelection(m_selection);
    fill.SetOnlySelected(m_onlySelected);
    fill.SetSelectionChosen(selection);
    fill.SetSQL(m_sql);
    fill.SetOwner(m_owner);
    connect(&fill, &PrintFill::progress, this, [this](long done, long total) {
        // The maximum is set before the value because a progress bar ignores values outside its
        // range. Both are capped, as the counts are long and the bar takes int.
        m_progress->setMaximum(int(std::min<long>(total, INT_MAX)));
        m_progress->setValue(int(std::min<long>(done, INT_MAX)));
    });
    m_progress->setValue(0);
    MQLGlobal::CenterForm(this);
    show();
    // Valid only while Fill runs. The fill is a local object, so the pointer is cleared right
    // after it, before a later click could use it.
    m_fill = &fill;
    const PrintFill::Result filled = fill.Fill();
    m_fill = nullptr;
    hide();
    m_sql.clear();
    // Tested before the failure, so a user who cancelled gets no error message.
    if (filled == PrintFill::Result::Cancelled || m_aborted) {
        m_outcome = Outcome::FillCancelled;
        return;
    }
    if (filled == PrintFill::Result::Failed) {
        MQLGlobal::ShowMessage(QString(), fill.LastError(), 0, MQLGlobal::vbOKOnly);
        m_outcome = Outcome::FillFailed;
        return;
    }
    // A PDF file chosen in the printer dialog is written as the report's file output.
    const QString pdf = m_pdf.isEmpty() ? file : m_pdf;
    // Any PDF path overrides the destination from the settings; the path given to SetPdfOutput
    // wins over one chosen in the dialog.
    const PrintReport::Destination destination =
        pdf.isEmpty() ? PrintReport::DestinationFromSettings() : PrintReport::Destination::Pdf;
    const ReportResult result =
        PrintReport::Run(m_db->handle(), m_table, m_formulas, destination, pdf, &printer, owner);
    m_records = result.recordsPrinted;
    m_outcome = result.ok ? Outcome::Printed : Outcome::ReportFailed;
    // Every print starts with an empty formula list.
    m_formulas.Clear();
}
