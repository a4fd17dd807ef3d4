#include "MQLFile.h"

#include "AppError.h"
#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MQLFile {

QString ReverseText(const QString& vstrText) {
    QString result;
    result.reserve(vstrText.size());
    qsizetype i = vstrText.size();
    while (i > 0) {
        --i;
        if (i > 0 && vstrText.at(i).isLowSurrogate() && vstrText.at(i - 1).isHighSurrogate()) {
            result.append(vstrText.at(i - 1));
            result.append(vstrText.at(i));
            --i;
        } else {
            result.append(vstrText.at(i));
        }
    }
    return result;
}

bool SplitPath(const QString& vstrPath, QString& rstrFolder, QString& rstrFile) {
    const qsizetype slash =
        qMax(vstrPath.lastIndexOf(QLatin1Char('/')), vstrPath.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0) {
        rstrFile = vstrPath;
        return false;
    }
    if (!vstrPath.contains(QLatin1Char('.'))) {
        rstrFolder = vstrPath;
        rstrFile.clear();
        return true;
    }
    rstrFolder = vstrPath.left(slash);
    rstrFile = vstrPath.mid(slash + 1);
    return true;
}

namespace {

QString readFirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readLine()).trimmed();
}

} // namespace

bool isRemovableBlockDevice(const QString& vstrDevice, const QString& vstrSysRoot) {
    const QString name = QFileInfo(vstrDevice).fileName();
    if (!vstrDevice.startsWith(QLatin1String("/dev/")) || name.isEmpty())
        return false;
    const QString entry = vstrSysRoot + QStringLiteral("/class/block/") + name;
    const QString real = QFileInfo(entry).canonicalFilePath();
    if (real.isEmpty())
        return false;
    // A partition has no "removable" of its own: its disk is the folder above it.
    const QString disk = QFileInfo::exists(real + QStringLiteral("/partition"))
                             ? QFileInfo(real).absolutePath()
                             : real;
    return readFirstLine(disk + QStringLiteral("/removable")) == QLatin1String("1");
}

bool IsRemovableDrive(const QString& vstrPath) {
    // Drive letters and "\\server" paths do not exist here; "//server" is a network path.
    if (!vstrPath.startsWith(QLatin1Char('/')) || vstrPath.startsWith(QLatin1String("//")))
        return false;
    // The path itself need not exist yet: its nearest existing folder decides.
    QString existing = vstrPath;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return false;
    return isRemovableBlockDevice(QString::fromLocal8Bit(storage.device()));
}

int16_t ConfirmOverwrite(const QString& vstrPath) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(vstrPath);
    if (vstrPath.isEmpty() || ::stat(native.constData(), &st) != 0) {
        const int err = vstrPath.isEmpty() ? ENOENT : errno;
        if (err == ENOENT || err == ENOTDIR)
            return MQLGlobal::vbYes;
        throw AppError(75, QStringLiteral("Path/File access error: %1 (%2)")
                               .arg(vstrPath, QString::fromLocal8Bit(std::strerror(err))));
    }
    if (S_ISDIR(st.st_mode))
        return MQLGlobal::vbYes;
    // Hidden files are asked about too: overwriting one unasked would lose its content.
    const QString prompt =
        modResourceString::GetResTextArgs(1556, {{QStringLiteral("%1"), Variant(vstrPath)}});
    return int16_t(MQLGlobal::ShowMessage(modResourceString::GetResText(1395), prompt,
                                          MQLGlobal::vbQuestion, MQLGlobal::vbYesNo));
}

namespace {

int32_t errorNumberOf(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return 76; // Path not found
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ENXIO:
    case ELOOP:
        return 75; // Path/File access error
    case ETXTBSY:
    case EBUSY:
        return 70; // Permission denied
    case ENAMETOOLONG:
    case EINVAL:
        return 52; // Bad file name or number
    case ENOSPC:
    case EDQUOT:
        return 61; // Disk full
    case EMFILE:
    case ENFILE:
        return 67; // Too many files
    default:
        return 75;
    }
}

} // namespace

int32_t TestWritable(const QString& vstrPath) {
    if (vstrPath.isEmpty())
        return 52;
    const QByteArray native = QFile::encodeName(vstrPath);
    // Append mode and no O_TRUNC: the test must never touch what is in the file. O_NONBLOCK
    // keeps a named pipe without a reader from hanging the program.
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errorNumberOf(errno);
    ::close(fd);
    return 0;
}

PathKind KindOfPath(const QString& vstrPath) {
    struct stat st {};
    if (vstrPath.isEmpty())
        return PathKind::Missing;
    if (::stat(QFile::encodeName(vstrPath).constData(), &st) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return PathKind::Missing;
        case ELOOP:
            return PathKind::NotRegular;
        default:
            return PathKind::Unknown;
        }
    }
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::NotRegular;
}

int OpenRegularFile(const QString& vstrPath, PathKind* rKind) {
    PathKind kind = KindOfPath(vstrPath);
    int fd = -1;
    int error = EINVAL;
    if (kind != PathKind::NotRegular) {
        // O_NONBLOCK: should the name have become a FIFO since its status was read, the open
        // still returns at once, and the status of what was opened refuses it.
        fd = ::open(QFile::encodeName(vstrPath).constData(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        error = errno;
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            kind = PathKind::RegularFile;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        } else if (fd >= 0) {
            ::close(fd);
            fd = -1;
            kind = PathKind::NotRegular;
            error = EINVAL;
        } else {
            kind = error == ENOENT || error == ENOTDIR ? PathKind::Missing
                   : error == ELOOP || error == ENXIO  ? PathKind::NotRegular
                                                       : PathKind::Unknown;
        }
    }
    if (rKind)
        *rKind = kind;
    if (fd < 0)
        errno = error;
    return fd;
}

} // namespace MQLFile
