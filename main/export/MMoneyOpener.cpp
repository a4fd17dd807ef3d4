/*
 * Decides whether OFC files can be opened by getting their MIME type and then asking xdg-mime for
 * that type's default application. Qt's database supplies the type by extension; if it has none,
 * xdg-mime judges a small temporary file instead. A missing tool, a timeout and a failed query end
 * in the same false as a desktop without such an application.
 */
#include "MMoneyOpener.h"

#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace MMoneyOpener {

namespace {

// The trimmed output of xdg-mime, empty when it fails.
QString ask(const QString& xdgMime, const QStringList& arguments) {
    QProcess query;
    query.start(xdgMime, arguments);
    // Both waits are bounded, so a hanging xdg-mime holds the caller for about ten seconds before
    // it is killed; the last wait lets the killed process end before QProcess is destroyed.
    if (!query.waitForStarted(5000) || !query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

QString OfcMimeType() {
    // MatchExtension looks at the name alone, so no file QL9.OFC has to exist.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("QL9.OFC"), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QString();
}

bool DesktopOpensOfcFiles() {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QString type = OfcMimeType();
    if (type.isEmpty()) {
        // The desktop's own type database may know the extension: it is asked about a
        // small statement file.
        QTemporaryFile probe(QDir::tempPath() + QStringLiteral("/ql-probe-XXXXXX.ofc"));
        if (!probe.open())
            return false;
        probe.write("<OFC>\r\n<DTD>2\r\n<CPAGE>1252\r\n</OFC>\r\n");
        // xdg-mime is another process, so the buffered bytes must reach the file before it is
        // asked.
        probe.flush();
        type =
            ask(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), probe.fileName()});
        // A generic type would find a general program: text/plain has a text editor as its
        // default, which says nothing about OFC.
        if (type.isEmpty() || type == u"application/octet-stream" || type.startsWith(u"text/"))
            return false;
    }
    return !ask(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type}).isEmpty();
}

} // namespace MMoneyOpener
