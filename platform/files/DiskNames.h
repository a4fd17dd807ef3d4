#pragma once
// What a disk does with names, links and renames, asked by every step that puts a user's file
// in place (the writer, the order hand-over, the compaction, the backup and the restore), so
// that the one rule stands in one place: at every instant one whole copy lies under a name the
// next run knows as the user's. On the kernel's own local file systems a rename is one step
// (renamesInOneStep()). On a disk served through FUSE (a stick's FAT or exFAT, NTFS) a rename
// over a file takes several disk writes, and a cut between may lose the file under both names:
// there a whole file goes in place as a whole copy written beside it (placeWhole()).
//
// The program's working files beside a user's file are known by their name alone, on any disk:
// a temporary "<stem>.tmp.XXXXXXTTTTTT" (its random part and a token that goes with it, taken by
// a sweep once no writer holds it), a kept file "<stem>.kept.XXXXXXKKKKKK" (a whole new file
// a cut left before it was in place, never taken by a sweep) and its replace record
// "<stem>.kept.XXXXXXKKKKKK.rec" (what the step replaces and puts there). Where the disk keeps
// marks (extended attributes), a working file also carries the name it was made under.
//
// Paths the system resolved stay bytes: they are never turned into text and back.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace DiskNames {

// What a temporary's name adds to the name of the file it stands beside: ".tmp." and twelve.
inline constexpr qsizetype kTemporaryTail = 17;

// The file a path names: links followed, as bytes. A path not there yet is returned as it is;
// *rerror receives 0, or ELOOP for a loop and ENOENT for a link that leads nowhere.
QByteArray resolve(const QByteArray& path, int* rerror = nullptr);
QByteArray resolve(const QString& path, int* rerror = nullptr);
// Whether two names stand for one entry of a folder as the disk tells it, the last part of each
// not followed: the same name, or on a disk that compares names without regard to case
// ("Firma.OLD" beside "Firma.old" on a stick) two spellings of one entry. A second name of a
// file (a hard link) is an entry of its own.
bool sameEntry(const QByteArray& a, const QByteArray& b);
// The path with each part spelled as its folder lists it, where the disk found the part under
// another spelling (a stick that compares names without regard to case: "KASSE.DB" for the
// listed "Kasse.db"); links are not followed, a part not there stays as it is. Every spelling
// of one file gives the same bytes, so its users meet one lock.
QByteArray spelledAsListed(const QByteArray& path);
// The folder part of a path ("." for a bare name, "/" for a name in the root), and the last.
QByteArray folderOf(const QByteArray& path);
QByteArray nameOf(const QByteArray& path);
// Whether a regular file stands under the name, the name not followed.
bool isPlainFile(const QByteArray& path);
// Whether two files hold the same bytes; false when either cannot be read.
bool sameBytes(const QByteArray& a, const QByteArray& b);
// Syncs the folder that holds a file (named as the system spells it), so that a rename or a
// new name there lasts; false when the folder could not be synced.
bool syncFolderOf(const QByteArray& file);

// Renames a file to a name that must not be there yet: 0, or errno (EEXIST when it is). Where
// the file system has neither an exclusive rename nor hard links, the name is looked at just
// before.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to);
// Whether the folder of beside keeps hard links, found by giving file a second name there and
// taking it away again.
bool keepsHardLinks(const QByteArray& file, const QByteArray& beside);
// False while a test has the disks keep no hard links (setFileSystemForTesting()).
bool hardLinksAllowed();
// Whether a rename over an existing file in the folder of file is one step on its disk. Only
// the kernel's own local file systems promise it (ext2/3/4, xfs, btrfs, tmpfs, f2fs and their
// like; an overlay renames through the kernel's file system beneath it). A disk served through
// FUSE never counts, whatever it keeps: ntfs-3g keeps hard links and still renames over a file
// in several disk writes (the old file linked aside, its name removed, the new one linked), and
// exFAT and FAT erase the old name before they write the new one. False in a test that has the
// disks keep no hard links (setFileSystemForTesting()).
bool renamesInOneStep(const QByteArray& file);
// Whether the disk of the folder of file has room for a new file of that size beside what it
// holds, with a few blocks for its name and a small record.
bool roomFor(const QByteArray& file, qint64 bytes);
// Bytes free on the disk of the folder of file for this user; -1 where it cannot be told.
qint64 freeBytes(const QByteArray& file);
// Whether a whole file of that size can go into the file under the target's name itself, where a
// second whole copy does not fit: a plain file of one name (its other names would change with
// it), on a disk with room for what the whole file is larger by.
bool roomIntoTarget(const QByteArray& resolved, qint64 bytes);

