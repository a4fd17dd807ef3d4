/*
 * Finds the home folder from the environment anew on each call, creates it when missing, and
 * splits paths by their text alone, without looking at the disk.
 */
#include "HomeFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace HomeFolder {

QString path() {
    QString dir = qEnvironmentVariable("QUILLORA_HOME");
    if (dir.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        dir = data + QStringLiteral("/quillora");
    }
    // cleanPath() drops a trailing separator, so file() can add its own slash.
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    QDir().mkpath(dir);
    return dir;
}

QString file(const QString& name) {
    return path() + u'/' + name;
}

// Gives -1 when neither separator occurs; "C:\data/x.mdb" is split at the slash.
static qsizetype lastSeparator(const QString& p) {
    return std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
}

QString folderOf(const QString& filePath) {
    const qsizetype i = lastSeparator(filePath);
    return i < 0 ? QString() : filePath.left(i);
}

QString fileNameOf(const QString& filePath) {
    const qsizetype i = lastSeparator(filePath);
    return i < 0 ? filePath : filePath.mid(i + 1);
}

} // namespace HomeFolder
