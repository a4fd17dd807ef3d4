#include "AtomicFileWriter.h"

#include "MQLFile.h"

#include "WriterTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
std::atomic<qint64> g_writeLimit{-1};

// Bytes handed to the flusher at a time; each chunk's range is also handed to the disk.
constexpr qsizetype kChunkBytes = 256 * 1024;
// Chunks that may wait for the flusher before write() waits for it (the memory they take).
constexpr size_t kMaxQueuedChunks = 32;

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

// The writer's thread: writes the chunks in the order given, asks the disk to start on each,
// and syncs the file once the last one is written. The first failure stops it; its errno is
// kept for the caller.
class AtomicFileWriter::Flusher {
public:
    explicit Flusher(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~Flusher() { cancel(); }

    // False when the flusher failed (the chunk is dropped). rspare receives an emptied chunk
    // whose memory is already in use, when one is free: fresh memory costs a page fault a page.
    bool push(std::string&& chunk, std::string& rspare) {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < kMaxQueuedChunks || m_error != 0; });
        if (m_error != 0)
            return false;
        m_queue.push_back(std::move(chunk));
        if (!m_spares.empty()) {
            rspare = std::move(m_spares.back());
            m_spares.pop_back();
        }
        lock.unlock();
        m_wake.notify_one();
        return true;
    }
    // After the last chunk: the thread syncs and ends.
    void close() {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_one();
    }
    // Waits for the thread; 0, or the errno of the first failure.
    int wait() {
        if (m_thread.joinable())
            m_thread.join();
        return m_error;
    }
    // Drops what waits and ends the thread without syncing.
    void cancel() {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.clear();
            m_cancelled = true;
            m_closing = true;
        }
        m_wake.notify_one();
        m_room.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    int error() const {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    void run() {
        std::string chunk;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                if (chunk.capacity() > 0) {
                    chunk.clear();
                    m_spares.push_back(std::move(chunk));
                }
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_closing; });
                if (m_queue.empty())
                    break;
                chunk = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_room.notify_one();
            if (!writeAll(chunk))
                return;
        }
        bool cancelled;
        {
            const std::lock_guard lock(m_mutex);
            cancelled = m_cancelled;
        }
        if (!cancelled && ::fsync(m_fd) != 0)
            setError(errno);
    }

    bool writeAll(const std::string& chunk) {
        const char* data = chunk.data();
        size_t left = chunk.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                setError(errno);
                return false;
            }
            data += n;
            left -= size_t(n);
        }
        // Only a start: the sync at the end still makes the file safe.
        ::sync_file_range(m_fd, m_offset, off64_t(chunk.size()), SYNC_FILE_RANGE_WRITE);
        m_offset += off64_t(chunk.size());
        return true;
    }

    void setError(int error) {
        {
            const std::lock_guard lock(m_mutex);
            m_error = error != 0 ? error : EIO;
            m_queue.clear();
        }
        m_room.notify_all();
    }

    const int m_fd;
    off64_t m_offset = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // a chunk waits, or the end
    std::condition_variable m_room; // a chunk was taken, or the flusher failed
    std::deque<std::string> m_queue;
    std::vector<std::string> m_spares; // written chunks, kept for their memory
    bool m_closing = false;
    bool m_cancelled = false;
    int m_error = 0;
    std::thread m_thread; // last: starts once the members above exist
};

void AtomicFileWriter::setWriteLimitForTesting(qint64 limit) {
    g_writeLimit = limit;
}

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() {
    if (m_state != State::Confirmed && m_state != State::Closed)
        abandon();
}

bool AtomicFileWriter::fail(const QString& message) {
    m_failed = true;
    m_error = message;
    return false;
}

bool AtomicFileWriter::failWrite(int error) {
    return fail(writerText(20005, "Cannot write %1: %2",
                           {m_target, QString::fromLocal8Bit(std::strerror(error))}));
}

bool AtomicFileWriter::startSync() {
    if (m_state != State::Writing || m_failed)
        return false;
    if (m_syncStarted)
        return true;
    m_syncStarted = true;
    std::string spare;
    if (!m_chunk.empty() && !m_flusher->push(std::move(m_chunk), spare))
        return failWrite(m_flusher->error());
    m_chunk = std::string();
    m_flusher->close();
    return true;
}

bool AtomicFileWriter::completeSync() {
    if (!startSync())
        return false;
    if (const int error = m_flusher->wait())
        return failWrite(error);
    return true;
}

void AtomicFileWriter::giveFinalPermissions() {
    // Temporary files are private to the owner; the finished file gets the permissions of the
    // file it replaces, or the usual ones of a new file.
    if (QFileInfo::exists(m_target))
        MQLFile::KeepTargetMode(int(m_file->handle()), m_target);
    else
        QFile::setPermissions(m_tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void AtomicFileWriter::stopFlusher() {
    if (m_flusher)
        m_flusher->cancel();
    m_flusher.reset();
    m_chunk = std::string();
}

bool AtomicFileWriter::open(const QString& target) {
    if (m_state != State::Closed)
        abandon();
    m_target = target;
    m_written = 0;
    m_syncStarted = false;
    m_chunk = std::string();
    m_failed = false;
    m_error.clear();
    m_backupPath.clear();
    // A user's target: never a file the program keeps, nor anything but a regular file.
    if (const QString why = MQLFile::TargetRefusal(target); !why.isEmpty())
        return fail(why);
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
    try {
        m_flusher = std::make_unique<Flusher>(int(m_file->handle()));
    } catch (const std::system_error& e) {
        // No thread to be had: nothing is written, the caller hears why.
        m_file->close();
        m_file.reset();
        QFile::remove(m_tempPath);
        m_tempPath.clear();
        return fail(writerText(20003, "Cannot create a file in %1: %2",
                               {info.absolutePath(), QString::fromLocal8Bit(e.what())}));
    }
    m_state = State::Writing;
    return true;
}

bool AtomicFileWriter::write(const QByteArray& bytes) {
    if (m_state != State::Writing || m_failed || m_syncStarted)
        return false;
    const qint64 limit = g_writeLimit.load();
    if (limit >= 0 && m_written + bytes.size() > limit)
        return fail(writerText(20004, "Cannot write %1: no space left on device.", {m_target}));
    if (m_chunk.capacity() < size_t(kChunkBytes))
        m_chunk.reserve(size_t(kChunkBytes) + size_t(bytes.size()));
    m_chunk.append(bytes.constData(), size_t(bytes.size()));
    m_written += bytes.size();
    if (m_chunk.size() >= size_t(kChunkBytes)) {
        std::string spare;
        if (!m_flusher->push(std::move(m_chunk), spare))
            return failWrite(m_flusher->error());
        m_chunk = std::move(spare);
    }
    return true;
}

bool AtomicFileWriter::finish() {
    if (m_state != State::Writing || m_failed)
        return false;
    if (!completeSync())
        return false;
    m_flusher.reset();
    giveFinalPermissions();
    m_file->close();
    m_file.reset();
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
    stopFlusher();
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
    if (!completeSync())
        return false;
    m_flusher.reset();
    giveFinalPermissions();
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
