#include "UserFileWriter.h"

#include "AccessAcl.h"
#include "DiskNames.h"
#include "PlatformText.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace DiskNames;

namespace {

std::atomic<qint64> g_writeLimit{-1};

int copyBytes(int in, int out) {
    return DiskNames::readWhole(
        in, [out](const char* data, ssize_t size) { return DiskNames::writeAll(out, data, size); });
}

// Whether an existing file is another's that this user may not write (EACCES, EPERM), else
// 0. Its replacement would be a rename in the folder, which goes round the file's own mode: a
// colleague's private file would become the writer's. A file of his own he may make writable
// anyway: it is replaced keeping its mode, as the compaction replaces a read-only database.
int mayNotWrite(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0 && st.st_uid == ::geteuid())
        return 0;
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno == EACCES || errno == EPERM ? errno : 0;
}

} // namespace

namespace {

// Puts a kept file in place over a target that still holds the earlier file its record names
// (none: missing). A disk that cannot rename over the name (ntfs-3g, whose leftover of a cut
// rename holds the name) takes it once the earlier file, whole in the record's eyes and
// superseded by the kept file, has gone, or into the file under the name where the name stays:
// every state between is one the next run finishes.
// rmoved: set where the earlier file was moved aside, so that a failure after it may have lost the
// kept file (the earlier file then goes back from its second name).
int placeOverRecorded(const QByteArray& kept, const QByteArray& resolved, const QString& target,
                      int* rheld, int* rleft, const Fingerprint& earlier, bool missing = false,
                      bool* rmoved = nullptr) {
    // Nothing under the name, and no room for a whole copy (a cut rename on a stick leaves what
    // the names it erased held taken until a disk check): the kept file takes the free name
    // itself, as nothing else would put it there.
    struct stat st {};
    if (missing && !renamesInOneStep(resolved) && ::stat(kept.constData(), &st) == 0 &&
        !roomFor(resolved, qint64(st.st_size))) {
        if (rleft)
            *rleft = 0;
        const int error = renameWithoutReplacing(kept, resolved);
        if (error == 0)
            syncFolderOf(resolved);
        return error;
    }
    // Room neither for a second whole copy nor for what the new file is larger by in the
    // earlier file's own: the earlier file moves aside to its second name beside the record,
    // and the kept file takes the free name. A cut in either rename leaves one of the two
    // whole under a name the record knows: the earlier file's while the kept file is renamed,
    // the kept file's while the earlier one is. The new file's room is needed once.
    if (!missing && !earlier.none() && !renamesInOneStep(resolved) &&
        isKeptNameOf(kept, resolved) && ::stat(kept.constData(), &st) == 0 &&
        !roomFor(resolved, qint64(st.st_size)) && !roomIntoTarget(resolved, qint64(st.st_size)) &&
        !(hardLinksAllowed() && keepsHardLinks(resolved, resolved))) {
        if (rleft)
            *rleft = 0;
        const QByteArray aside = earlierAsideFor(kept, resolved);
        if (const int error = renameWithoutReplacing(resolved, aside); error != 0)
            return error;
        if (rmoved)
            *rmoved = true;
        syncFolderOf(resolved);
        if (const int error = renameWithoutReplacing(kept, resolved); error != 0)
            return error;
        syncFolderOf(resolved);
        if (rheld && *rheld >= 0) {
            ::close(*rheld);
            *rheld = -1;
        }
        unmarkWorkFile(resolved);
        // In place: the earlier file's second name goes before the record (a cut between
        // leaves a name the next run takes, as the target holds the new file).
        const int removal = ::unlink(aside.constData()) == 0 || errno == ENOENT ? 0 : errno;
        syncFolderOf(resolved);
        if (rleft)
            *rleft = removal;
        return 0;
    }
    return placeWhole(kept, resolved, target, rheld, rleft, &earlier);
}

} // namespace

void UserFileWriter::setWriteLimitForTesting(qint64 limit) {
    g_writeLimit = limit;
}

UserFileWriter::~UserFileWriter() {
    cancel();
}

bool UserFileWriter::failWith(Failure failure, int error) {
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_error = error != 0 ? error : EIO;
    }
    return false;
}

bool UserFileWriter::fail(int error) {
    return failWith(Failure::Write, error);
}

bool UserFileWriter::open(const QString& target, Access access) {
    return start(target, access, false);
}

bool UserFileWriter::openNamed(const QString& target, Access access) {
    return start(target, access, true);
}

bool UserFileWriter::resolveTarget(const QString& target, Access access, bool* rthere) {
    cancel();
    m_target = target;
    m_access = access;
    m_failure = Failure::None;
    m_error = 0;
    m_position = 0;
    m_completed = false;
    m_earlier.clear();
    m_pending.clear();
    m_temporary.clear();
    m_keptAs.clear();
    m_left = Left::Earlier;
    m_viaKept = false;
    m_refusedForRoom = false;
    m_roomNeeded = -1;
    m_roomFree = -1;
    m_hashing = false;
    m_hash.reset();
    m_finishedAtOpen = Finished();
    m_earlierCopied = false;
    m_adopted = false;
    int error = 0;
    // As its folder lists it (a stick blind to case finds "FIRMA.MDB" for "Firma.mdb"), so
    // that its working files and records are named as every other spelling names them.
    m_resolved = spelledAsListed(resolve(target, &error));
    if (target.isEmpty())
        return failWith(Failure::NoFolder, ENOENT);
    if (error == ENOENT)
        return failWith(Failure::DanglingLink, ENOENT);
    if (error != 0)
        return failWith(Failure::NotRegular, error);
    // A replace a cut left unfinished is finished first, so that a newer file kept whole never
    // comes in place after this one. One that cannot be finished now stays for a later run.
    if (!m_placing)
        m_finishedAtOpen = finish(target);
    struct stat st {};
    const bool there = ::stat(m_resolved.constData(), &st) == 0;
    if (there && !S_ISREG(st.st_mode))
        return failWith(Failure::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (const int refused = there ? mayNotWrite(m_resolved) : 0)
        return failWith(Failure::Replace, refused);
    if (!there && errno != ENOENT)
        return failWith(errno == ENOTDIR ? Failure::NoFolder : Failure::Create, errno);
    const QByteArray folder = folderOf(m_resolved);
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        return failWith(Failure::NoFolder, ENOENT);
    sweep(m_resolved);
    *rthere = there;
    return true;
}

bool UserFileWriter::adopt(const QString& target, const QByteArray& finished, Access access) {
    bool there = false;
    if (!resolveTarget(target, access, &there))
        return false;
    const int fd = ::open(finished.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        return failWith(Failure::Create, error);
    }
    // The part that finished it may hold it still: never waited for.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_adopted = true;
    m_temporary = finished;
    m_fd = fd;
    m_position = qint64(st.st_size);
    m_state = State::Writing;
    return true;
}

bool UserFileWriter::start(const QString& target, Access access, bool named) {
    bool there = false;
    if (!resolveTarget(target, access, &there))
        return false;
    const QByteArray folder = folderOf(m_resolved);

    // Private while it is written when it replaces a file or is private by design; a new file
    // is made as the system makes new files there (umask, default ACL).
    const mode_t mode = there || access != Access::Ordinary ? 0600 : 0666;
    int fd = -1;
    if (hardLinksAllowed()) {
        fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return failWith(Failure::Create, errno);
        // A library that writes the file by its name needs the name now. The file gets it only
        // once held and marked, so a kill never leaves an unmarked file under a writer's name
        // that no sweep may take.
        if (fd >= 0 && named) {
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            m_fd = fd;
            if (nameTemporary()) {
                m_state = State::Writing;
                return true;
            }
            // No name for an unnamed file here (no /proc): made under its name below.
            m_failure = Failure::None;
            m_error = 0;
            m_fd = -1;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        fd = createTemporaryBeside(m_resolved, mode, &m_temporary);
        if (fd < 0)
            return failWith(Failure::Create, errno);
    } else {
        // Held until the file is in place or gone.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    m_fd = fd;
    m_state = State::Writing;
    // A replace through a kept file records the new file's fingerprint: taken from the bytes as
    // they are written, not by reading the file again.
    m_hashing = !named && !m_placing && there && !renamesInOneStep(m_resolved);
    return true;
}

void UserFileWriter::keepFingerprint() {
    if (m_state == State::Writing && m_position == 0 && !m_adopted && m_temporary.isEmpty())
        m_hashing = true;
}

bool UserFileWriter::fingerprint(Fingerprint* rprint, int* rerror) const {
    if (rerror)
        *rerror = 0;
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        if (rerror)
            *rerror = m_fd < 0 ? EBADF : errno;
        return false;
    }
    // Bytes that did not all come through write() in order (a header filled in afterwards, a
    // library that wrote the file itself) are read once.
    if (m_hashing && qint64(st.st_size) == m_position) {
        *rprint = Fingerprint{m_position, m_hash.result()};
        return true;
    }
    return fingerprintOf(m_fd, rprint, rerror);
}

bool UserFileWriter::write(const char* data, qint64 length) {
    if (m_state != State::Writing || m_failure != Failure::None)
        return failWith(Failure::Write, EBADF);
    const qint64 limit = g_writeLimit.load();
    if (limit >= 0 && m_position + length > limit)
        return failWith(Failure::Write, ENOSPC);
    const char* const given = data;
    const qint64 all = length;
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_hashing = false;
            return failWith(Failure::Write, n < 0 ? errno : ENOSPC);
        }
        data += n;
        length -= n;
        m_position += n;
    }
    if (m_hashing)
        m_hash.add(given, all);
    return true;
}