// What a file holds, told apart from any other: its size and SHA-256; size -1 for no file.
// A file a step does not read anyway (the earlier file a replace goes over) is told by a sample
// instead (sampleOf()): its size, the time it was last written and the SHA-256 of eight blocks
// of 16 KiB spread over it, the first and the last among them. A sample never equals a whole fingerprint: a file is compared the way
// its recorded fingerprint was taken (fingerprintLike()).
struct Fingerprint {
    qint64 size = -1;
    QByteArray sha256;
    qint64 written = -1; // a sample's: the file's time of last write, in nanoseconds, to 2 s
    bool none() const { return size < 0; }
    bool sampled() const { return written >= 0; }
    bool operator==(const Fingerprint& other) const = default;
};

// The SHA-256 of bytes given in order, by the fastest code the machine has (OpenSSL's, which
// uses the processor's SHA instructions where it has them).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256& other);
    Sha256& operator=(const Sha256& other);
    void add(const char* data, qint64 size);
    // The digest of what was added so far (32 bytes); adding may go on after it.
    QByteArray result() const;
    void reset();

private:
    void* m_context;
};

// Puts a whole file that lies under a name the next run knows (a pending or kept file) in place
// over the file the target names (resolved: as the system spells it): 0 or errno. Where the
// disk renames in one step, by a rename. Elsewhere a whole copy is written into place the one
// way a file is written (UserFileWriter), with what the whole file was given of the earlier
// one, and the whole file goes only after it. Where the disk lacks the room for that copy, a
// kept file (whose record tells the next run what the target held) has its bytes written into
// the target's own file under its mark instead (writeIntoTarget(), roomIntoTarget()); a
// disk without room for either refuses it (ENOSPC), the whole file and the target as they were. rheld: a descriptor of the whole
// file's, closed before it is removed (a file still open when it is removed stays on a FUSE
// disk under a hidden name). rleft: the copy is in place but the whole file could not be
// removed (its disk taken away right after): the removal's errno, else 0. earlier: what the
// target holds by the whole file's record. Given, a disk that refuses the rename over a name
// that still holds it (ntfs-3g, after a cut rename: a name it neither renames over nor
// removes, though its file reads) has the name removed first, or, where it stays, the whole
// file's bytes written into the file under it, while a mark beside the record
// (writeMarkFor()) tells the next run that the target may hold part of them.
int placeWhole(const QByteArray& whole, const QByteArray& resolved, const QString& target,
               int* rheld = nullptr, int* rleft = nullptr, const Fingerprint* earlier = nullptr);
// The whole file's bytes written into the file under the target's name, under the mark:
// 0 or errno (the mark stays on a failure).
int writeIntoTarget(const QByteArray& whole, const QByteArray& resolved, int* rheld = nullptr,
                    int* rleft = nullptr);
// What a write into the target's own file finds there as it begins, for its mark: the file's
// size and a short hash of each 512-byte sector of the blocks a sample reads (sampleOf()).
QByteArray intoTargetMarkText(const QByteArray& resolved, int* rerror = nullptr);
// Whether the file under the name holds what its mark recorded with part of the whole file's
// bytes (whole: a descriptor of it) written over it, as a cut leaves it: every sector recorded
// holds the bytes recorded or the whole file's; No for anything else there (a file written
// since); Unknown where the mark holds no record of it (its disk cut while it was made) or a
// file cannot be read.
enum class WrittenInto { Yes, No, Unknown };
WrittenInto writtenInto(const QByteArray& mark, const QByteArray& resolved, int whole);
// Test hook: called as writeIntoTarget() begins, before its mark is written.
void setIntoTargetHookForTesting(void (*hook)(void* context), void* context);

