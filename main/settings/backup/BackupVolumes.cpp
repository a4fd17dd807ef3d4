/*
 * Splits a run of database bytes over numbered volume files and joins them again, guarding the set
 * with one SHA-256 digest. SetWriter::Write pulls bytes from a PayloadSource and pushes them into
 * the VolumeSink that its callback hands out for each volume; SetReader::Read goes the other way,
 * from VolumeSource to PayloadSink. The file classes below are the disk ends of those interfaces
 * and turn errno values into the error numbers that steer both loops. Where the digest can be
 * taken during the copy, a DigestWorker takes it on a second thread, so the SetDigest belongs to
 * that thread between start() and result().
 */
#include "BackupVolumes.h"

#include "UserFileWriter.h"

#include "MQLFile.h"

#include <QFile>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace BackupVolumes {

// Callers act on the group, not only report it: kDiskFull makes SetWriter::Write try a smaller
// piece and then the next volume, and makes SetReader::Read return 1651 instead of 1567. An errno
// moved into or out of that group changes the control flow.
int errorNumberOf(int err) {
    switch (err) {
    case 0:
        return 0;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return kPermissionDenied;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
        return kDeviceUnavailable;
    case ENOENT:
    case ENOTDIR:
        return kPathNotFound;
    default:
        return 57; // device I/O error
    }
}

// Builds 18 bytes, or 50 with a digest. A length of 100000 (0x000186A0) is stored as A0 86 01 00,
// and as A0 86 01 80 when a digest follows.
QByteArray header(const QByteArray& setHeader, int volume, qint32 length,
                  const QByteArray& digest) {
    // Cut and padded to exactly 11 bytes, since the fields after it are found by fixed offsets.
    QByteArray out = setHeader.left(kSetHeaderLength).leftJustified(kSetHeaderLength, ' ');
    // Volume 7 becomes "007". A number above 999 would lose its leading digits here, so Write
    // stops at kMaxVolume before it gets this far.
    out += QByteArray::number(volume).rightJustified(3, '0').right(3);
    quint32 value = quint32(length) & ~kDigestFlag;
    if (!digest.isEmpty())
        value |= kDigestFlag;
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xff);
    return out + digest;
}

// Checks only that there are enough bytes; whether the set header, number and length make sense is
// left to the caller. On false, out is left as it was.
bool parseHeader(const QByteArray& bytes, Header& out) {
    if (bytes.size() < kHeaderLength)
        return false;
    out.set = bytes.left(kSetHeaderLength);
    const QByteArray digits = bytes.mid(kSetHeaderLength, 3);
    // toInt() alone would also take signs and blanks, such as "+12" or " 12"; only three plain
    // digits count as a number here.
    bool ok =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    out.volume = ok ? digits.toInt() : -1;
    quint32 value = 0;
    // The cast to quint8 comes first because char may be signed: a byte such as 0xA0 would
    // otherwise be sign-extended and set all the higher bits.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(bytes[kSetHeaderLength + 3 + i])) << (8 * i);
    out.hasDigest = (value & kDigestFlag) != 0;
    out.length = qint32(value & ~kDigestFlag);
    // A caller that passes just the 18 bytes gets hasDigest true and an empty digest.
    // SetReader::Read does so and then reads the 32 bytes itself.
    out.digest = out.hasDigest && bytes.size() >= kHeaderLength + kDigestLength
                     ? bytes.mid(kHeaderLength, kDigestLength)
                     : QByteArray();
    return true;
}

SetDigest::SetDigest() : m_context(EVP_MD_CTX_new()) {}

SetDigest::~SetDigest() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
}

// Initialising the context again drops whatever it held. The length field goes in with its digest
// flag, so writer and reader must both pass a header that already has the flag set, or their sums
// differ.
void SetDigest::start(const QByteArray& firstHeader) {
    auto* context = static_cast<EVP_MD_CTX*>(m_context);
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    // The set header and the length field; the volume number differs from volume to volume.
    EVP_DigestUpdate(context, firstHeader.constData(), kSetHeaderLength);
    EVP_DigestUpdate(context, firstHeader.constData() + kSetHeaderLength + 3, 4);
}

