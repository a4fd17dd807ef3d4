/*
 * Sends a rendered report to a PDF, a printer or a preview window. The path form of toPdf builds
 * the PDF in memory through the device form and then hands the finished bytes to the file writer.
 * The preview paints through toPrinter, so it goes through the same refusal and error checks, and
 * its Print button is rewired to the caller's handler before the window opens.
 */
#include "ReportOutput.h"

#include "UserFileWriter.h"

#include <QAction>
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace ReportOutput {

ReportResult toPdf(ReportRenderer& renderer, const QString& path, const QString& title) {
    // The whole file is made first; it goes into place only when every byte is on the disk.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ReportResult result = toPdf(renderer, pdf, title);
    pdf.close();
    if (!result.ok)
        return result;
    UserFileWriter file;
    // The chain stops at the first step that fails, so commit is reached only after a complete
    // write.
    if (!file.open(path) || !file.write(pdf.data()) || !file.commit()) {
        result.ok = false;
        result.file = path;
        result.fileError = file.error();
        result.error = file.errorString();
    }
    return result;
}

ReportResult toPdf(ReportRenderer& renderer, QIODevice& device, const QString& title) {
    QPdfWriter writer(&device);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("QUILLORA"));
    return renderer.render(writer);
}

ReportResult toPrinter(ReportRenderer& renderer, QPrinter& printer) {
    // Tested before anything is painted; a default result already has ok false.
    if (!printer.outputFileName().isEmpty()) {
        ReportResult refused;
        refused.error =
            QStringLiteral("the printer names the file %1").arg(printer.outputFileName());
        return refused;
    }
    // The renderer measures from the paper's corner and adds the definition's margins itself.
    printer.setFullPage(true);
    ReportResult result = renderer.render(printer);
    if (result.ok && printer.printerState() == QPrinter::Error) {
        result.ok = false;
        result.error = QStringLiteral("the printer reported an error");
    }
    return result;
}

namespace {

// The Print button of the preview: the last action of its tool bar.
QAction* printActionOf(QPrintPreviewDialog& dialog) {
    const auto* bar = dialog.findChild<QToolBar*>();
    if (!bar || bar->actions().isEmpty())
        return nullptr;
    return bar->actions().constLast();
}

} // namespace

ReportResult preview(ReportRenderer& renderer, const QString& title, QWidget* parent,
                     const PrintHandler& print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // Starts as a failure and is overwritten at each repaint, so the last painting decides what is
    // returned.
    ReportResult result;
    result.error = QStringLiteral("the preview painted nothing");
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.setGeometry(area.left(), area.top(), area.width() / 2, area.height() * 3 / 4);
    }
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { result = toPrinter(renderer, *p); });
    QAction* printAction = printActionOf(dialog);
    if (!printAction)
        return result; // a preview whose printing could not be taken over is not shown
    // Must come before the connect below: the new connection also has the dialog as its receiver
    // and would be removed with the old ones.
    QObject::disconnect(printAction, &QAction::triggered, &dialog, nullptr);
    QObject::connect(printAction, &QAction::triggered, &dialog, [&] {
        // With an empty handler, or one that returns false, the window stays open.
        if (print && print(printer, &dialog))
            dialog.accept();
    });
    dialog.exec();
    return result;
}

} // namespace ReportOutput
