/*
 * Turns a filled staging table into a preview, a printed report or a PDF file. Run is the main
 * path: it loads the layout, reads the rows, builds one renderer from them with the formulas and
 * options, and passes it to the chosen output. Each output gives back a ReportResult, and Run
 * alone decides from it between ShowFailure and the success line in the log. The print database
 * must already be attached to the connection, and the table filled, before Run is called.
 */
#include "PrintReport.h"

#include "CheckedPrintDialog.h"
#include "JetError.h"
#include "MDateFunctions.h"
#include "MLocale.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "PrintDatabase.h"
#include "ReportData.h"
#include "ReportDefinition.h"
#include "ReportOutput.h"
#include "SqliteStatement.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

using namespace modResourceString;

namespace PrintReport {

// Run does not call this, so the caller adds these before it. Lookups take the first formula of a
// name, so a caller's own "Date" appended earlier wins over this one. With a single client both
// client formulas are still present, with empty text.
void AddCommonFormulas(ReportFormulas& formulas) {
    const bool clients = modGlobal::ClientCount() > 1;
    formulas.Append(QStringLiteral("ProgName"), QStringLiteral("QUILLORA"));
    formulas.Append(QStringLiteral("Page"), GetResText(1394));
    formulas.Append(QStringLiteral("Date"), GetResText(1390));
    formulas.Append(QStringLiteral("ClientDescription"), clients ? GetResText(1389) : QString());
    formulas.Append(QStringLiteral("ClientName"),
                    clients ? modGlobal::CurrentClientName() : QString());
}

Destination DestinationFromSettings() {
    // A setting that is absent counts as not 1 and gives the printer.
    const auto toWindow = modRegistryApp::GetReportsToWindow();
    return toWindow && *toWindow == 1 ? Destination::Preview : Destination::Printer;
}

bool LoadLayout(const QString& report, ReportDefinition& out, QString* error) {
    // Resource paths are case-sensitive, so the canonical spelling is needed: "PYEDPAYD" loads
    // ":/reports/PyEdPAYd.json".
    const QString table = PrintDatabase::tableOf(report);
    if (table.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no report \"%1\".").arg(report);
        return false;
    }
    return ReportDefinition::load(QStringLiteral(":/reports/%1.json").arg(table), out, error);
}

// Columns and rows go into out as they are read, so after a failure it may hold part of the table;
// use it only when this returns true.
bool ReadRows(sqlite3* db, const QString& report, ReportData& out, QString* error) {
    const QString table = PrintDatabase::tableOf(report);
    try {
        if (table.isEmpty())
            JetFailure::raise(3078, {report});
        // A table name cannot be bound. This one comes from the fixed list in PrintDatabase, not
        // from the caller's text. The rowid order keeps the order of insertion, which for a
        // selection is the order of selecting.
        SqliteStatement st(db,
                           QStringLiteral("SELECT * FROM print.\"%1\" ORDER BY rowid").arg(table));
        const int n = sqlite3_column_count(st.get());
        QStringList columns;
        for (int i = 0; i < n; ++i)
            columns.append(QString::fromUtf8(sqlite3_column_name(st.get(), i)));
        out.setColumns(columns);
        while (st.step()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) {
                // SQLite types each value, not the column, so the type is asked anew for each
                // cell.
                switch (sqlite3_column_type(st.get(), i)) {
                case SQLITE_INTEGER:
                    row.append(qlonglong(sqlite3_column_int64(st.get(), i)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(st.get(), i));
                    break;
                case SQLITE_TEXT:
                    row.append(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)),
                        sqlite3_column_bytes(st.get(), i)));
                    break;
                // NULL becomes an invalid QVariant, and so does a BLOB, which keeps the row as
                // long as the column list.
                default:
                    row.append(QVariant());
                }
            }
            out.addRow(std::move(row));
        }
    } catch (const JetError& e) {
        if (error)
            *error = e.Description;
        return false;
    }
    return true;
}

ReportOptions Options() {
    // Reports show amounts and dates as the lists and slips do.
    ReportOptions options;
    options.decimal = modCheck::DecimalSeparatorChar();
    const QString group = MLocale::GetLocaleString(MLocale::LOCALE_STHOUSAND);
    // Only the first character of the separator is used; an empty setting gives a null QChar, as
    // at(0) on an empty string is not allowed.
    options.group = group.isEmpty() ? QChar() : group.at(0);
    options.dateFormat = MDateFunctions::DisplayDateFormat();
    options.yes = QStringLiteral("x");
    options.spaceBeforeColon =
        modResourceString::GetLanguage() == modResourceString::LanguageFrench;
    options.account = [](const QString& number) { return modCheck::FormatIBAN(number); };
    return options;
}

namespace {

QString systemError(int error) {
    return systemErrorText(error);
}

} // namespace