bool UserFileWriter::writeAt(qint64 offset, const char* data, qint64 length) {
    if (m_state != State::Writing || m_failure != Failure::None)
        return failWith(Failure::Write, EBADF);
    if (length > 0)
        m_hashing = false;
    while (length > 0) {
        const ssize_t n = ::pwrite(m_fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failWith(Failure::Write, n < 0 ? errno : ENOSPC);
        data += n;
        offset += n;
        length -= n;
    }
    return true;
}

bool UserFileWriter::truncate(qint64 length) {
    if (m_state != State::Writing || m_failure != Failure::None)
        return failWith(Failure::Write, EBADF);
    if (length != m_position)
        m_hashing = false;
    if (::ftruncate(m_fd, off_t(length)) != 0 || ::lseek(m_fd, off_t(length), SEEK_SET) < 0)
        return failWith(Failure::Write, errno);
    m_position = length;
    return true;
}

bool UserFileWriter::rewindTo(qint64 length) {
    if (m_state != State::Writing || (m_failure != Failure::None && m_failure != Failure::Write))
        return false;
    if (length != m_position)
        m_hashing = false;
    if (::ftruncate(m_fd, off_t(length)) != 0 || ::lseek(m_fd, off_t(length), SEEK_SET) < 0)
        return false;
    m_position = length;
    m_failure = Failure::None;
    m_error = 0;
    return true;
}

bool UserFileWriter::giveAttributes() {
    // A whole copy put in place takes what the file it copies was given.
    const QByteArray& model = m_model.isEmpty() ? m_resolved : m_model;
    struct stat earlier {};
    if (::stat(model.constData(), &earlier) != 0 || !S_ISREG(earlier.st_mode))
        return true; // a new file keeps what it was made with
    struct stat own {};
    if (::fstat(m_fd, &own) != 0)
        return failWith(Failure::Attributes, errno);
    bool groupKept = own.st_gid == earlier.st_gid;
    if (own.st_uid != earlier.st_uid || !groupKept) {
        if (::fchown(m_fd, earlier.st_uid, earlier.st_gid) == 0)
            groupKept = true;
        else if (!groupKept && ::fchown(m_fd, uid_t(-1), earlier.st_gid) == 0)
            groupKept = true;
    }
    // A disk that keeps no modes (a stick's FAT served by fusefat) refuses to change one:
    // every file there shows the mode the disk gives it, and there is nothing to keep.
    const auto modesNotKept = [&own](int error) {
        return error == ENOSYS || error == EOPNOTSUPP ||
               (error == EPERM && own.st_uid == ::geteuid());
    };
    QByteArray acl;
    if (m_access == Access::OwnerOnly) {
        // Whatever it replaces, it is its owner's alone.
        AccessAcl::drop(m_fd);
        if (::fchmod(m_fd, 0600) != 0 && !modesNotKept(errno))
            return failWith(Failure::Attributes, errno);
        return true;
    }
    if (!AccessAcl::read(model, &acl))
        return failWith(Failure::Attributes, errno);
    const mode_t wanted = earlier.st_mode & 0777;
    // An ACL the folder's default gave the temporary is not the earlier file's.
    if (acl.isEmpty())
        AccessAcl::drop(m_fd);
    const int chmodResult = ::fchmod(m_fd, wanted);
    const int chmodError = errno;
    if (chmodResult != 0 && modesNotKept(chmodError) && acl.isEmpty())
        return true;
    // The ACL sets the group class to its mask and brings the named entries back; a group that
    // could not be kept loses its own entry's rights beyond everyone's there, while the mask and
    // the named entries (the colleagues the file was shared with) stay, and an owner or group
    // that could not be kept is named with the rights it had.
    if (!acl.isEmpty() && !AccessAcl::give(m_fd, acl, earlier))
        return failWith(Failure::Attributes, errno);
    if (::fstat(m_fd, &own) != 0)
        return failWith(Failure::Attributes, errno);
    // A group that could not be kept gets no rights beyond everyone's: another group would
    // gain them. What everyone may do (a file readable by all) stays. Under an ACL the group
    // class is its mask, and the owning group's own entry was bounded above.
    const auto beyondEveryone = [](mode_t mode) { return mode & 0070 & ~((mode & 0007) << 3); };
    const bool groupOpened = !groupKept && acl.isEmpty() && beyondEveryone(own.st_mode) != 0;
    if (groupOpened && ::fchmod(m_fd, own.st_mode & 07777 & ~beyondEveryone(own.st_mode)) == 0)
        ::fstat(m_fd, &own);
    // Never more open than the earlier file, whatever the file system took of the above. Under
    // an ACL the group class is the mask, which opens for the earlier owner named there.
    const mode_t judged = acl.isEmpty() || own.st_uid == earlier.st_uid ? 0777 : 0707;
    if ((own.st_mode & judged & ~wanted) != 0 ||
        (!groupKept && acl.isEmpty() && beyondEveryone(own.st_mode) != 0))
        return failWith(Failure::Attributes, chmodResult != 0 ? chmodError : EPERM);
    return true;
}

bool UserFileWriter::holdNamedTemporary() {
    if (m_temporary.isEmpty())
        return true;
    struct stat own {};
    struct stat named {};
    if (::fstat(m_fd, &own) != 0)
        return failWith(Failure::Write, errno);
    // Gone: the rename tells.
    if (::lstat(m_temporary.constData(), &named) != 0 ||
        (named.st_dev == own.st_dev && named.st_ino == own.st_ino))
        return true;
    // A file handed over finished is the one put in place: another under its name is not.
    if (m_adopted)
        return failWith(Failure::Replace, EEXIST);
    // A library that writes the temporary by its name put a finished file of its own under
    // it (a compaction of the copy renames its copy over it). That file is what goes in
    // place, so it is the one that is held, synced and given the earlier file's attributes;
    // only a regular file of the same owner with no other name is taken.
    const int fd =
        ::open(m_temporary.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != own.st_uid ||
        st.st_nlink != 1) {
        const int error = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        return failWith(Failure::Replace, error);
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Marked as the writer's own, as the file it replaced was: a kill from here on leaves
    // something the next writer's sweep knows.
    markWorkFile(fd, m_temporary);
    ::close(m_fd);
    m_fd = fd;
    m_hashing = false;
    m_position = qint64(st.st_size);
    return true;
}

bool UserFileWriter::complete() {
    if (m_state != State::Writing || m_failure != Failure::None)
        return false;
    if (m_completed)
        return true;
    if (!holdNamedTemporary())
        return false;
    if (::fsync(m_fd) != 0)
        return failWith(Failure::Sync, errno);
    if (!giveAttributes())
        return false;
    m_completed = true;
    return true;
}

bool UserFileWriter::nameTemporary() {
    if (!m_temporary.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryNameBeside(m_resolved);
        // Marked with the name before it has one: a sweep sees it only as a marked file.
        markWorkFile(m_fd, name);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
                0 ||
            ::linkat(m_fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0) {
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return failWith(Failure::Create, errno);
    }
    return failWith(Failure::Create, EEXIST);
}

bool UserFileWriter::closeChecked() {
    // A copy of the descriptor keeps the lock; closing the writer's own tells a write that
    // only the close reports (a network file system).
    const int keep = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (keep < 0)
        return true; // synced already: only the close's report is missed
    const int result = ::close(m_fd);
    const int error = errno;
    m_fd = keep;
    if (result != 0 && error != EINTR)
        return failWith(Failure::Write, error);
    return true;
}

bool UserFileWriter::putInPlace(bool keepEarlier) {
    if (!complete() || !nameTemporary() || !closeChecked())
        return false;
    // What stands under the name now (a colleague may have written it meanwhile).
    if (const int refused = isPlainFile(m_resolved) ? mayNotWrite(m_resolved) : 0)
        return failWith(Failure::Replace, refused);
    // A rename over the earlier file that is not one step could lose both: the new file is
    // kept whole under a name of its own first, and a copy of it goes in place.
    if (!m_placing && isPlainFile(m_resolved) && !renamesInOneStep(m_resolved)) {
        if (keepEarlier && !keepEarlierAsCopy())
            return false;
        if (!replaceThroughKeptFile()) {
            if (m_earlierCopied && !m_earlier.isEmpty())
                ::unlink(m_earlier.constData());
            m_earlier.clear();
            m_earlierCopied = false;
            return false;
        }
        m_state = keepEarlier ? State::Committed : State::Done;
        return true;
    }
    bool movedAside = false;
    if (keepEarlier && isPlainFile(m_resolved)) {
        // A second name keeps the earlier file while the new one takes its place in one step;
        // where the file system has no links, it is moved aside first.
        for (int attempt = 0; attempt < 100 && m_earlier.isEmpty(); ++attempt) {
            const QByteArray name = besideName(m_resolved, ".old." + randomPart());
            if (hardLinksAllowed() && ::link(m_resolved.constData(), name.constData()) == 0) {
                m_earlier = name;
            } else if (errno != EEXIST) {
                struct stat st {};
                if (::lstat(name.constData(), &st) == 0)
                    continue;
                if (::rename(m_resolved.constData(), name.constData()) != 0)
                    return failWith(Failure::Replace, errno);
                m_earlier = name;
                movedAside = true;
            }
        }
        if (m_earlier.isEmpty())
            return failWith(Failure::Replace, EEXIST);
    }
    // A writer's temporary that is replaced (a compaction of the conversion's working copy)
    // stays provably the writer's: the new file carries its mark until its writer takes it.
    const QByteArray carried = markUnderOwnName(m_resolved);
    if (!carried.isEmpty())
        markWorkFile(m_fd, carried);
    if (::rename(m_temporary.constData(), m_resolved.constData()) != 0) {
        const int error = errno;
        if (movedAside)
            ::rename(m_earlier.constData(), m_resolved.constData());
        else if (!m_earlier.isEmpty())
            ::unlink(m_earlier.constData());
        m_earlier.clear();
        return failWith(Failure::Replace, error);
    }
    m_temporary.clear();
    // In place it is the user's file: a kill before this leaves a mark of another name.
    if (carried.isEmpty())
        unmarkWorkFile(m_fd);
    struct stat st {};
    if (::fstat(m_fd, &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    syncFolderOf(m_resolved);
    closeHandle();
    m_state = keepEarlier ? State::Committed : State::Done;
    return true;
}

bool UserFileWriter::commit() {
    return putInPlace(false);
}

bool UserFileWriter::commitOverKeptEarlier() {
    m_placing = true;
    const bool placed = putInPlace(false);
    m_placing = false;
    if (placed || m_failure != Failure::Replace || m_error == EACCES || m_error == EPERM ||
        m_error == ENOSPC || m_temporary.isEmpty() || !isPlainFile(m_temporary))
        return placed;
    m_failure = Failure::None;
    m_error = 0;
    return putInPlace(false);
}

bool UserFileWriter::commitKeepingEarlier() {
    return putInPlace(true);
}

bool UserFileWriter::keepEarlierAsCopy() {
    // Moved aside by a rename, the earlier file could be lost in it: a whole copy is kept.
    const int in = ::open(m_resolved.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return failWith(Failure::Replace, errno);
    int out = -1;
    QByteArray name;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        name = besideName(m_resolved, ".old." + randomPart());
        out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            break;
    }
    int error = out < 0 ? errno : copyBytes(in, out);
    ::close(in);
    if (out >= 0) {
        if (error == 0 && ::fsync(out) != 0)
            error = errno;
        if (::close(out) != 0 && error == 0)
            error = errno;
        if (error != 0)
            ::unlink(name.constData());
    }
    if (error != 0)
        return failWith(Failure::Replace, error);
    m_earlier = name;
    m_earlierCopied = true;
    return true;
}

bool UserFileWriter::refuseForRoom(qint64 needed) {
    // Told against the disk as it was before the step: the new file's own room counts as free,
    // as it is once the refused file is gone.
    struct stat own {};
    const qint64 taken = ::fstat(m_fd, &own) == 0
                             ? qMax<qint64>(qint64(own.st_blocks) * 512, qint64(own.st_size))
                             : 0;
    const qint64 free = freeBytes(m_resolved);
    m_roomNeeded = needed;
    m_roomFree = free < 0 ? -1 : free + taken;
    m_refusedForRoom = true;
    return failWith(Failure::Replace, ENOSPC);
}

bool UserFileWriter::replaceThroughKeptFile() {
    m_viaKept = true;
    // The new file's room is taken once, and it is taken already. Where the disk keeps hard
    // links (ntfs-3g) the kept file is renamed over the earlier one, which keeps a second name
    // meanwhile. Elsewhere a second whole copy goes in place where the disk has the room for
    // it, else the kept file's bytes go into the earlier file's own file where the disk has
    // what the new file is larger by, else the earlier file moves aside to a second name and the
    // kept file takes the name (placeOverRecorded()). Where the disk lacks even the room of
    // the record, the replace is refused before anything is touched.
    struct stat own {};
    if (::fstat(m_fd, &own) != 0)
        return failWith(Failure::Replace, errno);
    const qint64 size = qint64(own.st_size);
    if (!roomFor(m_resolved, 0)) {
        struct statvfs disk {};
        const qint64 slack =
            ::statvfs(folderOf(m_resolved).constData(), &disk) == 0 ? 4 * qint64(disk.f_frsize) : 0;
        return refuseForRoom(size + slack);
    }
    // What the step replaces and what it puts there, on the disk before the disk is touched:
    // the next run acts on it only while the disk still shows it. The new file's fingerprint
    // comes from its bytes as they were written; the earlier file, which the step never reads,
    // is told by its sample.
    ReplaceRecord record;
    record.target = m_resolved;
    int error = 0;
    if (!fingerprint(&record.next, &error) || !sampleOf(m_resolved, &record.earlier, &error))
        return failWith(Failure::Replace, error);
    const bool isPrivate =
        m_access == Access::OwnerOnly || (m_access == Access::Private && record.earlier.none());
    // The complete temporary takes a kept name: a cut here never touches the earlier file.
    QByteArray kept;
    QByteArray recordName;
    int recordFd = -1;
    const auto dropRecord = [&] {
        if (recordFd >= 0)
            ::close(recordFd);
        recordFd = -1;
        ::unlink(recordName.constData());
    };
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        kept = keptNameBeside(m_resolved);
        recordName = recordNameFor(kept, m_resolved);
        record.kept = nameOf(kept);
        recordFd = writeReplaceRecord(recordName, record, m_resolved, isPrivate);
        if (recordFd < 0) {
            error = errno;
            continue;
        }
        error = renameWithoutReplacing(m_temporary, kept);
        if (error == EEXIST)
            dropRecord();
    }
    if (recordFd < 0)
        return failWith(Failure::Replace, error);
    if (error != 0) {
        struct stat st {};
        const bool keptThere = ::lstat(kept.constData(), &st) == 0;
        const int keptError = keptThere ? 0 : errno;
        const bool temporaryThere = ::lstat(m_temporary.constData(), &st) == 0;
        if (!keptThere && keptError == ENOENT && temporaryThere) {
            // Refused; the disk tells nothing changed.
            dropRecord();
            return failWith(Failure::Replace, error);
        }
        if (!(keptThere && !temporaryThere)) {
            // The disk stopped answering: the new file is whole under the kept name, or lost.
            ::close(recordFd);
            m_temporary.clear();
            m_keptAs = kept;
            m_left = Left::KeptOrEarlier;
            return failWith(Failure::Replace, error);
        }
        // Renamed, its answer lost.
    }
    m_temporary.clear();
    m_keptAs = kept;
    syncFolderOf(m_resolved);
    // Where the disk keeps hard links (ntfs-3g), the earlier file keeps a second name beside
    // the record and the kept file is renamed over it, no second copy written: that rename
    // changes the earlier file's entry on the disk before the kept file's, so a cut in it leaves
    // the kept file whole or the earlier one under its second name, and the next run puts the
    // whole one in place (finish()).
    if (hardLinksAllowed() && !record.earlier.none()) {
        const QByteArray aside = earlierAsideFor(kept, m_resolved);
        if (::link(m_resolved.constData(), aside.constData()) == 0) {
            syncFolderOf(m_resolved);
            if (::rename(kept.constData(), m_resolved.constData()) == 0) {
                unmarkWorkFile(m_fd);
                syncFolderOf(m_resolved);
                // In place: the earlier file's second name goes, then the record. Where the
                // disk did not take both away for good (gone meanwhile: it no longer answers
                // once the folder is synced), the kept name stays for the caller's record, so
                // that the next run removes what is left.
                const auto removed = [this](const QByteArray& name) {
                    const bool unlinked = ::unlink(name.constData()) == 0 || errno == ENOENT;
                    syncFolderOf(m_resolved);
                    struct stat st {};
                    return unlinked && ::lstat(name.constData(), &st) != 0 && errno == ENOENT;
                };
                const bool asideGone = removed(aside);
                ::close(recordFd);
                if (asideGone && removed(recordName))
                    m_keptAs.clear();
                struct stat st {};
                if (::fstat(m_fd, &st) == 0) {
                    m_device = st.st_dev;
                    m_inode = st.st_ino;
                }
                closeHandle();
                return true;
            }
            const int renameError = errno;
            struct stat st {};
            if (::lstat(kept.constData(), &st) != 0 || ::lstat(aside.constData(), &st) != 0) {
                // The disk stopped answering: the next run puts the whole one in place.
                ::close(recordFd);
                m_left = Left::Kept;
                return failWith(Failure::Replace, renameError);
            }
            // Refused, nothing changed: the kept file goes in place as a copy.
            ::unlink(aside.constData());
            syncFolderOf(m_resolved);
        } else if (errno != EEXIST) {
            // A disk that fails the link may still have listed the name (ntfs-3g over a file
            // whose count of names a cut rename left wrong).
            ::unlink(aside.constData());
        }
    }
    // Held until the copy is in place: a finish run elsewhere leaves it to this writer.
    int keptLeft = 0;
    bool moved = false;
    if (const int placed = placeOverRecorded(kept, m_resolved, m_target, &m_fd, &keptLeft,
                                             record.earlier, false, &moved);
        placed != 0) {
        ::close(recordFd);
        m_left = moved ? Left::KeptOrEarlier : Left::Kept;
        return failWith(Failure::Replace, placed);
    }
    // In place; a kept file that could not be removed stays named for the caller's record, so
    // that a later run takes it (finish() removes it: the target holds its bytes), and so does
    // the replace record. Once the kept file is gone the record goes: a cut between leaves a
    // record of a kept file that is no longer there, which the next run removes.
    if (keptLeft == 0) {
        dropRecord();
        m_keptAs.clear();
    } else {
        ::close(recordFd);
    }
    struct stat st {};
    if (::lstat(m_resolved.constData(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    closeHandle();
    return true;
}

void UserFileWriter::confirm() {
    if (m_state != State::Committed)
        return;
    if (!m_earlier.isEmpty())
        ::unlink(m_earlier.constData());
    m_earlier.clear();
    m_state = State::Done;
}

void UserFileWriter::undo() {
    if (m_state != State::Committed)
        return;
    if (m_earlierCopied && !m_earlier.isEmpty()) {
        // The copy goes back the way any whole file is put in place there.
        placeWhole(m_earlier, m_resolved, m_target);
        m_earlierCopied = false;
    } else if (!m_earlier.isEmpty()) {
        ::rename(m_earlier.constData(), m_resolved.constData());
    } else {
        // Only the file this writer put there goes.
        struct stat st {};
        if (::lstat(m_resolved.constData(), &st) == 0 && st.st_dev == m_device &&
            st.st_ino == m_inode)
            ::unlink(m_resolved.constData());
    }
    syncFolderOf(m_resolved);
    m_earlier.clear();
    m_state = State::Closed;
}

QByteArray UserFileWriter::pendingName(const QString& target) {
    return besideName(resolve(target), ".pending");
}

bool UserFileWriter::commitPending() {
    if (!complete())
        return false;
    // Where a rename over a file is not one step the pending file goes in place as a whole
    // copy (publish()), which takes its room a second time: refused now where the disk lacks it.
    if (struct stat own{}; !renamesInOneStep(m_resolved) && ::fstat(m_fd, &own) == 0 &&
                           !roomFor(m_resolved, qint64(own.st_size))) {
        struct statvfs disk {};
        const qint64 slack =
            ::statvfs(folderOf(m_resolved).constData(), &disk) == 0 ? 4 * qint64(disk.f_frsize) : 0;
        return refuseForRoom(2 * qint64(own.st_size) + slack);
    }
    if (!nameTemporary() || !closeChecked())
        return false;
    const QByteArray pending = besideName(m_resolved, ".pending");
    // The recovery takes a pending file only by this mark.
    markWorkFile(m_fd, pending);
    // A file of that name that is not a dead writer's own stays as it is.
    int error = renameWithoutReplacing(m_temporary, pending);
    if (error == EEXIST && probeWorkFile(pending) == WorkFile::Dead)
        error = ::rename(m_temporary.constData(), pending.constData()) == 0 ? 0 : errno;
    if (error == EEXIST) {
        m_inTheWay = pending;
        return failWith(Failure::InTheWay, error);
    }
    if (error != 0)
        return failWith(Failure::Replace, error);
    m_temporary.clear();
    m_pending = pending;
    syncFolderOf(m_resolved);
    m_state = State::Pending;
    return true;
}

bool UserFileWriter::publish() {
    if (m_state != State::Pending)
        return false;
    // Let go first: a file still open when it is removed stays on a FUSE disk under a hidden
    // name until it is closed, for ever when the disk is pulled between. From here on a
    // recovery elsewhere would put it in place as well, as the order is recorded as written.
    closeHandle();
    if (const int error = placeWhole(m_pending, m_resolved, m_target); error != 0) {
        // A recovery run elsewhere may have put it in place already.
        if (!(error == ENOENT && isPlainFile(m_resolved)))
            return failWith(Failure::Replace, error);
    }
    m_pending.clear();
    closeHandle();
    m_state = State::Done;
    return true;
}

void UserFileWriter::keepPending() {
    if (m_state != State::Pending)
        return;
    m_pending.clear();
    closeHandle();
    m_state = State::Closed;
}

int UserFileWriter::publishPending(const QString& target, const Fingerprint* earlier) {
    const QByteArray resolved = resolve(target);
    return placeWhole(besideName(resolved, ".pending"), resolved, target, nullptr, nullptr,
                      earlier);
}

bool UserFileWriter::removeTemporary() {
    // Removed while the lock still holds it: a sweep never takes another writer's file. A
    // file handed over under a name of its own goes only while that name still leads to it.
    struct stat own {};
    struct stat named {};
    bool removed = true;
    if (!m_temporary.isEmpty() &&
        (!m_adopted ||
         (m_fd >= 0 && ::fstat(m_fd, &own) == 0 && ::lstat(m_temporary.constData(), &named) == 0 &&
          own.st_dev == named.st_dev && own.st_ino == named.st_ino)))
        removed = ::unlink(m_temporary.constData()) == 0;
    m_temporary.clear();
    return removed;
}

void UserFileWriter::closeHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool UserFileWriter::cancel() {
    bool removed = true;
    switch (m_state) {
    case State::Writing:
        removed = removeTemporary();
        break;
    case State::Pending:
        if (!m_pending.isEmpty())
            removed = ::unlink(m_pending.constData()) == 0;
        m_pending.clear();
        break;
    case State::Committed:
        undo();
        break;
    case State::Closed:
    case State::Done:
        break;
    }
    closeHandle();
    m_state = State::Closed;
    return removed;
}

UserFileWriter::Leftovers UserFileWriter::leftovers(const QString& target, bool* rinUse) {
    return leftoversOf(resolve(target), rinUse);
}

UserFileWriter::Leftovers UserFileWriter::leftoversOf(const QByteArray& resolved, bool* rinUse) {
    if (rinUse)
        *rinUse = false;
    Leftovers found;
    const QByteArray folder = folderOf(resolved);
    const WorkingNames names(resolved);
    const QByteArray pendingName = nameOf(besideName(resolved, ".pending"));
    const QByteArray prefix = folder == "/" ? folder : folder + '/';
    // Only what a writer of ours made and no writer holds; a pending file where the file
    // system keeps no marks too, as the caller's own record names it.
    struct stat targetStat {};
    const bool targetThere = ::stat(resolved.constData(), &targetStat) == 0;
    const auto take = [&](const QByteArray& path, bool pending) {
        // A second name of the target's own file is no leftover: where a cut link left it on
        // a disk that counts the file's names once (ntfs-3g), removing it removes the target.
        if (struct stat st{}; targetThere && ::lstat(path.constData(), &st) == 0 &&
                              st.st_dev == targetStat.st_dev && st.st_ino == targetStat.st_ino &&
                              st.st_nlink < 2) {
            found.secondNames.append(path);
            return;
        }
        switch (probeWorkFile(path, nullptr, pending)) {
        case WorkFile::Unreadable:
            found.unreadable.append(path);
            break;
        case WorkFile::Held:
            if (rinUse)
                *rinUse = true;
            break;
        case WorkFile::NotOurs:
            break;
        case WorkFile::Dead:
            if (!isPlainFile(path))
                break;
            if (pending)
                found.pending = path;
            else
                found.temporaries.append(path);
            break;
        }
    };
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        found.error = errno;
        // A folder the user may write but not list (a drop folder): the pending file is still
        // found by its name.
        if (found.error == EACCES)
            take(prefix + pendingName, true);
        return found;
    }
    QList<QByteArray> companions;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // A listing cut short (a stick pulled) is no proof that nothing is left.
            found.error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        const bool pending = name == pendingName;
        const QByteArray companion = pending ? QByteArray() : names.companionOf(name);
        if (!companion.isEmpty()) {
            companions.append(prefix + name);
            continue;
        }
        if (pending || names.isTemporary(name))
            take(prefix + name, pending);
    }
    ::closedir(dir);
    // A dead temporary's companions go with it, put before it; any other's stay.
    QList<QByteArray> ordered;
    for (const QByteArray& path : companions) {
        const QByteArray temporary = prefix + names.companionOf(nameOf(path));
        if (found.temporaries.contains(temporary) && isPlainFile(path))
            ordered.append(path);
    }
    found.temporaries = ordered + found.temporaries;
    return found;
}

void UserFileWriter::sweep(const QByteArray& resolved) {
    const WorkingNames names(resolved);
    const Leftovers left = leftoversOf(resolved);
    for (const QByteArray& path : left.temporaries) {
        if (names.companionOf(nameOf(path)).isEmpty()) {
            QList<QByteArray> companions;
            for (const QByteArray& suffix : WorkingNames::companionSuffixes())
                if (left.temporaries.contains(path + suffix))
                    companions.append(path + suffix);
            removeDeadWorkFile(path, companions);
        }
    }
}

void UserFileWriter::removeLeftovers(const QString& target) {
    sweep(resolve(target));
}

int UserFileWriter::finishInterrupted(const QString& target, bool* rfinished) {
    const Finished finished = finish(target);
    if (rfinished)
        *rfinished = !finished.placed.isEmpty();
    return finished.error;
}

namespace {

struct Found {
    QByteArray path;
    struct timespec changed;
};

void oldestFirst(QList<Found>& found) {
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.changed.tv_sec != b.changed.tv_sec)
            return a.changed.tv_sec < b.changed.tv_sec;
        if (a.changed.tv_nsec != b.changed.tv_nsec)
            return a.changed.tv_nsec < b.changed.tv_nsec;
        return a.path < b.path;
    });
}

// Opens a working file and takes its lock without waiting: -1 when a living step holds it,
// -2 when it is not there, else its descriptor (or -3 with errno).
int takeHeld(const QByteArray& path) {
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? -2 : -3;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes a working file once its descriptor is closed (a file still open when it is removed
// stays on a FUSE disk under a hidden name): 0 or errno.
int closeAndRemove(int& fd, const QByteArray& path) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    return ::unlink(path.constData()) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

UserFileWriter::Finished UserFileWriter::finish(const QString& target) {
    Finished result;
    const QByteArray resolved = spelledAsListed(resolve(target));
    result.target = resolved;
    const QByteArray folder = folderOf(resolved);
    const WorkingNames names(resolved);
    const QByteArray prefix = folder == "/" ? folder : folder + '/';
    // The dead writers' temporaries go first: a copy a cut left takes room the next needs.
    // What the disk lists and cannot read, or lists as a second name of the target's file,
    // stays for a disk check, and is told.
    sweep(resolved);
    {
        const Leftovers left = leftoversOf(resolved);
        result.unreadable = left.unreadable;
        result.secondNames = left.secondNames;
    }
    const auto unreadable = [&](const QByteArray& path, int error) {
        if (!diskCannotRead(error))
            return false;
        if (!result.unreadable.contains(path))
            result.unreadable.append(path);
        return true;
    };
    struct stat targetStat {};
    const bool targetThere = ::stat(resolved.constData(), &targetStat) == 0;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        result.error = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
        return result;
    }
    QList<Found> records;
    QList<Found> kept;
    QList<QByteArray> marks;
    QList<QByteArray> asides;
    // Where ntfs-3g's rename over the target was cut after it linked the file under the name
    // aside: "<name>.ntfs-3g-<number>", a name of the earlier file it never removes then.
    const QByteArray ntfsAsideStem = nameOf(resolved) + ".ntfs-3g-";
    QList<QByteArray> ntfsAsides;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(ntfsAsideStem)) {
            ntfsAsides.append(prefix + name);
            continue;
        }
        if (names.isWriteMark(name)) {
            marks.append(prefix + name);
            continue;
        }
        if (names.isEarlierAside(name)) {
            asides.append(prefix + name);
            continue;
        }
        const bool record = names.isRecord(name);
        if (!record && !names.isKept(name))
            continue;
        struct stat st {};
        if (::lstat((prefix + name).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            unreadable(prefix + name, errno);
        } else if (targetThere && st.st_dev == targetStat.st_dev &&
                   st.st_ino == targetStat.st_ino && st.st_nlink < 2) {
            // A name a cut left on the target's own file, which the disk counts once: acting on
            // it would act on the target.
            if (!result.secondNames.contains(prefix + name))
                result.secondNames.append(prefix + name);
        } else {
            (record ? records : kept).append({prefix + name, st.st_mtim});
        }
    }
    ::closedir(dir);
    oldestFirst(records);
    oldestFirst(kept);
    const auto stand = [&](const QByteArray& path, Finished::Why why) {
        result.standing.append({path, why});
    };
    // The earlier file's second name goes once the target no longer holds that file, and with
    // it the names ntfs-3g's cut rename left on the same file. One the disk will not remove
    // (a link cut half way) is told for a disk check.
    const auto dropNtfsNamesOf = [&](const struct stat& st) {
        for (const QByteArray& name : ntfsAsides) {
            struct stat other {};
            if (::lstat(name.constData(), &other) != 0 || other.st_dev != st.st_dev ||
                other.st_ino != st.st_ino)
                continue;
            // ntfs-3g answers ENOENT for a name its file does not know, and lists it on.
            if (::unlink(name.constData()) != 0 && ::lstat(name.constData(), &other) == 0 &&
                !result.unreadable.contains(name))
                result.unreadable.append(name);
        }
    };
    // Whether the folder still lists a name (a removal the disk failed may have taken it all
    // the same, while the name still answers from what the system remembers of it).
    const auto listed = [&](const QByteArray& path) {
        DIR* list = ::opendir(folder.constData());
        if (!list)
            return true;
        const QByteArray name = nameOf(path);
        bool found = false;
        while (const dirent* entry = ::readdir(list))
            found = found || name == entry->d_name;
        ::closedir(list);
        return found;
    };
    // One the disk lists and will not read or remove is told for a disk check.
    const auto dropAside = [&](const QByteArray& aside) {
        struct stat st {};
        if (::lstat(aside.constData(), &st) != 0) {
            unreadable(aside, errno);
            return;
        }
        struct stat now {};
        if (::stat(resolved.constData(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino)
            return;
        dropNtfsNamesOf(st);
        if (::unlink(aside.constData()) != 0 && errno != ENOENT) {
            const int error = errno;
            if (listed(aside))
                unreadable(aside, error);
        }
    };
    // What the target holds now: false when it cannot be read (nothing is done then).
    const auto targetPrint = [&](Fingerprint* print) {
        int error = 0;
        if (fingerprintOf(resolved, print, &error))
            return true;
        result.error = error;
        return false;
    };
    // The kept file renamed over the target while the earlier file's second name holds what
    // the record names: 0 or errno; -1 where the second name holds something else.
    const auto renameOverAside = [&](const QByteArray& keptPath, const QByteArray& aside,
                                     const Fingerprint& earlier) {
        Fingerprint held;
        int error = 0;
        if (!fingerprintLike(aside, earlier, &held, &error))
            return error != 0 ? error : EIO;
        if (held != earlier)
            return -1;
        // ntfs-3g renames over a name by way of a name of its own for the earlier file, which
        // its cut rename left: it goes first (the second name keeps the earlier file).
        struct stat st {};
        if (::lstat(aside.constData(), &st) != 0)
            return errno;
        dropNtfsNamesOf(st);
        // One the disk will not remove (a link cut half way) makes it refuse that rename: the
        // earlier file's name goes first, as its second name keeps it, and the kept file takes
        // the free name.
        struct stat now {};
        if (::lstat(resolved.constData(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino &&
            std::any_of(ntfsAsides.cbegin(), ntfsAsides.cend(),
                        [&](const QByteArray& name) { return result.unreadable.contains(name); })) {
            if (::unlink(resolved.constData()) != 0)
                return errno;
            syncFolderOf(resolved);
        }
        if (::rename(keptPath.constData(), resolved.constData()) != 0)
            return errno;
        syncFolderOf(resolved);
        return 0;
    };
    QList<QByteArray> claimed;
    for (const Found& found : records) {
        const QByteArray keptPath = keptNameOfRecord(found.path, resolved);
        claimed.append(keptPath);
        // A write of the kept file's bytes into the target's own file began (writeIntoTarget()).
        const QByteArray mark = writeMarkFor(keptPath, resolved);
        const bool marked = marks.contains(mark);
        const auto dropMark = [&] {
            if (marked)
                ::unlink(mark.constData());
        };
        if (result.error != 0)
            continue;
        int recordFd = takeHeld(found.path);
        if (recordFd == -1 || recordFd == -2)
            continue; // its step is running, or another run finished it
        if (recordFd < 0) {
            if (!unreadable(found.path, errno))
                result.error = errno;
            continue;
        }
        ReplaceRecord record;
        const bool trusted = readReplaceRecord(recordFd, &record) &&
                             record.kept == nameOf(keptPath) &&
                             nameOf(record.target) == nameOf(resolved);
        int keptFd = takeHeld(keptPath);
        if (keptFd == -1) {
            ::close(recordFd);
            continue; // a living writer's
        }
        // The earlier file's second name, kept while the kept file was renamed over it.
        const QByteArray aside = earlierAsideFor(keptPath, resolved);
        // The kept name left on the target's own file by a cut rename, which the disk counts
        // once: the target holds the new file, and the name stays for a disk check (told).
        const bool keptOnTarget = result.secondNames.contains(keptPath);
        if ((keptFd == -2 || keptOnTarget) && asides.contains(aside) && trusted) {
            if (keptFd >= 0)
                ::close(keptFd);
            // The kept file renamed over the target (wholly or in part): the target holds the new
            // file, else the earlier file goes back from its second name while that is still
            // what the record names.
            Fingerprint now;
            int error = 0;
            bool stepOver = false;
            if (!fingerprintOf(resolved, &now, &error)) {
                if (!unreadable(resolved, error))
                    result.error = error;
            } else if (!now.none() && now == record.next) {
                // The step is over: its record goes whatever becomes of the second name.
                dropAside(aside);
                stepOver = true;
            } else {
                Fingerprint earlier;
                if (!fingerprintLike(aside, record.earlier, &earlier, &error)) {
                    if (!unreadable(aside, error))
                        result.error = error;
                } else if (earlier != record.earlier || keptOnTarget) {
                    stand(aside, Finished::Why::WrittenSince);
                } else {
                    // Where nothing is under the name and the disk lacks the room for a copy,
                    // the earlier file takes the free name itself.
                    int left = 0;
                    error = placeOverRecorded(aside, resolved, target, nullptr, &left,
                                              record.earlier, now.none());
                    result.error = error != 0 ? error : left;
                }
            }
            syncFolderOf(resolved);
            if (result.error != 0 || (!stepOver && ::access(aside.constData(), F_OK) == 0)) {
                ::close(recordFd);
                continue;
            }
            dropMark();
            if ((result.error = closeAndRemove(recordFd, found.path)) == 0)
                syncFolderOf(resolved);
            continue;
        }
        if (keptOnTarget) {
            // Never removed: the disk would free the target's own file with it.
            ::close(keptFd);
            dropMark();
            if ((result.error = closeAndRemove(recordFd, found.path)) == 0)
                syncFolderOf(resolved);
            continue;
        }
        if (keptFd == -2) {
            // No kept file: the step was cut before it kept the new file (the earlier file
            // untouched), or the kept file went after the new one was in place.
            dropMark();
            if ((result.error = closeAndRemove(recordFd, found.path)) == 0)
                syncFolderOf(resolved);
            continue;
        }
        if (keptFd < 0) {
            // Listed and not read: neither finished nor removed; the record stays with it.
            if (!unreadable(keptPath, errno))
                result.error = errno;
            ::close(recordFd);
            continue;
        }
        Fingerprint now;
        bool read = trusted && targetPrint(&now);
        // An earlier file recorded by its sample is compared by its sample.
        bool holdsEarlier = read && now == record.earlier;
        if (read && !now.none() && record.earlier.sampled()) {
            Fingerprint sample;
            int error = 0;
            read = sampleOf(resolved, &sample, &error);
            if (!read)
                result.error = error;
            holdsEarlier = read && sample == record.earlier;
        }
        // Marked, a target that no longer reads whole (a stick cut while the kept file's bytes
        // went into it, its end not on the disk) is written again all the same.
        const bool endUnreadable = trusted && !read && marked && result.error == EIO;
        if (endUnreadable)
            result.error = 0;
        if (!trusted) {
            stand(keptPath, Finished::Why::Untrusted);
        } else if (!read && !endUnreadable) {
        } else if (now == record.next) {
            // In place already: what is left goes, the kept file before its record.
            dropMark();
            int error = closeAndRemove(keptFd, keptPath);
            if (error == 0)
                error = closeAndRemove(recordFd, found.path);
            syncFolderOf(resolved);
            result.error = error;
        } else if (now.none() || holdsEarlier ||
                   (marked && (endUnreadable ||
                               writtenInto(mark, resolved, keptFd) != WrittenInto::No))) {
            // Marked, the target holds the earlier file's bytes with part of the kept file's
            // written over them: the write is done again from the start. A file saved under
            // the name since holds something else, and stays.
            Fingerprint keptPrint;
            int error = 0;
            if (!fingerprintOf(keptFd, &keptPrint, &error)) {
                if (!unreadable(keptPath, error))
                    result.error = error;
            } else if (keptPrint != record.next) {
                stand(keptPath, Finished::Why::Untrusted);
            } else if (const int renamed = asides.contains(aside) && !marked
                                               ? renameOverAside(keptPath, aside, record.earlier)
                                               : -1;
                       renamed >= 0) {
                // Cut in its rename over the earlier file, which keeps its second name: the
                // rename is done again, as the step did it, whatever the disk's room.
                if (renamed == 0) {
                    result.placed.append(keptPath);
                    dropAside(aside);
                    syncFolderOf(resolved);
                    dropMark();
                    ::close(keptFd);
                    keptFd = -1;
                    result.error = closeAndRemove(recordFd, found.path);
                    syncFolderOf(resolved);
                } else if (!unreadable(aside, renamed)) {
                    result.error = renamed;
                }
            } else {
                int keptLeft = 0;
                const bool partly =
                    marked && (endUnreadable || (!now.none() && !holdsEarlier));
                error = partly ? writeIntoTarget(keptPath, resolved, &keptFd, &keptLeft)
                               : placeOverRecorded(keptPath, resolved, target, &keptFd, &keptLeft,
                                                   record.earlier, now.none());
                if (error == 0)
                    result.placed.append(keptPath);
                if (error == 0)
                    error = keptLeft;
                if (error == 0) {
                    dropMark();
                    error = closeAndRemove(recordFd, found.path);
                }
                syncFolderOf(resolved);
                result.error = error;
            }
        } else {
            stand(keptPath, Finished::Why::WrittenSince);
        }
        if (keptFd >= 0)
            ::close(keptFd);
        if (recordFd >= 0)
            ::close(recordFd);
    }
    // An earlier file's second name whose record is gone has nothing left to keep.
    for (const QByteArray& aside : asides) {
        struct stat st {};
        if (::lstat((aside.chopped(4) + ".rec").constData(), &st) != 0 && errno == ENOENT)
            dropAside(aside);
    }
    // A mark whose record is gone (a cut after the record went) has nothing left to tell.
    for (const QByteArray& mark : marks) {
        struct stat st {};
        if (::lstat((mark.chopped(4) + ".rec").constData(), &st) != 0 && errno == ENOENT)
            ::unlink(mark.constData());
    }
    // Kept files without a record, an earlier version's: put in place only where nothing
    // stands in their way, as it cannot be known which of two files is the newer.
    for (const Found& found : kept) {
        if (claimed.contains(found.path) || result.error != 0)
            continue;
        int fd = takeHeld(found.path);
        if (fd == -1 || fd == -2)
            continue;
        if (fd < 0) {
            if (!unreadable(found.path, errno))
                result.error = errno;
            continue;
        }
        Fingerprint now;
        if (!targetPrint(&now)) {
        } else if (now.none()) {
            int keptLeft = 0;
            int error = placeOverRecorded(found.path, resolved, target, &fd, &keptLeft,
                                          Fingerprint(), true);
            if (error == 0)
                result.placed.append(found.path);
            result.error = error == 0 ? keptLeft : error;
        } else if (isPlainFile(resolved) && DiskNames::sameBytes(found.path, resolved)) {
            result.error = closeAndRemove(fd, found.path);
            syncFolderOf(resolved);
        } else {
            stand(found.path, Finished::Why::NoRecord);
        }
        if (fd >= 0)
            ::close(fd);
    }
    return result;
}

QString UserFileWriter::Finished::words() const {
    QStringList said;
    const QString file = QFile::decodeName(target);
    for (const Standing& left : standing) {
        QString text;
        switch (left.why) {
        case Why::WrittenSince:
            text = platformText(
                21600, QStringLiteral(
                           "The file %1 has been changed since an interrupted step kept its new "
                           "version of that time as %2. The file %1 stays as it is, and the kept "
                           "version stays under its name. Check which one you need and delete the "
                           "other."));
            break;
        case Why::NoRecord:
            text = platformText(
                21604, QStringLiteral(
                           "Beside the file %1 lies the file %2, which an interrupted step of an "
                           "earlier version of the program kept. Which of the two is newer cannot "
                           "be told: both stay as they are. Check which one you need and delete "
                           "the other."));
            break;
        case Why::Untrusted:
            text = platformText(
                21608, QStringLiteral(
                           "The record of an interrupted step on the file %1, or the file %2 it "
                           "kept, is damaged or has been changed. The program therefore changes "
                           "nothing: both files stay as they are. Check which one you need and "
                           "delete the other."));
            break;
        }
        // The names go in last: a "%2" in the first stays as it is.
        said << text.replace(QStringLiteral("%2"), QFile::decodeName(left.kept))
                    .replace(QStringLiteral("%1"), file);
    }
    for (const QByteArray& name : unreadable)
        said << platformText(
                    21450,
                    QStringLiteral(
                        "Beside the file %1 the disk lists the file %2, which an interrupted "
                        "step left, but cannot read it. The disk needs a check (a disk check, "
                        "chkdsk on Windows): only that removes %2. Keep %1; the program leaves "
                        "%2 as it is."))
                    .arg(file, QFile::decodeName(name));
    for (const QByteArray& name : secondNames)
        said << platformText(
                    21452,
                    QStringLiteral(
                        "The disk lists %2 as a second name of the file %1, left by an "
                        "interrupted step. Do not delete %2: that would delete %1 with it. The "
                        "disk needs a check (a disk check, chkdsk on Windows), which removes the "
                        "second name and keeps %1."))
                    .arg(file, QFile::decodeName(name));
    return said.join(QStringLiteral("\n\n"));
}

// Whole kilobytes below a megabyte, else megabytes or gigabytes with the decimals that tell two
// near sizes apart, in the user's number format.
QString UserFileWriter::sizeWords(qint64 bytes) {
    if (bytes < 0)
        return QStringLiteral("?");
    const QLocale locale;
    if (bytes < 1000 * 1000)
        return platformText(21491, QStringLiteral("%1 KB"))
            .replace(QStringLiteral("%1"), locale.toString((bytes + 999) / 1000));
    if (bytes < qint64(1000) * 1000 * 1000)
        return platformText(21492, QStringLiteral("%1 MB"))
            .replace(QStringLiteral("%1"), locale.toString(double(bytes) / 1e6, 'f', 2));
    return platformText(21493, QStringLiteral("%1 GB"))
        .replace(QStringLiteral("%1"), locale.toString(double(bytes) / 1e9, 'f', 2));
}

QString UserFileWriter::roomWords(const QString& target, qint64 needed, qint64 free) {
    // No word of an earlier file where none is under the name.
    QString text =
        isPlainFile(resolve(target))
            ? platformText(21490, QStringLiteral("%1 was not replaced: replacing it safely on "
                                                 "this disk needs %3 free, and the disk has %4. "
                                                 "The earlier file of this name is unchanged."))
            : platformText(21494, QStringLiteral("%1 was not written: writing it safely on this "
                                                 "disk needs %3 free, and the disk has %4."));
    // The name goes in last: a "%3" in it stays as it is.
    const QString marker = QStringLiteral("\x1f%1\x1f");
    text.replace(QStringLiteral("%1"), marker.arg(1))
        .replace(QStringLiteral("%3"), marker.arg(3))
        .replace(QStringLiteral("%4"), marker.arg(4));
    return text.replace(marker.arg(3), sizeWords(needed))
        .replace(marker.arg(4), sizeWords(free))
        .replace(marker.arg(1), target);
}

QString UserFileWriter::errorString() const {
    const QString why = systemErrorText(m_error);
    const QString kept = QFile::decodeName(m_keptAs);
    // The names and the cause go in last: a "%2" in the target's name stays as it is.
    const auto words = [&](int number, const QString& english, const QString& third) {
        QString text = platformText(number, english);
        const QString marker = QStringLiteral("\x1f%1\x1f");
        text.replace(QStringLiteral("%1"), marker.arg(1))
            .replace(QStringLiteral("%2"), marker.arg(2))
            .replace(QStringLiteral("%3"), marker.arg(3));
        return text.replace(marker.arg(2), why)
            .replace(marker.arg(3), third)
            .replace(marker.arg(1), m_target);
    };
    switch (m_failure) {
    case Failure::None:
        return QString();
    case Failure::NotRegular:
        return words(21583, QStringLiteral("%1 is not a regular file (%2)."), kept);
    case Failure::DanglingLink:
        return words(21584,
                     QStringLiteral("%1 is a link to a file that does not exist; nothing "
                                    "was written."),
                     kept);
    case Failure::NoFolder:
        return words(21585, QStringLiteral("The folder of %1 does not exist."), kept);
    case Failure::Create:
        return words(21586, QStringLiteral("Cannot create a file beside %1: %2"), kept);
    case Failure::Write:
    case Failure::Sync:
        return words(21587, QStringLiteral("Cannot write %1: %2"), kept);
    case Failure::Attributes:
        return words(21588,
                     QStringLiteral("Cannot give %1 the permissions of the file it replaces: %2"),
                     kept);
    case Failure::Replace:
        switch (m_left) {
        case Left::Kept:
            return words(21591,
                         QStringLiteral("Cannot replace %1: %2. The new file is kept whole "
                                        "as %3; the program puts it in place at its next "
                                        "step on this file."),
                         kept);
        case Left::KeptOrEarlier:
            return words(21594,
                         QStringLiteral("Cannot replace %1: %2. The disk stopped answering while "
                                        "the new file was being kept whole as %3: if it was, the "
                                        "program puts it in place at its next step on this file; "
                                        "otherwise the earlier file of this name is unchanged."),
                         kept);
        case Left::Earlier:
            break;
        }
        if (m_refusedForRoom)
            return roomWords(m_target, m_roomNeeded, m_roomFree);
        if (m_viaKept)
            return words(21589,
                         QStringLiteral("Cannot replace %1: %2. The earlier file of this "
                                        "name is unchanged."),
                         kept);
        return words(21590, QStringLiteral("Cannot replace %1: %2"), kept);
    case Failure::InTheWay:
        return words(21599,
                     QStringLiteral("Cannot write %1: %3 is in the way, a file this "
                                    "program did not make."),
                     QFile::decodeName(m_inTheWay));
    }
    return QString();
}
