#pragma once
// The three destinations of a report: a PDF file, a printer, the preview window.

#include "ReportRenderer.h"

#include <QString>

class QPrinter;
class QWidget;

namespace ReportOutput {

// Writes the report to a PDF file. The file is written under a temporary name and replaces
// the target only when complete, so a failure leaves an existing file as it was.
ReportResult toPdf(ReportRenderer& renderer, const QString& path, const QString& title);

// Prints on a printer set up by the caller (QPrintDialog); the whole paper is the page.
ReportResult toPrinter(ReportRenderer& renderer, QPrinter& printer);

// Shows the report in a print preview window titled `title`, at the top left corner of the
// screen, half the screen wide and three quarters high, and returns when it is closed. The
// user may print from it. The result counts the records of the report.
ReportResult preview(ReportRenderer& renderer, const QString& title, QWidget* parent);

} // namespace ReportOutput
