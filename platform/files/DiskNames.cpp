#include "DiskNames.h"

#include "AccessAcl.h"
#include "UserFileWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace DiskNames;

namespace {

std::atomic<bool> g_noHardLinks{false};
std::atomic<bool> g_noRenameNoReplace{false};

const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Six characters of a digest of a working name's random part: what its kind of name carries
// after it, which no one types by chance (62^6 values). The name itself then says the file is
// the program's, where the file system keeps no mark on the file (a stick's FAT or exFAT).
QByteArray tokenOf(const char* kind, const QByteArray& random) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(kind) + random, QCryptographicHash::Sha256);
    QByteArray token(6, '0');
    for (int i = 0; i < 6; ++i)
        token[i] = kDigits[uchar(digest[i]) % 62];
    return token;
}

// A temporary's: "<stem>.tmp.XXXXXXTTTTTT".
QByteArray temporaryTokenOf(const QByteArray& random) {
    return tokenOf("Quillora working file ", random);
}

// A kept file's, of another kind than a temporary's, so that no sweep ever takes it for a dead
// writer's file: "<stem>.kept.XXXXXXKKKKKK".
QByteArray keptTokenOf(const QByteArray& random) {
    return tokenOf("Quillora kept file ", random);
}

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool allOf(const QByteArray& text, bool (*test)(char)) {
    for (const char c : text)
        if (!test(c))
            return false;
    return true;
}

// What the program's working files carry (see markWorkFile()).
const char kWorkMark[] = "user.quillora.work";

// The room a library's companions need beside a named temporary ("-journal").
constexpr qsizetype kCompanionRoom = 8;
constexpr qsizetype kKeptTail = 18;   // ".kept." and twelve
constexpr qsizetype kRecordTail = 22; // and ".rec"

qsizetype nameMaxOf(const QByteArray& folder) {
    const long max = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return max > 0 && max < 4096 ? qsizetype(max) : qsizetype(NAME_MAX);
}

// The start of a name that leaves room for a tail of the given length, cut where a UTF-8
// character begins, so that a long name's working files fit the folder too.
QByteArray stemOf(const QByteArray& base, qsizetype tail, qsizetype nameMax) {
    qsizetype cut = qMin(base.size(), qMax<qsizetype>(1, nameMax - tail));
    while (cut > 1 && cut < base.size() && (uchar(base[cut]) & 0xC0) == 0x80)
        --cut;
    return base.left(cut);
}

QByteArray temporaryStemOf(const QByteArray& file) {
    return stemOf(DiskNames::nameOf(file), kTemporaryTail + kCompanionRoom,
                  nameMaxOf(DiskNames::folderOf(file)));
}

QByteArray keptStemOf(const QByteArray& file) {
    return stemOf(DiskNames::nameOf(file), kKeptTail, nameMaxOf(DiskNames::folderOf(file)));
}

QByteArray recordStemOf(const QByteArray& file) {
    return stemOf(DiskNames::nameOf(file), kRecordTail, nameMaxOf(DiskNames::folderOf(file)));
}

bool isKeptOf(const QByteArray& name, const QByteArray& stem) {
    if (name.size() != stem.size() + kKeptTail || !name.startsWith(stem))
        return false;
    const QByteArray rest = name.mid(stem.size());
    return rest.startsWith(".kept.") && allOf(rest.mid(6), isAlnum) &&
           keptTokenOf(rest.mid(6, 6)) == rest.mid(12);
}

// What the descriptor's file carries as its mark: 1 the mark of that name, 0 none or another,
// -1 its file system keeps no marks.
int markOf(int fd, const QByteArray& name) {
    char value[NAME_MAX + 1];
    const ssize_t n = ::fgetxattr(fd, kWorkMark, value, sizeof value);
    if (n < 0)
        return errno == ENOTSUP || errno == EOPNOTSUPP ? -1 : 0;
    return QByteArray(value, n) == name ? 1 : 0;
}

// Copies a whole file from the start into a writer: 0, the read's errno, or -1 when the writer
// failed (its error() tells).
int copyInto(int in, UserFileWriter& out) {
    return readWhole(
        in, [&out](const char* data, ssize_t size) { return out.write(data, size) ? 0 : -1; });
}

// A name with its folder as the links on the way lead, the last part as it is.
QByteArray inRealFolder(const QByteArray& path) {
    char real[PATH_MAX];
    if (!::realpath(DiskNames::folderOf(path).constData(), real))
        return path;
    const QByteArray folder(real);
    return (folder.endsWith('/') ? folder : folder + '/') + nameOf(path);
}

// Whether the folder lists an entry of exactly that name.
bool listedAs(const QByteArray& path) {
    DIR* dir = ::opendir(DiskNames::folderOf(path).constData());
    if (!dir)
        return true;
    const QByteArray name = nameOf(path);
    bool listed = false;
    while (const dirent* entry = ::readdir(dir))
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    ::closedir(dir);
    return listed;
}

} // namespace

QByteArray DiskNames::resolve(const QString& path, int* rerror) {
    return resolve(QFile::encodeName(path), rerror);
}