// The target is changed only by commit(), the last step, so each earlier return leaves an existing
// file as it was. A refusal or a rendering failure leaves the file field unset here; only a failed
// write names the target and its error code.
ReportResult WritePdf(ReportRenderer& renderer, const QString& path, const QString& title) {
    ReportResult result;
    const QString target = MQLFile::MapDrivePath(path);
    if (const QString why = MQLFile::TargetRefusal(target); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    // The whole file is made before anything is written: a failed write is told by its error.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    result = ReportOutput::toPdf(renderer, pdf, title);
    pdf.close();
    if (!result.ok)
        return result;
    UserFileWriter file;
    // The steps are chained: write runs only after a good open, and commit only after a good
    // write. Whichever fails, control falls through to the code below, which reads the error from
    // the writer.
    if (file.open(target) && file.write(pdf.data())) {
        // Put in place only when whole; the name is asked again, as something else may have
        // been put there while the report was written.
        if (const QString why = MQLFile::TargetRefusal(target); !why.isEmpty()) {
            result.ok = false;
            result.error = why;
            return result;
        }
        if (file.commit())
            return result;
    }
    // The rendering had set ok, so it must be taken back when the file could not be written.
    result.ok = false;
    result.file = target;
    result.fileError = file.error();
    result.error = file.errorString();
    return result;
}

void ShowFailure(const ReportResult& result) {
    MLog::WriteLog(QStringLiteral("Printer Error: ") + result.error);
    // Without a file error code only the general printer message is shown; the detailed reason is
    // in the log alone.
    if (result.fileError == 0) {
        MQLGlobal::ShowMessage(GetResText(1750), GetResText(1749), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        return;
    }
    // A used-up disk quota is told like a full disk. These two codes select text 22107, others
    // 22106; both take the file name and the system's error text.
    const bool full = result.fileError == ENOSPC || result.fileError == EDQUOT;
    MQLGlobal::ShowMessage(
        GetResText(1070),
        GetResTextArgs(full ? 22107 : 22106,
                       {{QStringLiteral("%1"), Variant(result.file)},
                        {QStringLiteral("%2"), Variant(systemError(result.fileError))}}),
        MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
}

ReportResult Preview(ReportRenderer& renderer, const QString& caption, const QString& title,
                     QWidget* parent) {
    // Stays empty until the user prints from the preview. Each further print overwrites it, so the
    // last one counts.
    std::optional<ReportResult> printed;
    const auto print = [&](QPrinter& printer, QWidget* window) {
        CheckedPrintDialog dialog(&printer, window);
        // Leaving the dialog without a choice keeps the result of an earlier print.
        if (!dialog.Choose())
            return false;
        printed = dialog.File().isEmpty() ? ReportOutput::toPrinter(renderer, printer)
                                          : WritePdf(renderer, dialog.File(), title);
        return true;
    };
    const ReportResult shown = ReportOutput::preview(renderer, caption, parent, print);
    // A failed print thus replaces a preview that opened well, and Run reports the failure.
    return printed ? *printed : shown;
}

ReportResult Run(sqlite3* db, const QString& report, const ReportFormulas& formulas,
                 Destination destination, const QString& pdfPath, QPrinter* printer,
                 QWidget* parent) {
    ReportResult result;
    // The PDF file is a user's target: refused (and said why) before anything is rendered.
    if (destination == Destination::Pdf && MQLFile::RefuseTarget(pdfPath, GetResText(1750))) {
        result.error = MQLFile::TargetRefusal(pdfPath);
        return result;
    }
    ReportDefinition layout;
    ReportData data;
    QString error;
    // The rows are read only if the layout loaded, so error holds the reason of the first step
    // that failed.
    if (!LoadLayout(report, layout, &error) || !ReadRows(db, report, data, &error)) {
        // Only the error text is set here and for a missing printer; the test of result.ok below
        // relies on a new ReportResult starting as not ok.
        result.error = error;
    } else {
        ReportRenderer renderer(layout, data, formulas.toHash(), Options());
        // An empty title counts as none, and the application name takes its place.
        const QString title = formulas.Value(QStringLiteral("Title")).isEmpty()
                                  ? QCoreApplication::applicationName()
                                  : formulas.Value(QStringLiteral("Title"));
        switch (destination) {
        case Destination::Pdf:
            result = WritePdf(renderer, pdfPath, title);
            break;
        case Destination::Printer:
            if (printer)
                result = ReportOutput::toPrinter(renderer, *printer);
            else
                result.error = QStringLiteral("no printer chosen");
            break;
        case Destination::Preview: {
            const QString caption = QCoreApplication::applicationName().isEmpty()
                                        ? QStringLiteral("Quillora")
                                        : QCoreApplication::applicationName();
            result = Preview(renderer, caption, title, parent);
            break;
        }
        }
    }
    // The one place where failures of all three outputs are shown; WritePdf and Preview only
    // return them.
    if (!result.ok) {
        ShowFailure(result);
        return result;
    }
    MLog::WriteLog(QStringLiteral("Printed ") + QString::number(result.recordsPrinted) +
                   QStringLiteral(" record"));
    return result;
}

} // namespace PrintReport