// The fingerprint of the file a descriptor holds: false with *rerror set when it cannot be read.
bool fingerprintOf(int fd, Fingerprint* rprint, int* rerror = nullptr);
// Of the file under a name (not followed): none when there is no file (ENOENT); false with
// *rerror when it cannot be read.
bool fingerprintOf(const QByteArray& path, Fingerprint* rprint, int* rerror = nullptr);
// What asks for a sample where a fingerprint is taken the way another was.
inline const Fingerprint kSampled{0, QByteArray(), 0};
// The sample of the file a descriptor holds, or of the file under a name as fingerprintOf().
bool sampleOf(int fd, Fingerprint* rprint, int* rerror = nullptr);
bool sampleOf(const QByteArray& path, Fingerprint* rprint, int* rerror = nullptr);
// The file under a name fingerprinted the way like was: sampled or whole.
bool fingerprintLike(const QByteArray& path, const Fingerprint& like, Fingerprint* rprint,
                     int* rerror = nullptr);
// A fingerprint as a record's text ("<size> <SHA-256>", a sample's "<size>/<written> <SHA-256>"),
// and read back from its two fields: false for text that is not one.
QByteArray textOf(const Fingerprint& print);
bool parseFingerprint(const QByteArray& size, const QByteArray& sha, Fingerprint* rprint);

// What a replace through a kept file records before it touches the disk, beside the target
// under a name of its own (recordNameFor()): the target's whole path as its folder lists it,
// the kept file's name and the fingerprints of the earlier file (none where there was none)
// and of the new one. Its lines end in a digest of theirs: a damaged or changed record is not
// trusted. It lives while the step is unfinished; the next run acts on it only while the disk
// shows what it recorded (UserFileWriter::finish()).
struct ReplaceRecord {
    QByteArray target;
    QByteArray kept; // the name alone
    Fingerprint earlier;
    Fingerprint next;
};
// The record's name for a kept file beside a file: "<stem>.kept.XXXXXXKKKKKK.rec".
QByteArray recordNameFor(const QByteArray& kept, const QByteArray& file);
// The kept file a record's name stands for, beside the same file.
QByteArray keptNameOfRecord(const QByteArray& record, const QByteArray& file);
// The mark of a kept file whose bytes are being written into the target's own file: the
// record's name with ".wip" for ".rec".
QByteArray writeMarkFor(const QByteArray& kept, const QByteArray& file);
// The second name the earlier file keeps while a kept file is renamed over it on a disk that
// keeps hard links: the record's name with ".old" for ".rec".
QByteArray earlierAsideFor(const QByteArray& kept, const QByteArray& file);
// Writes and syncs a new record (O_EXCL) with the group and the permissions of the file it
// replaces (earlier, when there is one), read by everyone who may write that file; else as the
// umask makes a new file; its owner's alone where the new file is private. The folder is
// synced too. Its descriptor, held (flock) while the step runs, or -1 with errno.
int writeReplaceRecord(const QByteArray& name, const ReplaceRecord& record,
                       const QByteArray& earlier, bool isPrivate);
// Reads a record: false when it is damaged, changed or no record.
bool readReplaceRecord(int fd, ReplaceRecord* rrecord);