QByteArray DiskNames::resolve(const QByteArray& path, int* rerror) {
    if (rerror)
        *rerror = 0;
    QByteArray p = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0) {
            // A link followed to a name that is not there leads nowhere.
            if (rerror && hop > 0 && errno == ENOENT)
                *rerror = ENOENT;
            return p;
        }
        if (!S_ISLNK(st.st_mode))
            return p;
        char target[PATH_MAX + 1];
        const ssize_t n = ::readlink(p.constData(), target, sizeof target);
        if (n < 0 || n >= ssize_t(sizeof target)) {
            if (rerror)
                *rerror = n < 0 ? errno : ENAMETOOLONG;
            return p;
        }
        const QByteArray next(target, n);
        if (next.startsWith('/')) {
            p = next;
        } else {
            const qsizetype slash = p.lastIndexOf('/');
            p = slash < 0 ? next : p.left(slash + 1) + next;
        }
    }
    if (rerror)
        *rerror = ELOOP;
    return p;
}

// Whether two files hold the same bytes; false when either cannot be read.
bool DiskNames::sameBytes(const QByteArray& a, const QByteArray& b) {
    const int one = ::open(a.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    const int other = ::open(b.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    bool same = one >= 0 && other >= 0;
    struct stat first {};
    struct stat second {};
    same = same && ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 &&
           S_ISREG(first.st_mode) && S_ISREG(second.st_mode) && first.st_size == second.st_size;
    static constexpr size_t kPiece = 65536;
    std::unique_ptr<char[]> x(new char[kPiece]);
    std::unique_ptr<char[]> y(new char[kPiece]);
    for (off_t at = 0; same && at < first.st_size;) {
        const ssize_t n = ::pread(one, x.get(), kPiece, at);
        if (n <= 0) {
            same = n < 0 && errno == EINTR;
            continue;
        }
        for (ssize_t got = 0; same && got < n;) {
            const ssize_t m = ::pread(other, y.get() + got, size_t(n - got), at + got);
            if (m < 0 && errno == EINTR)
                continue;
            same = m > 0;
            got += m > 0 ? m : 0;
        }
        same = same && std::memcmp(x.get(), y.get(), size_t(n)) == 0;
        at += n;
    }
    if (one >= 0)
        ::close(one);
    if (other >= 0)
        ::close(other);
    return same;
}

bool DiskNames::isPlainFile(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray DiskNames::nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

bool DiskNames::syncFolderOf(const QByteArray& file) {
    const int fd = ::open(folderOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QByteArray DiskNames::folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool DiskNames::sameEntry(const QByteArray& a, const QByteArray& b) {
    const QByteArray first = inRealFolder(a);
    const QByteArray second = inRealFolder(b);
    if (first == second)
        return true;
    struct stat one {};
    struct stat other {};
    if (::lstat(first.constData(), &one) != 0 || ::lstat(second.constData(), &other) != 0 ||
        one.st_dev != other.st_dev)
        return false;
    // A name the folder does not list as it is spelled is another spelling of an entry.
    const auto spelling = [&] { return !listedAs(first) || !listedAs(second); };
    if (one.st_ino == other.st_ino)
        return one.st_nlink <= 1 || spelling();
    // A disk served by a program of its own may number each spelling apart: two spellings of
    // one name in one folder are one entry where one of them is not listed.
    struct stat folderOne {};
    struct stat folderOther {};
    return ::stat(DiskNames::folderOf(first).constData(), &folderOne) == 0 &&
           ::stat(DiskNames::folderOf(second).constData(), &folderOther) == 0 &&
           folderOne.st_dev == folderOther.st_dev && folderOne.st_ino == folderOther.st_ino &&
           QString::fromUtf8(nameOf(first))
                   .compare(QString::fromUtf8(nameOf(second)), Qt::CaseInsensitive) == 0 &&
           spelling();
}

QByteArray DiskNames::spelledAsListed(const QByteArray& path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0)
        return path;
    QByteArray spelled = path.startsWith('/') ? QByteArrayLiteral("/") : QByteArray();
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty())
            continue;
        QByteArray name = part;
        if (part != "." && part != "..") {
            const QByteArray folder = spelled.isEmpty() ? QByteArrayLiteral(".") : spelled;
            if (DIR* dir = ::opendir(folder.constData())) {
                // Only a disk blind to case finds a name its folder does not list as spelled.
                QByteArray other;
                bool listed = false;
                const QString wanted = QString::fromUtf8(part);
                while (const dirent* entry = ::readdir(dir)) {
                    if (part == entry->d_name) {
                        listed = true;
                        break;
                    }
                    if (other.isEmpty() &&
                        QString::fromUtf8(entry->d_name).compare(wanted, Qt::CaseInsensitive) == 0)
                        other = entry->d_name;
                }
                ::closedir(dir);
                if (!listed && !other.isEmpty())
                    name = other;
            }
        }
        if (!spelled.isEmpty() && !spelled.endsWith('/'))
            spelled += '/';
        spelled += name;
    }
    return spelled.isEmpty() ? path : spelled;
}

void DiskNames::setFileSystemForTesting(bool hardLinks, bool renameNoReplace) {
    g_noHardLinks = !hardLinks;
    g_noRenameNoReplace = !renameNoReplace;
}

bool DiskNames::hardLinksAllowed() {
    return !g_noHardLinks;
}

bool DiskNames::keepsHardLinks(const QByteArray& file, const QByteArray& beside) {
    if (g_noHardLinks)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray probe = temporaryNameBeside(beside);
        if (::link(file.constData(), probe.constData()) == 0) {
            ::unlink(probe.constData());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int DiskNames::renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (!g_noRenameNoReplace) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
    }
    // A second name refuses an existing one too; then the first goes. Not through FUSE: a
    // server (ntfs-3g) that removes a name of a file still open hides the file under a name of
    // its own instead, left on the disk for good when the disk is cut off meanwhile.
    struct statfs disk {};
    const bool fuse = ::statfs(folderOf(to).constData(), &disk) == 0 &&
                      static_cast<unsigned long>(disk.f_type) == 0x65735546;
    const bool linked = !g_noHardLinks && !fuse && ::link(from.constData(), to.constData()) == 0;
    if (linked) {
        ::unlink(from.constData());
        return 0;
    }
    if (!g_noHardLinks && !fuse && errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS &&
        errno != EMLINK)
        return errno;
    // Neither (some network and removable file systems): the name is looked at first.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

bool DiskNames::renamesInOneStep(const QByteArray& file) {
    if (g_noHardLinks)
        return false;
    struct statfs disk {};
    if (::statfs(folderOf(file).constData(), &disk) != 0)
        return false;
    // The kernel's own local file systems whose rename over a file is one step. Not FUSE
    // (0x65735546), whatever server is behind it, nor a network's file system.
    switch (static_cast<unsigned long>(disk.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0xF2F52010: // f2fs
    case 0x3153464A: // jfs
    case 0x52654973: // reiserfs
    case 0xCA451A4E: // bcachefs
    case 0x794C7630: // overlayfs: the rename is the upper file system's
        return true;
    default:
        return false;
    }
}

bool DiskNames::roomFor(const QByteArray& file, qint64 bytes) {
    struct statvfs disk {};
    if (::statvfs(folderOf(file).constData(), &disk) != 0)
        return true; // told by the step that meets it
    const qint64 block = qMax<qint64>(qint64(disk.f_frsize), 512);
    const qint64 blocks = (qMax<qint64>(bytes, 0) + block - 1) / block + 4;
    return qint64(disk.f_bavail) >= blocks;
}

qint64 DiskNames::freeBytes(const QByteArray& file) {
    struct statvfs disk {};
    if (::statvfs(folderOf(file).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qMax<qint64>(qint64(disk.f_frsize), 512);
}

bool DiskNames::roomIntoTarget(const QByteArray& resolved, qint64 bytes) {
    struct stat st {};
    if (::lstat(resolved.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1)
        return false;
    return roomFor(resolved, qMax<qint64>(bytes - qint64(st.st_size), 0));
}

DiskNames::Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    reset();
}

DiskNames::Sha256::~Sha256() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
}

DiskNames::Sha256::Sha256(const Sha256& other) : m_context(EVP_MD_CTX_new()) {
    EVP_MD_CTX_copy_ex(static_cast<EVP_MD_CTX*>(m_context),
                       static_cast<const EVP_MD_CTX*>(other.m_context));
}

DiskNames::Sha256& DiskNames::Sha256::operator=(const Sha256& other) {
    if (this != &other)
        EVP_MD_CTX_copy_ex(static_cast<EVP_MD_CTX*>(m_context),
                           static_cast<const EVP_MD_CTX*>(other.m_context));
    return *this;
}

void DiskNames::Sha256::reset() {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_context), EVP_sha256(), nullptr);
}

void DiskNames::Sha256::add(const char* data, qint64 size) {
    if (size > 0)
        EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), data, size_t(size));
}

QByteArray DiskNames::Sha256::result() const {
    // Taken from a copy, so that the stream may go on.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    EVP_MD_CTX_copy_ex(copy, static_cast<const EVP_MD_CTX*>(m_context));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy, digest, &length);
    EVP_MD_CTX_free(copy);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

bool DiskNames::fingerprintOf(int fd, Fingerprint* rprint, int* rerror) {
    Sha256 hash;
    qint64 size = 0;
    const int error = readWhole(fd, [&](const char* data, ssize_t n) {
        hash.add(data, n);
        size += n;
        return 0;
    });
    if (rerror)
        *rerror = error;
    if (error != 0)
        return false;
    rprint->size = size;
    rprint->sha256 = hash.result();
    return true;
}

bool DiskNames::sampleOf(int fd, Fingerprint* rprint, int* rerror) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        if (rerror)
            *rerror = errno;
        return false;
    }
    constexpr qint64 kBlock = 16384;
    const qint64 size = qint64(st.st_size);
    Sha256 hash;
    QByteArray buffer(int(kBlock), Qt::Uninitialized);
    constexpr int kBlocks = 8;
    qint64 covered = 0; // the blocks never overlap: a small file is read once
    for (int block = 0; block < kBlocks; ++block) {
        const qint64 at = qMax(qMax<qint64>(size - kBlock, 0) * block / (kBlocks - 1), covered);
        const qint64 length = qMin(kBlock, size - at);
        for (qint64 done = 0; done < length;) {
            const ssize_t n = ::pread(fd, buffer.data(), size_t(length - done), off_t(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (rerror)
                    *rerror = n < 0 ? errno : EIO;
                return false;
            }
            hash.add(buffer.constData(), n);
            done += n;
        }
        covered = qMax(covered, at + qMax<qint64>(length, 0));
    }
    if (rerror)
        *rerror = 0;
    rprint->size = size;
    rprint->sha256 = hash.result();
    // To two seconds, as the coarsest disk (FAT) keeps it: the time read back after the stick
    // was put back is the one taken now.
    rprint->written = qMax<qint64>(qint64(st.st_mtim.tv_sec) / 2 * 2, 0) * 1000000000;
    return true;
}

bool DiskNames::sampleOf(const QByteArray& path, Fingerprint* rprint, int* rerror) {
    return fingerprintLike(path, Fingerprint{0, QByteArray(), 0}, rprint, rerror);
}

bool DiskNames::fingerprintOf(const QByteArray& path, Fingerprint* rprint, int* rerror) {
    return fingerprintLike(path, Fingerprint(), rprint, rerror);
}

bool DiskNames::fingerprintLike(const QByteArray& path, const Fingerprint& like,
                                Fingerprint* rprint, int* rerror) {
    *rprint = Fingerprint();
    if (rerror)
        *rerror = 0;
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        if (rerror)
            *rerror = errno;
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok && rerror)
        *rerror = errno;
    if (ok && !S_ISREG(st.st_mode)) {
        // Something else under the name is no earlier file of this one's.
        rprint->size = -2;
    } else if (ok) {
        ok = like.sampled() ? sampleOf(fd, rprint, rerror) : fingerprintOf(fd, rprint, rerror);
    }
    ::close(fd);
    return ok;
}

