#include "MQLFileData.h"

#include "AppError.h"
#include "DiskNames.h"
#include "UserData.h"

#include <QDir>
#include <QFile>

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace MQLFile {

QByteArray LoadUserData(long id) {
    QByteArray data = UserData::bytes(id);
    if (data.isEmpty())
        throw AppError(326, QStringLiteral("Resource with identifier '%1' not found").arg(id));
    return data;
}

namespace {

// "<temporary folder>/QL<process id>-XXXXXX": the name carries the process, the mark the
// program's writers set says it is ours, so that what a killed run leaves is known and
// removed, and nobody else's file of a like name.
QByteArray tempTemplate() {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    return QFile::encodeName(
        QDir(folder).filePath(QStringLiteral("QL%1-XXXXXX").arg(qint64(::getpid()))));
}

} // namespace

int NewTempFile(QString* rstrPath) {
    QByteArray name = tempTemplate();
    // mkstemp creates the file: the descriptor holds it whatever its name becomes.
    const int fd = name.isEmpty() ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        DiskNames::markWorkFile(fd, name);
    if (fd >= 0 && rstrPath)
        *rstrPath = QFile::decodeName(name);
    return fd;
}

QString NewTempFolder() {
    QByteArray name = tempTemplate();
    if (name.isEmpty())
        errno = ENOENT;
    // Made for this process alone (0700): names inside it are nobody else's to take.
    if (name.isEmpty() || !::mkdtemp(name.data()))
        return {};
    if (const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        DiskNames::markWorkFile(fd, name);
        ::close(fd);
    }
    return QFile::decodeName(name);
}

bool ProcessEnded(qint64 pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && ::kill(pid_t(pid), 0) != 0 &&
           errno == ESRCH;
}

void RemoveFilesOfEndedRuns() {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return;
    // A temporary file or folder of a run, its side files ("….lock", "…-journal") and the
    // folder a Jet file is read into ("QL<pid>-abcdef.Xyz123"). Only a run's own file or
    // folder carries the mark: its side files go with it, never on their own.
    static const QRegularExpression own(QStringLiteral("^QL([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    const auto remove = [](const QFileInfo& entry) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    };
    for (const QFileInfo& entry : entries) {
        const auto match = own.match(entry.fileName());
        if (!match.hasMatch() || entry.ownerId() != ::getuid())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == ::getpid() || !ProcessEnded(pid))
            continue;
        int held = -1;
        if (DiskNames::probeWorkFile(QFile::encodeName(entry.filePath()), &held) !=
            DiskNames::WorkFile::Dead)
            continue;
        // Side files first: a kill between leaves the marked one for the next start.
        for (const QFileInfo& side : entries) {
            const QString name = side.fileName();
            if (name.size() > entry.fileName().size() && name.startsWith(entry.fileName()) &&
                (name[entry.fileName().size()] == u'.' || name[entry.fileName().size()] == u'-') &&
                side.ownerId() == ::getuid())
                remove(side);
        }
        remove(entry);
        ::close(held);
    }
}

} // namespace MQLFile