// Six characters no one types by chance, for a working name.
QByteArray randomPart();
// "<file>" + tail beside a file (named as the system spells it), its name cut short where the
// whole would not fit the folder.
QByteArray besideName(const QByteArray& file, const QByteArray& tail);
// A new name for a temporary beside a file, as the writer's own are named, so that the
// writer's sweep takes it once it is marked and dead.
QByteArray temporaryNameBeside(const QByteArray& file);
// Makes such a temporary (O_EXCL, the mode given), held by its lock and marked: its descriptor
// with *rname set, or -1 with errno.
int createTemporaryBeside(const QByteArray& file, mode_t mode, QByteArray* rname);
// A new kept name beside a file, and whether a name is one beside that file: known by its name
// alone, on any disk, and never taken by a sweep.
QByteArray keptNameBeside(const QByteArray& file);
bool isKeptNameOf(const QByteArray& name, const QByteArray& file);
// Whether a name ends in a temporary's random part followed by its token.
bool carriesToken(const QByteArray& name);
// The working names beside one file, for reading its folder's listing.
class WorkingNames {
public:
    explicit WorkingNames(const QByteArray& file);
    // A temporary's look: "<stem>.tmp.XXXXXXTTTTTT" (earlier versions: "<stem>.tmp.XXXXXX").
    // The look proves nothing: only a file that also carries the mark, or the token that goes
    // with its random part, is taken as one (probeWorkFile()).
    bool isTemporary(const QByteArray& name) const;
    // A kept file of the file, its token checked.
    bool isKept(const QByteArray& name) const;
    // A replace record of the file (recordNameFor()), its token checked.
    bool isRecord(const QByteArray& name) const;
    // A mark of a write into the file (writeMarkFor()), its token checked.
    bool isWriteMark(const QByteArray& name) const;
    // The earlier file's second name beside a record (earlierAsideFor()), its token checked.
    bool isEarlierAside(const QByteArray& name) const;
    // What a library that writes a named temporary keeps beside it (SQLite's journal, log and
    // shared memory, the database layer's lock): the temporary's name, else "".
    QByteArray companionOf(const QByteArray& name) const;
    // The suffixes of those companions.
    static const QList<QByteArray>& companionSuffixes();

private:
    QByteArray m_temporaryStem;
    QByteArray m_keptStem;
    QByteArray m_recordStem;
};

// The program's working files carry a mark, set only while the writer holds the file's lock:
// the name the file was made under (a user's file never carries it by accident, and a file
// moved or copied to another name no longer matches it). Set on the file or folder the
// descriptor holds, under the last part of name.
bool markWorkFile(int fd, const QByteArray& name);
void unmarkWorkFile(int fd);
void unmarkWorkFile(const QByteArray& path);
// The mark a file carries under its own name (a writer's temporary), else "".
QByteArray markUnderOwnName(const QByteArray& path);
enum class WorkFile {
    Dead,       // marked under its name (or a temporary's name with its token), not held
    Held,       // a writer holds it, or it cannot be opened to find out
    NotOurs,    // no mark of that name: someone else's
    Unreadable, // listed, but the disk answers its open with an I/O error (ntfs-3g after a cut
                // rename): no writer holds it, and only a disk check takes it away
};
// Whether an error of a name's open or read says the disk cannot read what it lists.
inline bool diskCannotRead(int error) {
    return error == EIO || error == EUCLEAN || error == EBADMSG;
}
// rfd: for Dead, the descriptor holding the file's lock (the caller closes it).
// unmarkedWhereNoMarks: a file without a mark counts where the file system keeps none.
WorkFile probeWorkFile(const QByteArray& path, int* rfd = nullptr,
                       bool unmarkedWhereNoMarks = false);
// Removes a dead working file (and the companions named) while holding its lock.
bool removeDeadWorkFile(const QByteArray& path, const QList<QByteArray>& companions = {});

// Test hook: a file system without hard links and/or without an exclusive rename, as a
// removable disk's may be.
void setFileSystemForTesting(bool hardLinks, bool renameNoReplace);

// Writes all of data at the descriptor's offset: 0, or the write's errno (ENOSPC where the disk
// takes no more).
int writeAll(int fd, const char* data, qint64 size);

// Reads a whole file from the start and hands each piece to put: 0, or the read's errno, or
// put's when it fails.
template <typename Put> int readWhole(int in, Put&& put) {
    char buffer[65536];
    for (off_t done = 0;;) {
        const ssize_t n = ::pread(in, buffer, sizeof buffer, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = put(buffer, n); error != 0)
            return error;
        done += n;
    }
}

} // namespace DiskNames