QByteArray DiskNames::textOf(const Fingerprint& print) {
    QByteArray size = QByteArray::number(print.size);
    if (print.sampled())
        size += '/' + QByteArray::number(print.written);
    return size + ' ' + print.sha256.toHex();
}

bool DiskNames::parseFingerprint(const QByteArray& size, const QByteArray& sha,
                                 Fingerprint* rprint) {
    *rprint = Fingerprint();
    const QList<QByteArray> parts = size.split('/');
    bool number = parts.size() <= 2;
    rprint->size = parts.value(0).toLongLong(&number);
    if (number && parts.size() == 2)
        rprint->written = parts[1].toLongLong(&number);
    rprint->sha256 = QByteArray::fromHex(sha);
    return number && parts.size() <= 2 && rprint->size >= 0 &&
           (parts.size() == 1 || rprint->written >= 0) && sha.size() == 64 &&
           rprint->sha256.size() == 32 && rprint->sha256.toHex() == sha;
}

QByteArray DiskNames::recordNameFor(const QByteArray& kept, const QByteArray& file) {
    const QByteArray tail = nameOf(kept).right(kKeptTail);
    return file.left(file.size() - nameOf(file).size()) + recordStemOf(file) + tail + ".rec";
}

QByteArray DiskNames::writeMarkFor(const QByteArray& kept, const QByteArray& file) {
    return recordNameFor(kept, file).chopped(4) + ".wip";
}