void SetDigest::add(const char* data, qint64 length) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), data, size_t(length));
}

namespace {

// Takes the digest of blocks on a thread of its own, in the order they come, while the caller
// goes on copying. The blocks are shared, not copied; a few megabytes wait at most. The worker
// is woken only when it sleeps, and wakes the caller only when the caller waits.
class DigestWorker {
public:
    explicit DigestWorker(SetDigest& digest) : m_digest(digest) {
        m_thread = std::thread([this] { run(); });
    }
    // The worker looks at m_stop only when the queue is empty, so blocks still queued are digested
    // before the join returns. The SetDigest must outlive this object; both users declare it
    // first.
    ~DigestWorker() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_toWorker.notify_one();
        m_thread.join();
    }
    DigestWorker(const DigestWorker&) = delete;
    DigestWorker& operator=(const DigestWorker&) = delete;

    // Hands over a reference to the block's bytes. The limit is tested before the block is
    // counted, so the total may pass kMaxWaiting by up to one block, and a block larger than the
    // limit still gets in.
    void add(const QByteArray& block) {
        std::unique_lock lock(m_mutex);
        waitLocked(lock, [this] { return m_waiting < kMaxWaiting; });
        m_blocks.push_back(block);
        m_waiting += block.size();
        // Read under the lock, so it can't miss a worker that is about to sleep: the worker sets
        // the flag and starts its wait without letting go of the mutex in between.
        const bool wake = m_sleeping;
        lock.unlock();
        if (wake)
            m_toWorker.notify_one();
    }
    // Waits until the first count blocks are taken (and the worker holds none of them).
    void waitDone(qint64 count) {
        std::unique_lock lock(m_mutex);
        waitLocked(lock, [this, count] { return m_done >= count; });
    }
    // Waits for an empty queue and an idle worker, since the last block is out of the queue while
    // it is still being digested. After that the digest is finished on the caller's thread, so no
    // block may be added afterwards.
    QByteArray result() {
        std::unique_lock lock(m_mutex);
        waitLocked(lock, [this] { return m_blocks.empty() && !m_busy; });
        return m_digest.result();
    }

private:
    static constexpr qint64 kMaxWaiting = 8 << 20;

    // The count is raised under the mutex before the wait releases it, so the worker sees it when
    // it next finishes a block and knows that a notify is needed.
    template <typename Ready> void waitLocked(std::unique_lock<std::mutex>& lock, Ready ready) {
        ++m_callerWaits;
        m_toCaller.wait(lock, ready);
        --m_callerWaits;
    }
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_blocks.empty()) {
                if (m_stop)
                    return;
                m_sleeping = true;
                m_toWorker.wait(lock, [this] { return m_stop || !m_blocks.empty(); });
                m_sleeping = false;
                continue;
            }
            QByteArray block = std::move(m_blocks.front());
            m_blocks.pop_front();
            m_busy = true;
            // The digest is taken without the lock so that the caller can queue more blocks
            // meanwhile; m_busy tells result() that a block is still in hand.
            lock.unlock();
            m_digest.add(block.constData(), block.size());
            const qint64 length = block.size();
            // The reference must go before m_done is raised. Otherwise waitDone() could return
            // while the buffer is still shared, and the caller's next write into it would make Qt
            // allocate a new one.
            block = QByteArray(); // the caller may write into it again
            lock.lock();
            m_busy = false;
            // Subtracted only now, so kMaxWaiting covers the block being digested as well as those
            // in the queue.
            m_waiting -= length;
            ++m_done;
            if (m_callerWaits > 0)
                m_toCaller.notify_all();
        }
    }

    SetDigest& m_digest;
    std::mutex m_mutex;
    std::condition_variable m_toWorker;
    std::condition_variable m_toCaller;
    std::deque<QByteArray> m_blocks;
    qint64 m_waiting = 0;
    qint64 m_done = 0;
    int m_callerWaits = 0;
    bool m_sleeping = false;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

