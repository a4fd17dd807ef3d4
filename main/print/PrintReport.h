#pragma once
// Runs a report over its staging table: the layout from the program's resources, the rows of
// the table in the order they were written, the formulas of the print plus the common ones,
// to the preview window, a printer or a PDF file. A failure shows message 1749 titled 1750
// and prints nothing.

#include "ReportFormulas.h"
#include "ReportRenderer.h"

#include <QString>

struct sqlite3;
class QPrinter;
class QWidget;
class ReportData;
struct ReportDefinition;

namespace PrintReport {

enum class Destination { Preview, Printer, Pdf };

// ProgName, Page, Date, ClientDescription and ClientName (the last two only when the user may
// choose among several clients), behind the caller's formulas.
void AddCommonFormulas(ReportFormulas& formulas);
// Preview when the user setting Reports\ToWindow is 1, else the printer.
Destination DestinationFromSettings();

// The layout of a report (":/reports/<table>.json"); false with the reason.
bool LoadLayout(const QString& report, ReportDefinition& out, QString* error);
// The rows of the staging table in the order they were written.
bool ReadRows(sqlite3* db, const QString& report, ReportData& out, QString* error);
// Amounts and dates as the user's settings show them.
ReportOptions Options();

// Writes the report as a PDF file the user named: refused by the one rule for such files (the
// caller shows the refusal), else written to a new temporary file beside it, which replaces
// the target by a rename only when complete, with the target's permissions. A failure leaves
// the target as it was; a file that cannot be written is named in the result (file,
// fileError). A temporary that a killed writer left is removed by the next write.
ReportResult WritePdf(ReportRenderer& renderer, const QString& path, const QString& title);
// Logs a failed report and shows why: a file that could not be written by its name (a full
// disk in words), anything else as the printer message 1749.
void ShowFailure(const ReportResult& result);

// The preview window over parent; its Print button shows the printer dialog, and a PDF file
// chosen there is written by WritePdf. The result is the print's when the user printed.
ReportResult Preview(ReportRenderer& renderer, const QString& caption, const QString& title,
                     QWidget* parent);

// Runs the report. Pdf writes pdfPath; Printer prints on printer (set up by the caller's
// printer dialog); Preview opens the preview window over parent. Writes the log line
// "Printed n record" on success.
ReportResult Run(sqlite3* db, const QString& report, const ReportFormulas& formulas,
                 Destination destination, const QString& pdfPath = QString(),
                 QPrinter* printer = nullptr, QWidget* parent = nullptr);

} // namespace PrintReport
