#include "ReportOutput.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>

namespace ReportOutput {

ReportResult toPdf(ReportRenderer& renderer, const QString& path, const QString& title) {
    ReportResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("QUILLORA"));
        result = renderer.render(writer);
    }
    if (!result.ok) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.ok = false;
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    return result;
}

ReportResult toPrinter(ReportRenderer& renderer, QPrinter& printer) {
    printer.setFullPage(true);
    ReportResult result = renderer.render(printer);
    if (result.ok && printer.printerState() == QPrinter::Error) {
        result.ok = false;
        result.error = QStringLiteral("the printer reported an error");
    }
    return result;
}

ReportResult preview(ReportRenderer& renderer, const QString& title, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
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
    dialog.exec();
    return result;
}

} // namespace ReportOutput
