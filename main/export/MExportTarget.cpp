#include "MExportTarget.h"

#include "ExportWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace MExportTarget {

QString TargetFileName(const QString& vstrTyped, const QString& vstrFileTypeText,
                       const QString& vstrFolder) {
    QString name = vstrTyped.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (!name.mid(slash + 1).contains(u'.'))
        name += ExportFileType::Extension(vstrFileTypeText);
    if (slash < 0 && !vstrFolder.isEmpty())
        name = QDir(vstrFolder).filePath(name);
    return name;
}

namespace {

int32_t mapErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return 70;
    case ENOENT:
    case ENOTDIR:
        return 76;
    case EISDIR:
    case ETXTBSY:
        return 75;
    default:
        return 1000 + error;
    }
}

} // namespace

int32_t TestWritable(const QString& vstrPath, QString& rstrDescription) {
    rstrDescription.clear();
    const QFileInfo target(vstrPath);
    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    // An existing target must take writing (it is replaced only when the run completes).
    if (target.exists() || target.isSymLink()) {
        if (target.isDir())
            return 75;
        if (::access(path.constData(), W_OK) != 0) {
            rstrDescription = QString::fromLocal8Bit(std::strerror(errno));
            return errno == EACCES || errno == EPERM || errno == EROFS ? 75 : mapErrno(errno);
        }
    }
    // The folder must take a new file: the run writes there first.
    const QString scratch = target.absolutePath() + QStringLiteral("/.ql-export-test-") +
                            QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray scratchPath = QFile::encodeName(scratch);
    const int fd = ::open(scratchPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        rstrDescription = QString::fromLocal8Bit(std::strerror(error));
        return mapErrno(error);
    }
    ::close(fd);
    ::unlink(scratchPath.constData());
    return 0;
}

} // namespace MExportTarget