QByteArray DiskNames::earlierAsideFor(const QByteArray& kept, const QByteArray& file) {
    return recordNameFor(kept, file).chopped(4) + ".old";
}

QByteArray DiskNames::keptNameOfRecord(const QByteArray& record, const QByteArray& file) {
    const QByteArray tail = nameOf(record).chopped(4).right(kKeptTail);
    return file.left(file.size() - nameOf(file).size()) + keptStemOf(file) + tail;
}

namespace {

const char kRecordHead[] = "Quillora replace record 1";

QByteArray printLine(const char* what, const Fingerprint& print) {
    if (print.none())
        return QByteArray(what) + " none\n";
    return QByteArray(what) + ' ' + DiskNames::textOf(print) + '\n';
}

bool readPrint(const QByteArray& line, const char* what, Fingerprint* rprint) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.value(0) != what)
        return false;
    *rprint = Fingerprint();
    if (parts.size() == 2 && parts[1] == "none")
        return true;
    return parts.size() == 3 && DiskNames::parseFingerprint(parts[1], parts[2], rprint);
}

} // namespace

int DiskNames::writeReplaceRecord(const QByteArray& name, const ReplaceRecord& record,
                                  const QByteArray& earlier, bool isPrivate) {
    QByteArray text = QByteArray(kRecordHead) + '\n';
    text += "target " + record.target.toPercentEncoding("/") + '\n';
    text += "kept " + record.kept.toPercentEncoding() + '\n';
    text += printLine("earlier", record.earlier);
    text += printLine("new", record.next);
    text += "digest " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
    struct stat model {};
    const bool replaces =
        !earlier.isEmpty() && ::stat(earlier.constData(), &model) == 0 && S_ISREG(model.st_mode);
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
               replaces || isPrivate ? 0600 : 0666);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (replaces && !isPrivate) {
        // Whoever may write the file may read what its step recorded. A disk that keeps no
        // owners or modes (a stick's FAT) refuses both: nothing to keep there.
        mode_t mode = model.st_mode & 0666;
        mode |= (mode & 0222) << 1;
        (void)!::fchown(fd, uid_t(-1), model.st_gid);
        (void)!::fchmod(fd, mode);
        // And the colleagues the file's ACL names.
        struct stat made {};
        (void)AccessAcl::giveOf(fd, earlier, ::fstat(fd, &made) == 0 && made.st_gid == model.st_gid,
                                true);
    }
    int error = writeAll(fd, text.constData(), text.size());
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0 && !syncFolderOf(name))
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        ::unlink(name.constData());
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool DiskNames::readReplaceRecord(int fd, ReplaceRecord* rrecord) {
    QByteArray text;
    if (readWhole(fd, [&](const char* data, ssize_t n) {
            text.append(data, n);
            return text.size() > 65536 ? EFBIG : 0;
        }) != 0)
        return false;
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() != 7 || !lines[6].isEmpty() || lines[0] != kRecordHead ||
        !lines[5].startsWith("digest "))
        return false;
    const QByteArray body = text.left(text.indexOf("digest "));
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() != lines[5].mid(7))
        return false;
    if (!lines[1].startsWith("target ") || !lines[2].startsWith("kept "))
        return false;
    rrecord->target = QByteArray::fromPercentEncoding(lines[1].mid(7));
    rrecord->kept = QByteArray::fromPercentEncoding(lines[2].mid(5));
    return readPrint(lines[3], "earlier", &rrecord->earlier) &&
           readPrint(lines[4], "new", &rrecord->next) && !rrecord->next.none();
}

