#include "MExportTarget.h"

#include "DiskNames.h"
#include "ExportWriter.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    // The file a link names is the one replaced, in its own folder: that folder is tried.
    const QByteArray path = DiskNames::resolve(QFile::encodeName(vstrPath));
    struct stat st {};
    // An existing target must take writing (it is replaced only when the run completes).
    if (::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return 75;
        if (::access(path.constData(), W_OK) != 0) {
            const int error = errno;
            rstrDescription = systemErrorText(error);
            return error == EACCES || error == EPERM || error == EROFS ? 75 : mapErrno(error);
        }
    }
    // The folder must take a new file: the run writes there first.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : path.left(std::max<qsizetype>(slash, 1));
    const QByteArray scratchPath = folder + "/.ql-export-test-" +
                                   QByteArray::number(QRandomGenerator::global()->generate(), 16);
    const int fd = ::open(scratchPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        rstrDescription = systemErrorText(error);
        return mapErrno(error);
    }
    ::close(fd);
    ::unlink(scratchPath.constData());
    return 0;
}

} // namespace MExportTarget