// Closes the digest: start() must come before any further add(). The buffer has room for the
// longest digest OpenSSL knows and is then cut to the real length, 32 bytes for SHA-256.
QByteArray SetDigest::result() {
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_context),
                       reinterpret_cast<unsigned char*>(out.data()), &length);
    out.resize(length);
    return out;
}

namespace {

// Passes errno back through error at once, before a later call can change it. The mode 0600
// matters only when the flags ask for the file to be created.
int openFile(const QString& path, int flags, int& error) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags | O_CLOEXEC, 0600);
    error = fd < 0 ? errno : 0;
    return fd;
}

// Returns 0 or an errno. write() may take fewer bytes than asked, so the loop goes on from where
// it stopped; on an error, the bytes already taken stay in the file.
int writeAll(int fd, const char* data, qint64 length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, size_t(length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        length -= n;
    }
    return 0;
}

int readAll(int fd, char* data, qint64 length) {
    while (length > 0) {
        const ssize_t n = ::read(fd, data, size_t(length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO; // ends before the bytes it promised
        data += n;
        length -= n;
    }
    return 0;
}

} // namespace

// Does nothing until at least 8 MiB are new since the last call that acted. With ends of 5, 9 and
// 12 MiB, only the second starts the disk, on bytes 0 to 9 MiB, and the next start comes at 17 MiB
// or later. The result is ignored because this is only a head start; the flush at the end is what
// counts.
void WriteBack::wrote(int fd, qint64 end) {
    if (end - m_from < kStep)
        return;
    ::sync_file_range(fd, m_from, end - m_from, SYNC_FILE_RANGE_WRITE);
    m_from = end;
}

FileVolumeSink::FileVolumeSink(const QString& path) : m_file(std::make_shared<UserFileWriter>()) {
    if (!m_file->open(path, UserFileWriter::Access::OwnerOnly))
        m_openError = m_file->error();
}

// For a writer that is already open. One without a handle still needs a nonzero m_openError, since
// the other methods test that alone, hence EBADF when the writer names no error.
FileVolumeSink::FileVolumeSink(std::shared_ptr<UserFileWriter> file, bool putInPlace)
    : m_file(std::move(file)), m_putInPlace(putInPlace) {
    if (m_file->handle() < 0)
        m_openError = m_file->error() ? m_file->error() : EBADF;
}

FileVolumeSink::~FileVolumeSink() = default;

int FileVolumeSink::write(const char* data, qint64 length) {
    if (m_openError != 0)
        return errorNumberOf(m_openError);
    // Remembered so that a piece that fits only in part can be taken back. SetWriter::Write sends
    // the same bytes again in smaller pieces and counts on the volume ending where it did before
    // the failed call.
    const qint64 before = m_file->position();
    if (!m_file->write(data, length)) {
        const int error = m_file->error();
        if (errorNumberOf(error) != kDiskFull)
            return errorNumberOf(error); // kept by the writer, which names it
        // A piece is on the volume whole or not at all: what fitted of it goes again, and the
        // rest goes on the next volume.
        return errorNumberOf(m_file->rewindTo(before) ? error : EIO);
    }
    m_writeBack.wrote(m_file->handle(), m_file->position());
    return 0;
}

int FileVolumeSink::rewrite(qint64 offset, const char* data, qint64 length) {
    if (m_openError != 0)
        return errorNumberOf(m_openError);
    return m_file->writeAt(offset, data, length) ? 0 : errorNumberOf(m_file->error());
}

int FileVolumeSink::finish() {
    if (m_openError != 0)
        return errorNumberOf(m_openError);
    if (m_putInPlace ? m_file->commit() : ::fsync(m_file->handle()) == 0)
        return 0;
    return errorNumberOf(m_putInPlace ? m_file->error() : errno);
}

FileVolumeSource::FileVolumeSource(const QString& path) {
    // Only a regular file: the open of a FIFO would wait for a writer for ever.
    m_fd = MQLFile::OpenRegularFile(path);
    m_openError = m_fd < 0 ? errno : 0;
    // The size is taken once at opening and stays 0 when fstat fails; the reader then refuses the
    // volume as too short for a header.
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0)
        m_size = st.st_size;
}

