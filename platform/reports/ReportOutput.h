#pragma once
// The three destinations of a report: a PDF file, a printer, the preview window.

#include "ReportRenderer.h"

#include <QString>

#include <functional>

class QIODevice;
class QPrinter;
class QWidget;

namespace ReportOutput {

// Writes the report to a PDF file. The file is written under a temporary name and replaces
// the target only when complete, so a failure leaves an existing file as it was. It asks no
// rule about the name: a file a user names is written by a caller that asks it first, through
// the device form below.
ReportResult toPdf(ReportRenderer& renderer, const QString& path, const QString& title);
// Writes the report as PDF into a device the caller opened for writing.
ReportResult toPdf(ReportRenderer& renderer, QIODevice& device, const QString& title);

// Prints on a printer set up by the caller (QPrintDialog); the whole paper is the page. A
// printer that names an output file is refused: a file is written only through toPdf, by a
// caller that knows which files may be written.
ReportResult toPrinter(ReportRenderer& renderer, QPrinter& printer);

// What the preview's Print button does, with the preview's printer over the preview window:
// true when it printed (the preview then closes).
using PrintHandler = std::function<bool(QPrinter& printer, QWidget* window)>;

// Shows the report in a print preview window titled `title`, at the top left corner of the
// screen, half the screen wide and three quarters high, and returns when it is closed. The
// user may print from it: its Print button runs `print` in place of the window's own printer
// dialog, which would open a file it is given before anyone could check it. The result counts
// the records of the report.
ReportResult preview(ReportRenderer& renderer, const QString& title, QWidget* parent,
                     const PrintHandler& print);

} // namespace ReportOutput
