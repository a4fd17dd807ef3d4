#include "RestoreNote.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using Fingerprint = RestoreNote::Fingerprint;
using Note = RestoreNote::Content;
using NoteKind = RestoreNote::Kind;

namespace {

const QByteArray kNoteMark = QByteArrayLiteral("QUILLORA WORKING FILES ");
const QByteArray kNoteVersion = QByteArrayLiteral("3");

QByteArray digestHex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray noteBytes(const Note& note) {
    QByteArray bytes = kNoteMark + kNoteVersion + '\n';
    bytes += "DB " + note.database.toPercentEncoding() + '\n';
    if (!note.set.isEmpty())
        bytes += "SET " + note.set.toPercentEncoding() + '\n';
    if (!note.earlier.none())
        bytes += "EARLIER " + DiskNames::textOf(note.earlier) + '\n';
    for (const auto& [kind, name] : note.made)
        bytes += "FILE " + kind + ' ' + name.toPercentEncoding() + '\n';
    return bytes + "END " + digestHex(bytes) + '\n';
}

// A line added to a note's bytes, ending with the digest of all before it.
QByteArray laterLine(const QByteArray& before, const QByteArray& line) {
    return line + ' ' + digestHex(before) + '\n';
}

NoteKind parseNote(const QByteArray& bytes, Note& note) {
    if (!bytes.startsWith(kNoteMark))
        return NoteKind::NotANote;
    const qsizetype firstEnd = bytes.indexOf('\n');
    const QByteArray first = bytes.left(firstEnd);
    QList<QByteArray> lines;
    qsizetype bodyEnd = -1; // where the END line starts
    if (first == kNoteMark + '1' || first == kNoteMark + '2') {
        // An earlier version's note: its last line ends it, with no record of the files.
        lines = bytes.split('\n');
        if (lines.size() < 3 || lines.last() != "")
            return NoteKind::Untrusted;
        const QByteArray end = lines[lines.size() - 2];
        note.version = first.endsWith('1') ? 1 : 2;
        if (note.version == 1 && end != "END")
            return NoteKind::Untrusted;
        if (note.version == 2 &&
            end != "END " + digestHex(bytes.left(bytes.size() - end.size() - 1)))
            return NoteKind::Untrusted;
        lines = lines.mid(1, lines.size() - 3);
    } else if (first == kNoteMark + kNoteVersion) {
        note.version = 3;
        bodyEnd = bytes.indexOf("\nEND ");
        if (bodyEnd < 0)
            return NoteKind::Untrusted;
        ++bodyEnd;
        const qsizetype endEnd = bytes.indexOf('\n', bodyEnd);
        if (endEnd < 0 ||
            bytes.mid(bodyEnd, endEnd - bodyEnd) != "END " + digestHex(bytes.left(bodyEnd)))
            return NoteKind::Untrusted;
        lines = bytes.mid(firstEnd + 1, bodyEnd - firstEnd - 2).split('\n');
        // The lines added later, in their order; a last one a cut left short was never added.
        for (qsizetype at = endEnd + 1; at < bytes.size();) {
            const qsizetype lineEnd = bytes.indexOf('\n', at);
            const QByteArray line = bytes.mid(at, lineEnd < 0 ? -1 : lineEnd - at);
            const QList<QByteArray> fields = line.split(' ');
            const bool whole =
                lineEnd >= 0 && fields.size() >= 2 && fields.last() == digestHex(bytes.left(at));
            if (!whole)
                return lineEnd < 0 || lineEnd + 1 == bytes.size() ? NoteKind::Whole
                                                                  : NoteKind::Untrusted;
            if (fields.size() == 4 && fields[0] == "NEW" && note.restored.none() && !note.done) {
                if (!DiskNames::parseFingerprint(fields[1], fields[2], &note.restored))
                    return NoteKind::Untrusted;
            } else if (fields.size() == 2 && fields[0] == "DONE" && !note.done) {
                note.done = true;
            } else {
                return NoteKind::Untrusted;
            }
            at = lineEnd + 1;
        }
    } else {
        return NoteKind::Untrusted;
    }
    bool named = note.version < 3;
    for (const QByteArray& line : std::as_const(lines)) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && fields[0] == "DB" && !named && note.version == 3) {
            note.database = QByteArray::fromPercentEncoding(fields[1]);
            named = !note.database.isEmpty();
        } else if (fields.size() == 2 && fields[0] == "SET" && note.set.isEmpty()) {
            note.set = QByteArray::fromPercentEncoding(fields[1]);
        } else if (fields.size() == 3 && fields[0] == "EARLIER" && note.version == 3 &&
                   note.earlier.none()) {
            if (!DiskNames::parseFingerprint(fields[1], fields[2], &note.earlier))
                return NoteKind::Untrusted;
        } else if (fields.size() == 3 && fields[0] == "FILE") {
            note.made.append({fields[1], QByteArray::fromPercentEncoding(fields[2])});
        } else {
            return NoteKind::Untrusted;
        }
    }
    return named ? NoteKind::Whole : NoteKind::Untrusted;
}