FileVolumeSource::~FileVolumeSource() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileVolumeSource::read(char* data, qint64 length) {
    if (m_fd < 0)
        return errorNumberOf(m_openError ? m_openError : EBADF);
    return errorNumberOf(readAll(m_fd, data, length));
}

FilePayload::FilePayload(const QString& path, bool forWriting) {
    if (!forWriting) {
        m_fd = openFile(path, O_RDONLY, m_openError);
        return;
    }
    // The restored database is a working file beside the database: always made new, whatever
    // was left under its name removed first, a link never followed and a FIFO never waited on.
    m_fd = MQLFile::CreateNewFile(path, 0600, MQLFile::Leftover::DatabaseWorkFile);
    m_openError = m_fd < 0 ? errno : 0;
}

FilePayload::~FilePayload() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// -1 when the file isn't open or can't be examined. SetWriter::Write refuses a negative length
// with 1568, so the value can't pass for an empty database.
qint64 FilePayload::size() const {
    struct stat st {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
}

int FilePayload::read(char* data, qint64 length) {
    if (m_fd < 0)
        return errorNumberOf(m_openError ? m_openError : EBADF);
    return errorNumberOf(readAll(m_fd, data, length));
}

int FilePayload::rewind() {
    if (m_fd < 0)
        return errorNumberOf(m_openError ? m_openError : EBADF);
    return errorNumberOf(::lseek(m_fd, 0, SEEK_SET) == 0 ? 0 : errno);
}

int FilePayload::write(const char* data, qint64 length) {
    if (m_fd < 0)
        return errorNumberOf(m_openError ? m_openError : EBADF);
    if (const int error = writeAll(m_fd, data, length); error != 0)
        return errorNumberOf(error);
    // The file position is the end of the data because the bytes are written in order. A failed
    // lseek only skips the early write-back; the write itself has succeeded.
    const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
    if (end > 0)
        m_writeBack.wrote(m_fd, end);
    return 0;
}

int FilePayload::sync() {
    if (m_fd < 0)
        return errorNumberOf(m_openError ? m_openError : EBADF);
    return errorNumberOf(::fsync(m_fd) == 0 ? 0 : errno);
}

// Two counters run side by side: taken is what has been read from the payload, written is what is
// on a volume, and the difference is pending, which carries over from a full volume to the next.
int SetWriter::Write(PayloadSource& payload, qint64 length, const OpenVolume& openVolume,
                     const Progress& progress) {
    m_chunks = 0;
    m_volumes = 0;
    m_lastError = 0;
    if (length < 0 || length > kMaxPayload)
        return 1568;
    // A set of several volumes: the digest first, since every volume's header carries it; so
    // too a set written in order (DigestFirst). A set of one volume gets it while it is written.
    SetDigest digest;
    // Holds the place of the digest. Its length alone makes header() set the flag and leave 32
    // bytes, so the header digested here has the same length field as the one finally on the
    // volume.
    QByteArray sum(kDigestLength, '\0');
    digest.start(header(kSetHeader, 1, qint32(length), sum));
    const bool digestFirst = !m_oneVolume || m_digestFirst;
    if (digestFirst) {
        constexpr qint64 kReadLength = 1 << 20;
        QByteArray buffer;
        for (qint64 done = 0; done < length;) {
            const qint64 k = std::min<qint64>(kReadLength, length - done);
            buffer.resize(k);
            if (const int error = payload.read(buffer.data(), k); error != 0) {
                m_lastError = error;
                return 1566;
            }
            digest.add(buffer.constData(), k);
            done += k;
        }
        // The first pass has used up the payload; without this the copy below would begin at its
        // end.
        if (const int error = payload.rewind(); error != 0) {
            m_lastError = error;
            return 1566;
        }
        sum = digest.result();
    }
    std::optional<DigestWorker> worker;
    if (!digestFirst)
        worker.emplace(digest);
    qint64 taken = 0;
    qint64 written = 0;
    QByteArray pending; // what of the chunk in hand is not on a volume yet
    QByteArray chunk;
    for (int volume = 1;; ++volume) {
        if (volume > kMaxVolume)
            return 1568;
        std::unique_ptr<VolumeSink> sink = openVolume(volume);
        if (!sink)
            return kRefused;
        ++m_volumes;
        const QByteArray head = header(kSetHeader, volume, qint32(length), sum);
        // A header is never split: a volume too full to hold it ends the set with 1568 instead of
        // leading to another volume.
        if (const int error = sink->write(head.constData(), head.size()); error != 0) {
            m_lastError = error;
            return 1568;
        }
        bool volumeFull = false;
        while (!volumeFull) {
            if (pending.isEmpty()) {
                // Reached only with nothing pending, so the set is complete. A last chunk that
                // exactly fills its volume therefore doesn't open an empty one after it.
                if (taken >= length)
                    break;
                const qint64 k = std::min<qint64>(kChunkLength, length - taken);
                // When the worker still holds the previous chunk, Qt gives this array memory of
                // its own before it is changed, so the read below can't alter bytes waiting for
                // the digest.
                chunk.resize(k);
                if (const int error = payload.read(chunk.data(), k); error != 0) {
                    m_lastError = error;
                    return 1566;
                }
                taken += k;
                ++m_chunks;
                pending = chunk;
                if (worker)
                    worker->add(chunk);
            }
            // Example with 10,000 bytes free and a chunk of 32,000: 32,000 and 16,000 fail, 8,000
            // fits; then 8,000 and 4,000 fail, 2,000 fits; then 2,000, 1,000, 500 and so on down
            // to 1 fail. The volume is full, and the remaining 22,000 bytes are the first piece
            // tried on the next.
            qint64 piece = pending.size();
            while (!pending.isEmpty()) {
                const int error = sink->write(pending.constData(), piece);
                if (error == 0) {
                    pending.remove(0, piece);
                    written += piece;
                    if (progress)
                        progress(length == 0 ? 100 : int(written * 100 / length));
                    piece = std::min<qint64>(piece, pending.size());
                } else if (error == kDiskFull) {
                    piece /= 2;
                    if (piece == 0) {
                        if (m_oneVolume) {
                            m_lastError = kDiskFull;
                            return 1568;
                        }
                        volumeFull = true;
                        break;
                    }
                } else {
                    m_lastError = error;
                    return 1568;
                }
            }
        }
        // There is a worker only for a set of one volume, so this runs once. It must come before
        // finish(), while the volume can still be written, and puts the sum right after the
        // 18-byte header.
        if (worker) {
            sum = worker->result();
            if (const int error = sink->rewrite(kHeaderLength, sum.constData(), sum.size());
                error != 0) {
                m_lastError = error;
                return 1568;
            }
        }
        if (const int error = sink->finish(); error != 0) {
            m_lastError = error;
            return 1568;
        }
        if (!volumeFull)
            return 0;
    }
}

// Each volume is checked in full before any of its data goes to the sink: size, set header,
// digest, number, then length. The digest can only be compared at the end, so the sink has
// received everything by the time kDamaged is known.
int SetReader::Read(const OpenVolume& openVolume, PayloadSink& sink, const WrongVolume& wrongVolume,
                    const Progress& progress) {
    m_setHeader.clear();
    m_length = 0;
    m_lastError = 0;
    m_foundVolume = 0;
    m_volume = 0;
    m_bytesPastEnd = 0;
    m_restored = 0;
    m_hadDigest = false;
    QByteArray setDigest;
    SetDigest digest;
    std::optional<DigestWorker> worker;
    qint64 restored = 0;
    // A few buffers in turn: one is read into while the worker takes the digest of the others.
    constexpr int kBuffers = 4;
    QByteArray buffers[kBuffers];
    qint64 blocks = 0;
    for (int volume = 1;;) {
        m_volume = volume;
        std::unique_ptr<VolumeSource> source = openVolume(volume);
        if (!source)
            return kRefused;
        if (source->size() < kHeaderLength)
            return volume == 1 ? 1649 : 1565;
        QByteArray bytes(kHeaderLength, '\0');
        if (const int error = source->read(bytes.data(), kHeaderLength); error != 0) {
            m_lastError = error;
            return 1565;
        }
        Header head;
        parseHeader(bytes, head);
        // Only the name is compared, so the first volume may carry another version number; later
        // volumes must then match all 11 bytes of it.
        if (!head.set.startsWith("QUILLORA"))
            return 1649;
        if (head.hasDigest) {
            if (source->size() < head.Length())
                return volume == 1 ? 1649 : 1565;
            head.digest.resize(kDigestLength);
            if (const int error = source->read(head.digest.data(), kDigestLength); error != 0) {
                m_lastError = error;
                return 1565;
            }
        }
        // Kept before the number is checked. If volume 2 turns up when 1 is wanted, its values
        // land here, but volume stays 1 and the next one opened replaces them.
        if (volume == 1) {
            m_setHeader = head.set;
            m_hadDigest = head.hasDigest;
            setDigest = head.digest;
        } else if (head.set != m_setHeader) {
            // In sets without a digest both sides are empty and equal, so there only the length
            // check further down can tell two sets apart.
            return 1649;
        } else if (head.hasDigest != m_hadDigest || head.digest != setDigest) {
            return kOtherSet;
        }
        if (head.volume != volume) {
            m_foundVolume = head.volume;
            if (!wrongVolume)
                return 1658;
            if (!wrongVolume(head.volume, volume))
                return kRefused;
            continue; // the same volume again
        }
        if (volume == 1) {
            if (head.length < 0)
                return 1649;
            m_length = head.length;
            // Takes the header as read, flag included, just as the writer did. It must precede the
            // worker, which from then on feeds the same digest from its own thread.
            digest.start(bytes);
            if (m_hadDigest && !worker)
                worker.emplace(digest);
        } else if (head.length != m_length) {
            return kOtherSet;
        }
        qint64 position = head.Length();
        // The chunks only matter to the writer: on a volume the bytes lie one after the other,
        // so they are read in larger pieces.
        constexpr qint64 kReadLength = 1 << 20;
        while (restored < m_length) {
            // The smallest of a full read, what the set still lacks and what this volume still
            // holds. Zero or less means that the volume is used up and the next is due.
            const qint64 k =
                std::min<qint64>({kReadLength, m_length - restored, source->size() - position});
            if (k <= 0)
                break;
            // At blocks = 4 this waits for 1 finished block, which frees buffer 0; at 5 it waits
            // for 2, which frees buffer 1. The buffer about to be refilled is thus no longer held
            // by the worker, and its memory can be used again.
            if (worker && blocks >= kBuffers)
                worker->waitDone(blocks - kBuffers + 1);
            QByteArray& buffer = buffers[blocks++ % kBuffers];
            buffer.resize(k);
            if (const int error = source->read(buffer.data(), k); error != 0) {
                m_lastError = error;
                return 1565;
            }
            restored += k;
            m_restored = restored;
            position += k;
            if (worker)
                worker->add(buffer);
            // The worker may be digesting this same buffer now; that works because both sides only
            // read it.
            if (const int error = sink.write(buffer.constData(), k); error != 0) {
                m_lastError = error;
                return error == kDiskFull ? 1651 : 1567;
            }
            if (progress)
                progress(int(restored * 100 / std::max<qint64>(m_length, 1)));
        }
        // Also true at once for a set of length 0, which ends on volume 1 without a read.
        // Otherwise the volume ran out first and the set has to go on.
        if (restored >= m_length) {
            // A set with a digest ends where its length says: its volumes are written as new
            // files. Older writers wrote over an existing file without shortening it, so the
            // rest of a longer set may follow theirs.
            if (m_hadDigest && position < source->size()) {
                m_bytesPastEnd = source->size() - position;
                return kDamaged;
            }
            // Waits for the worker to finish the queued blocks. Without a digest there is no
            // worker, and a complete length is all that can be checked.
            return worker && worker->result() != setDigest ? kDamaged : 0;
        }
        // A single file on a hard disk that ends early is a damaged set, not a next volume.
        if (!wrongVolume)
            return 1565;
        if (++volume > kMaxVolume)
            return 1565;
    }
}

} // namespace BackupVolumes
