/*
 * Runs poppler's pdftotext and pdfinfo as child processes and returns the text or the page count
 * they print.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

QString pdfText(const QString& path, int firstPage, int lastPage) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Zero leaves the option out, so the default arguments read the whole file.
    if (firstPage > 0)
        args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A missing tool, a timeout of one minute and an error exit all give an empty text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Multiline mode lets "^" match inside the output.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
