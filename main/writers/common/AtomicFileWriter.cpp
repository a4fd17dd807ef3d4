#include "AtomicFileWriter.h"

#include "MQLFile.h"

#include "SystemErrorText.h"
#include "WriterTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QString systemError(int error) {
    return systemErrorText(error);
}
} // namespace

// The writer's thread: writes the chunks in the order given, asks the disk to start on each,
// and syncs the file once the last one is written. The first failure stops it; its errno is
// kept for the caller.
class AtomicFileWriter::Flusher {
public:
    explicit Flusher(UserFileWriter& file)
        : m_file(file), m_fd(file.handle()), m_thread([this] { run(); }) {}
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
        if (!m_file.write(chunk.data(), qint64(chunk.size()))) {
            setError(m_file.error());
            return false;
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

    UserFileWriter& m_file; // written by this thread alone while it runs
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
    return fail(writerText(20005, "Cannot write %1: %2", {m_target, systemErrorText(error)}));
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

void AtomicFileWriter::stopFlusher() {
    if (m_flusher)
        m_flusher->cancel();
    m_flusher.reset();
    m_chunk = std::string();
}

bool AtomicFileWriter::failFile() {
    const int error = m_file.error();
    switch (m_file.failure()) {
    case UserFileWriter::Failure::NoFolder:
        return fail(writerText(20001, "The folder %1 does not exist.",
                               {QFileInfo(m_target).absolutePath()}));
    case UserFileWriter::Failure::NotRegular:
        if (error == EISDIR)
            return fail(writerText(20002, "%1 is a folder.", {m_target}));
        return fail(writerText(20007, "Cannot create %1: %2", {m_target, systemError(error)}));
    case UserFileWriter::Failure::Create:
        return fail(writerText(20003, "Cannot create a file in %1: %2",
                               {QFileInfo(m_target).absolutePath(), systemError(error)}));
    case UserFileWriter::Failure::Replace:
        // Refused before anything was touched: what it needs and what the disk has, and no
        // word of replacing where no file is under the name.
        if (m_file.refusedForRoom())
            return fail(m_file.errorString());
        return fail(writerText(20006, "Cannot replace %1: %2", {m_target, systemError(error)}));
    case UserFileWriter::Failure::InTheWay:
        return fail(writerText(20971,
                               "%1 cannot be written: %2 is in the way, a file Quillora did not "
                               "make. Move or rename %2, then write the file again.",
                               {m_target, QFile::decodeName(m_file.inTheWay())}));
    case UserFileWriter::Failure::DanglingLink:
    case UserFileWriter::Failure::Write:
    case UserFileWriter::Failure::Sync:
    case UserFileWriter::Failure::Attributes:
    case UserFileWriter::Failure::None:
        break;
    }
    return failWrite(error);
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
    // A user's target: never a file the program keeps, nor anything but a regular file.
    if (const QString why = MQLFile::TargetRefusal(target); !why.isEmpty())
        return fail(why);
    // Held until the file is published or abandoned: a recovery run elsewhere leaves it alone.
    if (!m_file.open(target))
        return failFile();
    // The order's hand-over records the complete file's fingerprint: taken from its bytes as
    // they are written, it is never read again for it.
    m_file.keepFingerprint();
    try {
        m_flusher = std::make_unique<Flusher>(m_file);
    } catch (const std::system_error& e) {
        // No thread to be had: nothing is written, the caller hears why.
        m_file.cancel();
        return fail(
            writerText(20003, "Cannot create a file in %1: %2",
                       {QFileInfo(target).absolutePath(), QString::fromLocal8Bit(e.what())}));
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
    if (!m_file.commitKeepingEarlier())
        return failFile();
    m_state = State::Finished;
    return true;
}

void AtomicFileWriter::confirm() {
    if (m_state != State::Finished)
        return;
    m_file.confirm();
    m_state = State::Confirmed;
}

bool AtomicFileWriter::abandon() {
    stopFlusher();
    // The temporary or pending file goes, or the new file and the earlier one comes back.
    const bool removed = m_file.cancel();
    m_state = State::Closed;
    return removed;
}

void AtomicFileWriter::keepPending() {
    if (m_state != State::Pending)
        return;
    m_file.keepPending();
    m_state = State::Closed;
}

QString AtomicFileWriter::pendingName(const QString& target) {
    return QFile::decodeName(UserFileWriter::pendingName(target));
}

QStringList AtomicFileWriter::leftovers(const QString& target, bool* rinUse) {
    const UserFileWriter::Leftovers found = UserFileWriter::leftovers(target, rinUse);
    QStringList paths;
    if (!found.pending.isEmpty())
        paths << QFile::decodeName(found.pending);
    for (const QByteArray& path : found.temporaries)
        paths << QFile::decodeName(path);
    return paths;
}

bool AtomicFileWriter::publishPending(const QString& target, QString* error) {
    if (const int failed = UserFileWriter::publishPending(target); failed != 0) {
        if (error)
            *error = writerText(20007, "Cannot create %1: %2", {target, systemError(failed)});
        return false;
    }
    return true;
}

bool AtomicFileWriter::finishPending() {
    if (m_state != State::Writing || m_failed)
        return false;
    if (!completeSync())
        return false;
    m_flusher.reset();
    // The descriptor stays open so that the lock keeps covering the pending file.
    if (!m_file.commitPending())
        return failFile();
    m_state = State::Pending;
    return true;
}

bool AtomicFileWriter::pendingFingerprint(DiskNames::Fingerprint* rprint) const {
    return m_state == State::Pending && m_file.fingerprint(rprint);
}

bool AtomicFileWriter::publish() {
    if (m_state != State::Pending)
        return false;
    if (!m_file.publish())
        return failFile();
    m_state = State::Confirmed;
    return true;
}