// In the order they are written; removed from the last.
constexpr const char* kRecordKinds[] = {"EARLIER", "NEW", "DONE"};

QByteArray recordName(const QByteArray& note, const QByteArray& kind) {
    return note + '.' + kind;
}

// Reads the later lines of a note whose bytes are given, in their order; one that is missing or
// does not match what comes before it ends them. One the disk lists and cannot read ends them
// too, named in the note's content: nothing is known of what it records.
void readRecords(const QByteArray& noteName, QByteArray bytes, Note& note) {
    for (const char* kind : kRecordKinds) {
        // An earlier note of this version recorded the earlier database in its own lines.
        if (kind == QByteArrayLiteral("EARLIER") && !note.earlier.none())
            continue;
        const QByteArray name = recordName(noteName, kind);
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) {
                note.unreadable = name;
                note.unreadableError = errno;
            }
            return;
        }
        QByteArray line(512, '\0');
        ssize_t n = -1;
        do {
            n = ::read(fd, line.data(), size_t(line.size()));
        } while (n < 0 && errno == EINTR);
        const int readError = errno;
        ::close(fd);
        if (n < 0) {
            note.unreadable = name;
            note.unreadableError = readError;
            return;
        }
        line.resize(qsizetype(n));
        if (!line.endsWith('\n') || line.count('\n') != 1)
            return;
        const QList<QByteArray> fields = line.chopped(1).split(' ');
        if (fields.first() != kind || fields.last() != digestHex(bytes))
            return;
        if (fields.first() == "EARLIER" &&
            (fields.size() != 4 ||
             !DiskNames::parseFingerprint(fields[1], fields[2], &note.earlier)))
            return;
        if (fields.first() == "NEW" &&
            (fields.size() != 4 ||
             !DiskNames::parseFingerprint(fields[1], fields[2], &note.restored)))
            return;
        if (fields.first() == "DONE") {
            if (fields.size() != 2)
                return;
            note.done = true;
        }
        bytes += line;
    }
}

} // namespace

NoteKind RestoreNote::read(int fd, const QByteArray& noteName, Note& note) {
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Listed, and its bytes cannot be had: nothing is known of what it says.
            note.unreadable = noteName;
            note.unreadableError = errno;
            return NoteKind::Unreadable;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        if (bytes.size() > (1 << 16))
            return NoteKind::Untrusted;
    }
    const NoteKind kind = parse(bytes, note);
    if (kind == NoteKind::Whole && note.version >= 3)
        readRecords(noteName, bytes, note);
    return kind == NoteKind::Whole && !note.unreadable.isEmpty() ? NoteKind::Unreadable : kind;
}

RestoreNote::Kind RestoreNote::parse(const QByteArray& bytes, Content& content) {
    return parseNote(bytes, content);
}

QByteArray RestoreNote::bytesOf(const Content& content) {
    return noteBytes(content);
}

QList<QByteArray> RestoreNote::removalOrder(const QByteArray& name) {
    // The later lines from the last, then the note, then the line that records the database a
    // restore replaces: a cut leaves a note with the lines before the cut, never one without
    // that line that had it (a note without it is of a restore that never began), at worst
    // that line alone, which the next run removes.
    return {recordName(name, "DONE"), recordName(name, "NEW"), name, recordName(name, "EARLIER")};
}

void RestoreNote::removeAt(const QByteArray& name) {
    for (const QByteArray& file : removalOrder(name))
        ::unlink(file.constData());
}

void RestoreNote::removeLinesLeftAlone(const QByteArray& real) {
    for (const QByteArray& name : workingNamesOf(real, "OPS")) {
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 || errno != ENOENT)
            continue;
        // Only a line of ours: a whole "EARLIER <size> <SHA-256> <digest>" line.
        const QByteArray line = recordName(name, "EARLIER");
        const int fd = ::open(line.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        QByteArray bytes(512, '\0');
        const ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                              ? ::read(fd, bytes.data(), size_t(bytes.size()))
                              : -1;
        ::close(fd);
        bytes.resize(n > 0 ? qsizetype(n) : 0);
        static const QRegularExpression ours(
            QStringLiteral("^EARLIER \\d+(/\\d+)? [0-9a-f]{64} [0-9a-f]{64}\n$"));
        if (ours.match(QString::fromLatin1(bytes)).hasMatch())
            ::unlink(line.constData());
    }
}

RestoreNote& RestoreNote::operator=(RestoreNote&& other) noexcept {
    release();
    m_name = std::exchange(other.m_name, QByteArray());
    m_fd = std::exchange(other.m_fd, -1);
    m_bytes = std::exchange(other.m_bytes, QByteArray());
    m_real = std::exchange(other.m_real, QByteArray());
    return *this;
}

