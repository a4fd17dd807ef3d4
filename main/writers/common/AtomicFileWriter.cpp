#include "AtomicFileWriter.h"

#include "WriterTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
std::atomic<qint64> g_writeLimit{-1};

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renameFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// True when a living writer holds the file (its lock cannot be taken).
bool heldByWriter(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A name beside the target that no other file holds.
QString freeNameBeside(const QString& target, const QString& suffix) {
    QTemporaryFile probe(target + suffix + QStringLiteral(".XXXXXX"));
    probe.setAutoRemove(false);
    if (!probe.open())
        return QString();
    const QString name = probe.fileName();
    probe.close();
    QFile::remove(name);
    return name;
}
} // namespace

void AtomicFileWriter::setWriteLimitForTesting(qint64 limit) {
    g_writeLimit = limit;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_state != State::Confirmed && m_state != State::Closed)
        abandon();
}

bool AtomicFileWriter::fail(const QString& message) {
    m_failed = true;
    m_error = message;
    return false;
}

bool AtomicFileWriter::open(const QString& target) {
    if (m_state != State::Closed)
        abandon();
    m_target = target;
    m_written = 0;
    m_writeBackFrom = 0;
    m_failed = false;
    m_error.clear();
    m_backupPath.clear();
    const QFileInfo info(target);
    if (!info.dir().exists())
        return fail(writerText(20001, "The folder %1 does not exist.", {info.absolutePath()}));
    if (info.isDir())
        return fail(writerText(20002, "%1 is a folder.", {target}));
    auto temp = std::make_unique<QTemporaryFile>(target + QStringLiteral(".tmp.XXXXXX"));
    temp->setAutoRemove(false);
    if (!temp->open())
        return fail(writerText(20003, "Cannot create a file in %1: %2",
                               {info.absolutePath(), temp->errorString()}));
    // Held until the file is published or abandoned: a recovery run elsewhere leaves it alone.
    ::flock(temp->handle(), LOCK_EX | LOCK_NB);
    m_tempPath = temp->fileName();
    m_pendingPath.clear();
    m_file = std::move(temp);
    m_state = State::Writing;
    return true;
}

bool AtomicFileWriter::write(const QByteArray& bytes) {
    if (m_state != State::Writing || m_failed)
        return false;
    const qint64 limit = g_writeLimit.load();
    if (limit >= 0 && m_written + bytes.size() > limit)
        return fail(writerText(20004, "Cannot write %1: no space left on device.", {m_target}));
    if (m_file->write(bytes) != bytes.size())
        return fail(writerText(20005, "Cannot write %1: %2", {m_target, m_file->errorString()}));
    m_written += bytes.size();
    // The disk starts on each megabyte written while the rest is built: the sync at the end
    // then waits for little. (Only a start: the sync at the end still makes the file safe.)
    constexpr qint64 kWriteBackStep = 1 << 20;
    if (m_written - m_writeBackFrom >= kWriteBackStep && m_file->flush()) {
        ::sync_file_range(m_file->handle(), m_writeBackFrom, m_written - m_writeBackFrom,
                          SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = m_written;
    }
    return true;
}

bool AtomicFileWriter::finish() {
    if (m_state != State::Writing || m_failed)
        return false;
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) {
        const QString reason = m_file->errorString();
        return fail(writerText(20005, "Cannot write %1: %2", {m_target, reason}));
    }
    m_file->close();
    m_file.reset();
    // Temporary files are private to the owner; the finished file gets the permissions of the
    // file it replaces, or the usual ones of a new file.
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(m_target)
            ? QFile::permissions(m_target)
            : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
               QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(m_tempPath, permissions);
    if (QFileInfo::exists(m_target)) {
        m_backupPath = freeNameBeside(m_target, QStringLiteral(".old"));
        if (m_backupPath.isEmpty() || ::rename(QFile::encodeName(m_target).constData(),
                                               QFile::encodeName(m_backupPath).constData()) != 0) {
            m_backupPath.clear();
            return fail(writerText(20006, "Cannot replace %1: %2", {m_target, systemError()}));
        }
    }
    if (::rename(QFile::encodeName(m_tempPath).constData(),
                 QFile::encodeName(m_target).constData()) != 0) {
        return fail(writerText(20007, "Cannot create %1: %2", {m_target, systemError()}));
    }
    m_tempPath.clear();
    syncFolder(QFileInfo(m_target).absolutePath());
    m_state = State::Finished;
    return true;
}

