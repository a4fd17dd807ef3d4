#pragma once
// "Druck vorbereiten": asks for the printer, copies the rows to print into the report's
// staging table with a progress bar and Cancel, lets the owner fill its columns, and runs the
// report to the printer or the preview window.

#include "PrintDatabase.h"
#include "PrintFill.h"
#include "PrintReport.h"
#include "ReportFormulas.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class JetDatabase;
class JetRecordset;
class QPrinter;
class QProgressBar;
class QPushButton;

class frmIoPrint : public QDialog {
    Q_OBJECT
public:
    // Printer dialog flags.
    static constexpr int kFlagSelection = 1;   // "Selection" preset
    static constexpr int kFlagNoSelection = 4; // no "Selection" choice
    static constexpr int kFlagNoPrintToFile = 0x100000;

    // Answers the printer dialog: sets up the printer, tells whether "Selection" was chosen;
    // false when the user cancelled. Tests install one; the program shows CheckedPrintDialog.
    using PrinterDialog = std::function<bool(QPrinter& printer, int flags, bool& selection)>;
    static PrinterDialog setPrinterDialog(PrinterDialog dialog);

    explicit frmIoPrint(std::shared_ptr<JetDatabase> db, QWidget* parent = nullptr);

    bool Aborted() const { return m_aborted; }
    QString PrintTable() const { return m_table; }
    bool SetPrintTable(const QString& rstrNewValue);
    // The caller writes its label formulas here from index 0 upward.
    ReportFormulas& Formulas() { return m_formulas; }
    void SetSrcRecordset(std::shared_ptr<JetRecordset> rdsNewValue) {
        m_source = std::move(rdsNewValue);
    }
    // The list's selected rows as bookmarks of the source, in the order they were selected.
    void SetSelection(const QList<QByteArray>& bookmarks) { m_selection = bookmarks; }
    void SetOnlySelected(bool vblnOnlySelected) { m_onlySelected = vblnOnlySelected; }
    bool OnlySelected() const { return m_onlySelected; }
    void SetSQL(const QString& rNewValue) { m_sql = rNewValue; }
    void SetOwner(PrintRecordExtender* owner) { m_owner = owner; }
    // Writes the report to a PDF file in place of printer or preview.
    void SetPdfOutput(const QString& path) { m_pdf = path; }

    void Execute(std::optional<int> vvntFlags = std::nullopt);

    // What the last Execute did.
    enum class Outcome { None, PrinterCancelled, FillCancelled, FillFailed, Printed, ReportFailed };
    Outcome LastOutcome() const { return m_outcome; }
    long RecordsPrinted() const { return m_records; }

    QProgressBar* prbProgress() const { return m_progress; }
    QPushButton* cmdCancel() const { return m_cancel; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadCaptions();
    void cmdCancel_Click();

    std::shared_ptr<JetDatabase> m_db;
    QString m_table;
    ReportFormulas m_formulas;
    std::shared_ptr<JetRecordset> m_source;
    QList<QByteArray> m_selection;
    bool m_onlySelected = false;
    QString m_sql;
    PrintRecordExtender* m_owner = nullptr;
    QString m_pdf;
    bool m_aborted = false;
    bool m_filling = false;
    PrintFill* m_fill = nullptr;
    Outcome m_outcome = Outcome::None;
    long m_records = 0;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
};
