#include "MQLFileData.h"

#include "AppError.h"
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

// "<temporary folder>/QL<process id>-XXXXXX": the name carries the process, so that what a
// killed run leaves is known by it and removed.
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
    // A temporary file, its side files ("….lock", "…-journal") and the folder a Jet file is
    // read into ("QL<pid>-abcdef.Xyz123").
    static const QRegularExpression left(
        QStringLiteral("^QL([1-9][0-9]{0,9})-[A-Za-z0-9]{6}([.-].*)?$"));
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const auto match = left.match(entry.fileName());
        if (!match.hasMatch() || entry.ownerId() != ::getuid())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == ::getpid() || !ProcessEnded(pid))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace MQLFile