void AtomicFileWriter::confirm() {
    if (m_state != State::Finished)
        return;
    if (!m_backupPath.isEmpty())
        QFile::remove(m_backupPath);
    m_backupPath.clear();
    m_state = State::Confirmed;
}

void AtomicFileWriter::abandon() {
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    m_tempPath.clear();
    if (m_state == State::Pending && !m_pendingPath.isEmpty())
        QFile::remove(m_pendingPath);
    m_pendingPath.clear();
    // The lock goes with the descriptor, after the files are gone.
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    if (m_state == State::Finished)
        QFile::remove(m_target);
    if (!m_backupPath.isEmpty()) {
        ::rename(QFile::encodeName(m_backupPath).constData(),
                 QFile::encodeName(m_target).constData());
        m_backupPath.clear();
    }
    m_state = State::Closed;
}

void AtomicFileWriter::keepPending() {
    if (m_state != State::Pending)
        return;
    m_pendingPath.clear();
    m_file->close();
    m_file.reset();
    m_state = State::Closed;
}

QString AtomicFileWriter::pendingName(const QString& target) {
    return target + QStringLiteral(".pending");
}

QStringList AtomicFileWriter::leftovers(const QString& target, bool* rinUse) {
    if (rinUse)
        *rinUse = false;
    const QFileInfo info(target);
    QStringList found;
    // Compared as plain text: a name may hold characters that a wildcard would read as a pattern.
    const QString tempPrefix = info.fileName() + QStringLiteral(".tmp.");
    const QString pending = info.fileName() + QStringLiteral(".pending");
    QStringList names;
    for (const QString& name :
         info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name == pending || name.startsWith(tempPrefix))
            names << name;
    }
    for (const QString& name : names) {
        const QString path = info.dir().filePath(name);
        if (!heldByWriter(path))
            found << path;
        else if (rinUse)
            *rinUse = true;
    }
    return found;
}

bool AtomicFileWriter::publishPending(const QString& target, QString* error) {
    const QString pending = pendingName(target);
    if (!renameFile(pending, target)) {
        if (error)
            *error = writerText(20007, "Cannot create %1: %2", {target, systemError()});
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool AtomicFileWriter::finishPending() {
    if (m_state != State::Writing || m_failed)
        return false;
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) {
        const QString reason = m_file->errorString();
        return fail(writerText(20005, "Cannot write %1: %2", {m_target, reason}));
    }
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(m_target)
            ? QFile::permissions(m_target)
            : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
               QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(m_tempPath, permissions);
    // The descriptor stays open so that the lock keeps covering the pending file.
    const QString pending = pendingName(m_target);
    if (!renameFile(m_tempPath, pending))
        return fail(writerText(20007, "Cannot create %1: %2", {pending, systemError()}));
    m_tempPath.clear();
    m_pendingPath = pending;
    syncFolder(QFileInfo(m_target).absolutePath());
    m_state = State::Pending;
    return true;
}

bool AtomicFileWriter::publish() {
    if (m_state != State::Pending)
        return false;
    if (!renameFile(m_pendingPath, m_target)) {
        // A recovery run elsewhere may have put it in place already.
        if (!(errno == ENOENT && QFileInfo::exists(m_target)))
            return fail(writerText(20007, "Cannot create %1: %2", {m_target, systemError()}));
    } else {
        syncFolder(QFileInfo(m_target).absolutePath());
    }
    m_pendingPath.clear();
    m_file->close();
    m_file.reset();
    m_state = State::Confirmed;
    return true;
}