int RestoreNote::add(const QByteArray& kind, const QByteArray& line, bool* rcertain) {
    if (rcertain)
        *rcertain = true;
    if (m_name.isEmpty())
        return EBADF;
    const QByteArray bytes = laterLine(m_bytes, line);
    const QByteArray name = recordName(m_name, kind);
    // One an earlier note of this name left never matches this note's digest.
    ::unlink(name.constData());
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    shareLikeTheDatabase(fd, m_real);
    int error = 0;
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        error = errno ? errno : EIO;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && !DiskNames::syncFolderOf(name))
        error = errno ? errno : EIO;
    if (error == 0) {
        m_bytes += bytes;
        return 0;
    }
    // Not there only where the disk still answers for its folder: a stick pulled or cut off in
    // the middle says nothing of what reached it (its folder gone, a removal of the name that
    // the disk never wrote).
    const bool removed = ::unlink(name.constData()) == 0 || errno == ENOENT;
    const bool gone = removed && DiskNames::syncFolderOf(name);
    if (rcertain)
        *rcertain = gone;
    return error;
}

QList<QByteArray> RestoreNote::files() const {
    return m_name.isEmpty() ? QList<QByteArray>() : removalOrder(m_name);
}

void RestoreNote::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void RestoreNote::remove() {
    if (!m_name.isEmpty())
        removeAt(m_name);
    release();
}

RestoreNote RestoreNote::write(const QByteArray& real, const Content& content) {
    // A name whose later lines' names are free as well: one a cut left listed and unreadable
    // (ntfs-3g) can be neither removed nor made again.
    QByteArray name;
    for (const QByteArray& candidate : workingNamesOf(real, "OPS")) {
        bool free = true;
        for (const QByteArray& taken :
             QList<QByteArray>{candidate, recordName(candidate, "EARLIER"),
                               recordName(candidate, "NEW"), recordName(candidate, "DONE")}) {
            struct stat st {};
            free = free && ::lstat(taken.constData(), &st) != 0 && errno == ENOENT;
        }
        if (free) {
            name = candidate;
            break;
        }
    }
    if (name.isEmpty()) {
        errno = EEXIST;
        return RestoreNote();
    }
    // Whole or not there: written under a writer's temporary name beside the database (the
    // start's sweep takes it after a kill) and then given the note's name. A note cut short by
    // a kill would be no note the start could trust, and would stay for ever.
    QByteArray temporary;
    const int fd = DiskNames::createTemporaryBeside(real, 0600, &temporary);
    if (fd < 0)
        return RestoreNote();
    // Readable by everyone who may write the database: a colleague's start acts on it too.
    shareLikeTheDatabase(fd, real);
    const QByteArray bytes = noteBytes(content);
    // Held through the rename and the step: a sweep never takes it for a dead one, nor a later
    // step for the note of a step that ended.
    const bool placed = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                        ::fsync(fd) == 0 && DiskNames::renameWithoutReplacing(temporary, name) == 0;
    if (!placed) {
        const int error = errno;
        ::unlink(temporary.constData());
        ::close(fd);
        errno = error;
        return RestoreNote();
    }
    DiskNames::syncFolderOf(name);
    return RestoreNote(name, fd, bytes, real);
}

int RestoreNote::fingerprintOf(const QByteArray& path, Fingerprint& out, const Fingerprint& like) {
    out = Fingerprint();
    // Read by descriptor, never mapped: a stick pulled meanwhile fails a read, it does not end
    // the program.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    int error = 0;
    const bool read = like.sampled() ? DiskNames::sampleOf(fd, &out, &error)
                                     : DiskNames::fingerprintOf(fd, &out, &error);
    ::close(fd);
    if (!read) {
        out = Fingerprint();
        return error;
    }
    return 0;
}

QList<QByteArray> RestoreNote::workingNamesOf(const QByteArray& file, const char* suffix) {
    QList<QByteArray> names{file + '.' + suffix};
    for (int n = 2; n <= 9; ++n)
        names << file + '.' + QByteArray::number(n) + '.' + suffix;
    return names;
}

QList<QByteArray> RestoreNote::earlierWorkingNamesOf(const QByteArray& file, const char* suffix) {
    return QList<QByteArray>{sideOf(file, suffix)} + workingNamesOf(file, suffix);
}

QByteArray RestoreNote::sideOf(const QByteArray& real, const char* suffix) {
    return real.left(real.size() - 3) + suffix;
}

QByteArray RestoreNote::freeWorkingName(const QByteArray& file, const char* suffix) {
    for (const QByteArray& name : workingNamesOf(file, suffix)) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 && errno == ENOENT)
            return name;
    }
    return QByteArray();
}

QByteArray RestoreNote::listedNameOf(const QByteArray& real) {
    return DiskNames::nameOf(DiskNames::spelledAsListed(real));
}

void RestoreNote::shareLikeTheDatabase(int fd, const QByteArray& real) {
    struct stat st {};
    if (::stat(real.constData(), &st) != 0)
        return;
    if (::fchown(fd, uid_t(-1), st.st_gid) != 0) {
        // Not a member of its group: the file stays in the user's own.
    }
    ::fchmod(fd, st.st_mode & 0666);
}