namespace {

void letGoOf(int* rheld) {
    if (rheld && *rheld >= 0) {
        ::close(*rheld);
        *rheld = -1;
    }
}

// The whole file goes once its bytes are in place: 0, or the removal's errno.
int removeWhole(const QByteArray& whole, int* rheld) {
    letGoOf(rheld);
    // Once more after a failure: a disk that answers again lets it go now.
    int removal = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        removal = ::unlink(whole.constData()) == 0 || errno == ENOENT ? 0 : errno;
        if (removal == 0)
            break;
    }
    return removal;
}

} // namespace

// A rename where the disk renames in one step; else a whole copy first (see the header).
int DiskNames::placeWhole(const QByteArray& whole, const QByteArray& resolved,
                          const QString& target, int* rheld, int* rleft,
                          const Fingerprint* earlier) {
    if (rleft)
        *rleft = 0;
    const auto letGo = [rheld] { letGoOf(rheld); };
    if (!renamesInOneStep(resolved)) {
        const int in = ::open(whole.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (in < 0)
            return errno;
        struct stat own {};
        if (::fstat(in, &own) != 0) {
            const int error = errno;
            ::close(in);
            return error;
        }
        // A kept file, whose record tells the next run what the target held, needs its room
        // only once: where a second whole copy does not fit, its bytes go into the target's own
        // file under its mark.
        const bool kept = isKeptNameOf(whole, resolved);
        const qint64 size = qint64(own.st_size);
        if (kept && !roomFor(resolved, size) && roomIntoTarget(resolved, size)) {
            ::close(in);
            return writeIntoTarget(whole, resolved, rheld, rleft);
        }
        UserFileWriter copy;
        copy.m_placing = true;
        copy.m_model = whole;
        bool ok = copy.open(target);
        const int readError = ok ? copyInto(in, copy) : 0;
        ok = ok && readError == 0 && copy.commit();
        ::close(in);
        if (ok) {
            const int removal = removeWhole(whole, rheld);
            if (rleft)
                *rleft = removal;
            syncFolderOf(resolved);
            return 0;
        }
        const int error = readError > 0 ? readError : copy.error() != 0 ? copy.error() : EIO;
        // The copy met a disk fuller than it told: the bytes go into the target's own file.
        if (kept && readError == 0 && (error == ENOSPC || error == EDQUOT) &&
            (copy.failure() == UserFileWriter::Failure::Write ||
             copy.failure() == UserFileWriter::Failure::Sync ||
             copy.failure() == UserFileWriter::Failure::Create)) {
            copy.cancel();
            if (roomIntoTarget(resolved, size))
                return writeIntoTarget(whole, resolved, rheld, rleft);
            return error;
        }
        // The copy written whole, its rename over the name refused: a disk that renames over a
        // file in several steps may have kept, from a cut one, a name it neither renames over
        // nor removes (ntfs-3g). While the name still holds what the record says it held, the
        // whole file supersedes it.
        const bool renameRefused = readError == 0 &&
                                   copy.failure() == UserFileWriter::Failure::Replace &&
                                   error != EACCES && error != EPERM && error != ENOSPC;
        copy.cancel();
        Fingerprint now;
        if (renameRefused && earlier && !earlier->none() &&
            fingerprintLike(resolved, *earlier, &now) &&
            now == *earlier) {
            ::unlink(resolved.constData());
            syncFolderOf(resolved);
            struct stat st {};
            if (::lstat(resolved.constData(), &st) != 0 && errno == ENOENT)
                return placeWhole(whole, resolved, target, rheld, rleft);
            // The name stays: the bytes go into its file.
            return writeIntoTarget(whole, resolved, rheld, rleft);
        }
        // Never the whole file renamed over the target instead: on such a disk a cut in that
        // rename loses both.
        return error;
    }
    letGo();
    if (::rename(whole.constData(), resolved.constData()) != 0)
        return errno;
    unmarkWorkFile(resolved);
    syncFolderOf(resolved);
    return 0;
}

namespace {
std::atomic<void (*)(void*)> g_intoTargetHook{nullptr};
std::atomic<void*> g_intoTargetContext{nullptr};
} // namespace

void DiskNames::setIntoTargetHookForTesting(void (*hook)(void* context), void* context) {
    g_intoTargetContext = context;
    g_intoTargetHook = hook;
}

namespace {

const char kMarkHead[] = "Quillora write mark 1";
constexpr qint64 kSector = 512;

// A byte of each sector's SHA-256: a file written since matches none of the sectors it
// changed but by chance, and the mark stays small enough for a disk to keep it in its folder
// (NTFS), taking none of the room the step needs.
char sectorHash(const char* data, qint64 size) {
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256)
        .at(0);
}

// The blocks a sample reads in a file of that size: offset and length.
QList<QPair<qint64, qint64>> sampledBlocks(qint64 size) {
    constexpr qint64 kBlock = 16384;
    constexpr int kBlocks = 8;
    QList<QPair<qint64, qint64>> blocks;
    qint64 covered = 0;
    for (int block = 0; block < kBlocks; ++block) {
        const qint64 at = qMax(qMax<qint64>(size - kBlock, 0) * block / (kBlocks - 1), covered);
        const qint64 length = qMin(kBlock, size - at);
        if (length > 0)
            blocks.append({at, length});
        covered = qMax(covered, at + qMax<qint64>(length, 0));
    }
    return blocks;
}

// Up to length bytes at offset (fewer at the file's end); false on a read error.
bool readAt(int fd, qint64 offset, qint64 length, QByteArray* rbytes) {
    rbytes->resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, rbytes->data() + done, size_t(length - done),
                                  off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    rbytes->resize(done);
    return true;
}

// The mark's text read back: the size and, per block, its offset, length and sector hashes;
// false for anything not written whole.
bool parseMark(const QByteArray& text, qint64* rsize, QList<QPair<qint64, qint64>>* rblocks,
               QList<QByteArray>* rhashes) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 4 || lines[0] != kMarkHead || !lines.last().isEmpty() ||
        lines[lines.size() - 2] != "end" || !lines[1].startsWith("size "))
        return false;
    bool ok = false;
    *rsize = lines[1].mid(5).toLongLong(&ok);
    if (!ok || *rsize < 0 || sampledBlocks(*rsize).size() != lines.size() - 4)
        return false;
    *rblocks = sampledBlocks(*rsize);
    for (qsizetype i = 0; i < rblocks->size(); ++i) {
        const QList<QByteArray> parts = lines[i + 2].split(' ');
        const auto [at, length] = rblocks->at(i);
        const qint64 sectors = (length + kSector - 1) / kSector;
        if (parts.size() != 4 || parts[0] != "at" || parts[1] != QByteArray::number(at) ||
            parts[2] != QByteArray::number(length))
            return false;
        const auto hashes = QByteArray::fromBase64Encoding(parts[3]);
        if (!hashes || hashes.decoded.size() != sectors || hashes.decoded.toBase64() != parts[3])
            return false;
        rhashes->append(hashes.decoded);
    }
    return true;
}

} // namespace

