#include "AtomicFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
    m_failed = false;
    m_error.clear();
    m_backupPath.clear();
    const QFileInfo info(target);
    if (!info.dir().exists())
        return fail(QStringLiteral("The folder %1 does not exist.").arg(info.absolutePath()));
    if (info.isDir())
        return fail(QStringLiteral("%1 is a folder.").arg(target));
    auto temp = std::make_unique<QTemporaryFile>(target + QStringLiteral(".tmp.XXXXXX"));
    temp->setAutoRemove(false);
    if (!temp->open())
        return fail(QStringLiteral("Cannot create a file in %1: %2")
                        .arg(info.absolutePath(), temp->errorString()));
    m_tempPath = temp->fileName();
    m_file = std::move(temp);
    m_state = State::Writing;
    return true;
}

bool AtomicFileWriter::write(const QByteArray& bytes) {
    if (m_state != State::Writing || m_failed)
        return false;
    const qint64 limit = g_writeLimit.load();
    if (limit >= 0 && m_written + bytes.size() > limit)
        return fail(QStringLiteral("Cannot write %1: no space left on device.").arg(m_target));
    if (m_file->write(bytes) != bytes.size())
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_target, m_file->errorString()));
    m_written += bytes.size();
    return true;
}

bool AtomicFileWriter::finish() {
    if (m_state != State::Writing || m_failed)
        return false;
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) {
        const QString reason = m_file->errorString();
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_target, reason));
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
            return fail(QStringLiteral("Cannot replace %1: %2")
                            .arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    if (::rename(QFile::encodeName(m_tempPath).constData(),
                 QFile::encodeName(m_target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return fail(QStringLiteral("Cannot create %1: %2").arg(m_target, reason));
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
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    m_tempPath.clear();
    if (m_state == State::Finished)
        QFile::remove(m_target);
    if (!m_backupPath.isEmpty()) {
        ::rename(QFile::encodeName(m_backupPath).constData(),
                 QFile::encodeName(m_target).constData());
        m_backupPath.clear();
    }
    m_state = State::Closed;
}