QByteArray DiskNames::intoTargetMarkText(const QByteArray& resolved, int* rerror) {
    if (rerror)
        *rerror = 0;
    const int fd = ::open(resolved.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (rerror)
            *rerror = errno;
        if (fd >= 0)
            ::close(fd);
        return QByteArray();
    }
    QByteArray text = QByteArray(kMarkHead) + "\nsize " + QByteArray::number(qint64(st.st_size)) +
                      '\n';
    QByteArray bytes;
    for (const auto& [at, length] : sampledBlocks(qint64(st.st_size))) {
        if (!readAt(fd, at, length, &bytes) || bytes.size() != length) {
            if (rerror)
                *rerror = errno != 0 ? errno : EIO;
            ::close(fd);
            return QByteArray();
        }
        QByteArray hashes;
        for (qint64 sector = 0; sector < length; sector += kSector)
            hashes += sectorHash(bytes.constData() + sector, qMin(kSector, length - sector));
        text += "at " + QByteArray::number(at) + ' ' + QByteArray::number(length) + ' ' +
                hashes.toBase64() + '\n';
    }
    ::close(fd);
    return text + "end\n";
}

DiskNames::WrittenInto DiskNames::writtenInto(const QByteArray& mark, const QByteArray& resolved,
                                              int whole) {
    QByteArray text;
    {
        const int fd = ::open(mark.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return WrittenInto::Unknown;
        const int error = readWhole(fd, [&](const char* data, ssize_t n) {
            text.append(data, n);
            return text.size() > 65536 ? EFBIG : 0;
        });
        ::close(fd);
        if (error != 0)
            return WrittenInto::Unknown;
    }
    qint64 size = 0;
    QList<QPair<qint64, qint64>> blocks;
    QList<QByteArray> hashes;
    if (!parseMark(text, &size, &blocks, &hashes))
        return WrittenInto::Unknown;
    const int fd = ::open(resolved.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat target {};
    struct stat own {};
    if (fd < 0)
        return WrittenInto::Unknown;
    if (::fstat(fd, &target) != 0 || ::fstat(whole, &own) != 0) {
        ::close(fd);
        return WrittenInto::Unknown;
    }
    // The write only lengthens the file, up to the whole file's size, and cuts it to that last.
    const qint64 now = qint64(target.st_size);
    const qint64 next = qint64(own.st_size);
    WrittenInto result = now >= qMin(size, next) && now <= qMax(size, next)
                             ? WrittenInto::Yes
                             : WrittenInto::No;
    QByteArray held;
    QByteArray written;
    for (qsizetype i = 0; i < blocks.size() && result == WrittenInto::Yes; ++i) {
        const auto [at, length] = blocks[i];
        if (!readAt(fd, at, length, &held) || !readAt(whole, at, length, &written)) {
            result = WrittenInto::Unknown;
            break;
        }
        for (qint64 sector = 0; sector < length; sector += kSector) {
            const QByteArray there = held.mid(sector, kSector);
            const QByteArray theirs = written.mid(sector, kSector);
            // The whole file's bytes as far as both go (its end may fall inside the sector),
            // else what the mark recorded; nothing where the file was cut shorter.
            const qsizetype common = qMin(there.size(), theirs.size());
            const bool itsOwn = there.size() == qMin(kSector, length - sector) &&
                                sectorHash(there.constData(), there.size()) ==
                                    hashes[i].at(sector / kSector);
            const bool wholes =
                there.isEmpty() || (common > 0 && there.left(common) == theirs.left(common));
            if (!itsOwn && !wholes) {
                result = WrittenInto::No;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

int DiskNames::writeIntoTarget(const QByteArray& whole, const QByteArray& resolved, int* rheld,
                               int* rleft) {
    if (rleft)
        *rleft = 0;
    if (const auto hook = g_intoTargetHook.load())
        hook(g_intoTargetContext.load());
    // The mark goes on the disk first, readable as the record is by everyone who may write the
    // target: from then on the target may hold part of the whole file. A whole file of another
    // step's (a restore's safety copy) is known by that step's own note and takes none.
    const bool kept = isKeptNameOf(whole, resolved);
    const QByteArray mark = kept ? writeMarkFor(whole, resolved) : QByteArray();
    int error = 0;
    if (kept) {
        struct stat record {};
        const bool recorded = ::stat(recordNameFor(whole, resolved).constData(), &record) == 0;
        const mode_t mode = recorded ? (record.st_mode & 0666) : 0600;
        const int markFd =
            ::open(mark.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        // A mark the folder lists but the disk cannot open (ntfs-3g cut while it made it) tells
        // the next run all the same.
        if (markFd < 0 && !(errno == EIO && listedAs(mark)))
            return errno;
        if (markFd >= 0) {
            // What the target holds as the write begins, unless a write cut before recorded
            // it (the target then holds part of the whole file).
            QByteArray had;
            (void)readWhole(markFd, [&](const char* data, ssize_t n) {
                had.append(data, n);
                return had.size() > 65536 ? EFBIG : 0;
            });
            qint64 recordedSize = 0;
            QList<QPair<qint64, qint64>> recordedBlocks;
            QList<QByteArray> recordedHashes;
            if (!parseMark(had, &recordedSize, &recordedBlocks, &recordedHashes)) {
                const QByteArray text = intoTargetMarkText(resolved, &error);
                if (error == 0 && ::ftruncate(markFd, 0) != 0)
                    error = errno;
                if (error == 0)
                    error = writeAll(markFd, text.constData(), text.size());
                // A disk without the room for that record keeps the mark without it.
                if ((error == ENOSPC || error == EDQUOT) && ::ftruncate(markFd, 0) == 0)
                    error = 0;
                if (error != 0) {
                    ::close(markFd);
                    return error;
                }
            }
            if (recorded) {
                // A disk that keeps no owners or modes refuses these; the record's mode is its
                // own.
                (void)::fchown(markFd, uid_t(-1), record.st_gid);
                (void)::fchmod(markFd, mode);
                struct stat made {};
                (void)AccessAcl::giveOf(markFd, recordNameFor(whole, resolved),
                                        ::fstat(markFd, &made) == 0 &&
                                            made.st_gid == record.st_gid);
            }
            error = ::fsync(markFd) == 0 ? 0 : errno;
            ::close(markFd);
            if (error == 0 && !syncFolderOf(resolved))
                error = errno != 0 ? errno : EIO;
            if (error != 0)
                return error;
        }
    }
    const int in = ::open(whole.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(resolved.constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (out < 0) {
        error = errno;
        ::close(in);
        return error;
    }
    if (kept) {
        // The target's own file keeps its owner, group and ACL, as the kept file was given
        // them; it is never left more open than the kept file (a set its owner's alone).
        struct stat keptStat {};
        struct stat targetStat {};
        if (::fstat(in, &keptStat) == 0 && ::fstat(out, &targetStat) == 0) {
            const mode_t narrowed = targetStat.st_mode & keptStat.st_mode & 07777;
            if (narrowed != (targetStat.st_mode & 07777))
                (void)::fchmod(out, narrowed); // a disk that keeps no modes refuses it
        }
    }
    qint64 size = 0;
    const auto copy = [&] {
        size = 0;
        return readWhole(in, [&](const char* data, ssize_t n) {
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::pwrite(out, data + done, size_t(n - done), off_t(size + done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return w < 0 ? errno : ENOSPC;
                done += w;
            }
            size += n;
            return 0;
        });
    };
    error = copy();
    // A file whose end a cut left unwritten (ntfs-3g) takes the bytes once it is emptied.
    if (error == EIO && ::ftruncate(out, 0) == 0)
        error = copy();
    struct stat st {};
    if (error == 0 && ::fstat(out, &st) != 0)
        error = errno;
    if (error == 0 && st.st_size != size && ::ftruncate(out, off_t(size)) != 0)
        error = errno;
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        return error;
    // The target holds the whole file: the mark goes before the whole file.
    if (kept)
        ::unlink(mark.constData());
    const int removal = removeWhole(whole, rheld);
    if (rleft)
        *rleft = removal;
    syncFolderOf(resolved);
    return 0;
}

DiskNames::WorkFile DiskNames::probeWorkFile(const QByteArray& path, int* rfd,
                                             bool unmarkedWhereNoMarks) {
    if (rfd)
        *rfd = -1;
    // A FIFO's open does not wait, a link of the name is not followed.
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (diskCannotRead(errno))
            return WorkFile::Unreadable;
        // What cannot be opened (another user's file) cannot be proved dead.
        return errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? WorkFile::NotOurs
                                                                     : WorkFile::Held;
    }
    struct stat st {};
    WorkFile state = WorkFile::Dead;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        state = WorkFile::NotOurs;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        state = WorkFile::Held;
    else if (const int mark = markOf(fd, nameOf(path));
             mark != 1 && !carriesToken(nameOf(path)) && !(mark < 0 && unmarkedWhereNoMarks))
        state = WorkFile::NotOurs;
    if (state == WorkFile::Dead && rfd)
        *rfd = fd;
    else
        ::close(fd);
    return state;
}

bool DiskNames::markWorkFile(int fd, const QByteArray& name) {
    const QByteArray own = nameOf(name);
    return ::fsetxattr(fd, kWorkMark, own.constData(), size_t(own.size()), 0) == 0;
}

void DiskNames::unmarkWorkFile(int fd) {
    ::fremovexattr(fd, kWorkMark);
}

void DiskNames::unmarkWorkFile(const QByteArray& path) {
    ::removexattr(path.constData(), kWorkMark);
}

QByteArray DiskNames::markUnderOwnName(const QByteArray& path) {
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    const bool marked = markOf(fd, nameOf(path)) == 1;
    ::close(fd);
    return marked ? nameOf(path) : QByteArray();
}

QByteArray DiskNames::temporaryNameBeside(const QByteArray& file) {
    const QByteArray random = randomPart();
    return file.left(file.size() - nameOf(file).size()) + temporaryStemOf(file) + ".tmp." + random +
           temporaryTokenOf(random);
}

int DiskNames::createTemporaryBeside(const QByteArray& file, mode_t mode, QByteArray* rname) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryNameBeside(file);
        const int fd = ::open(name.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // Its name says it is a writer's from the start: a sweep that took its lock first may
        // have removed it. Held from here on, it is ours only while the name still leads to it.
        // A sweep holds the lock a moment only, so the wait is short.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat own {};
        struct stat named {};
        if (::fstat(fd, &own) == 0 && ::lstat(name.constData(), &named) == 0 &&
            own.st_dev == named.st_dev && own.st_ino == named.st_ino) {
            markWorkFile(fd, name);
            *rname = name;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool DiskNames::removeDeadWorkFile(const QByteArray& path, const QList<QByteArray>& companions) {
    int fd = -1;
    if (probeWorkFile(path, &fd) != WorkFile::Dead)
        return false;
    // Removed while the lock is held, and only the file that was looked at.
    struct stat held {};
    struct stat named {};
    bool removed = false;
    if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        // Its companions first: a kill between leaves the marked file for the next sweep.
        for (const QByteArray& companion : companions)
            if (isPlainFile(companion))
                ::unlink(companion.constData());
        removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

QByteArray DiskNames::randomPart() {
    QByteArray part(6, '0');
    for (char& c : part)
        c = kDigits[QRandomGenerator::global()->bounded(62)];
    return part;
}

QByteArray DiskNames::besideName(const QByteArray& file, const QByteArray& tail) {
    const QByteArray base = nameOf(file);
    const QByteArray stem = stemOf(base, tail.size(), nameMaxOf(folderOf(file)));
    return file.left(file.size() - base.size()) + stem + tail;
}

QByteArray DiskNames::keptNameBeside(const QByteArray& file) {
    const QByteArray random = randomPart();
    return file.left(file.size() - nameOf(file).size()) + keptStemOf(file) + ".kept." + random +
           keptTokenOf(random);
}

bool DiskNames::isKeptNameOf(const QByteArray& name, const QByteArray& file) {
    return isKeptOf(nameOf(name), keptStemOf(file));
}

bool DiskNames::carriesToken(const QByteArray& name) {
    if (name.size() < kTemporaryTail)
        return false;
    const QByteArray tail = name.right(kTemporaryTail);
    return tail.startsWith(".tmp.") && allOf(tail.mid(5), isAlnum) &&
           temporaryTokenOf(tail.mid(5, 6)) == tail.mid(11);
}

DiskNames::WorkingNames::WorkingNames(const QByteArray& file)
    : m_temporaryStem(temporaryStemOf(file)), m_keptStem(keptStemOf(file)),
      m_recordStem(recordStemOf(file)) {}

bool DiskNames::WorkingNames::isRecord(const QByteArray& name) const {
    return name.endsWith(".rec") && isKeptOf(name.chopped(4), m_recordStem);
}

int DiskNames::writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

bool DiskNames::WorkingNames::isWriteMark(const QByteArray& name) const {
    return name.endsWith(".wip") && isKeptOf(name.chopped(4), m_recordStem);
}

bool DiskNames::WorkingNames::isEarlierAside(const QByteArray& name) const {
    return name.endsWith(".old") && isKeptOf(name.chopped(4), m_recordStem);
}

bool DiskNames::WorkingNames::isTemporary(const QByteArray& name) const {
    if (!name.startsWith(m_temporaryStem))
        return false;
    const QByteArray rest = name.mid(m_temporaryStem.size());
    return (rest.size() == 11 || rest.size() == kTemporaryTail) && rest.startsWith(".tmp.") &&
           allOf(rest.mid(5), isAlnum);
}

bool DiskNames::WorkingNames::isKept(const QByteArray& name) const {
    return isKeptOf(name, m_keptStem);
}

const QList<QByteArray>& DiskNames::WorkingNames::companionSuffixes() {
    static const QList<QByteArray> suffixes = {"-journal", "-wal", "-shm", ".lock"};
    return suffixes;
}

QByteArray DiskNames::WorkingNames::companionOf(const QByteArray& name) const {
    for (const QByteArray& suffix : companionSuffixes()) {
        if (name.endsWith(suffix)) {
            const QByteArray temporary = name.left(name.size() - suffix.size());
            if (isTemporary(temporary))
                return temporary;
        }
    }
    return QByteArray();
}
