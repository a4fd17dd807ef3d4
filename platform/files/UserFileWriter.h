#pragma once
// The one way a file is written into a user's folder: exports, order files, reports,
// downloads, backup sets, a restored or converted database, the files of the home folder.
//
// The bytes go to a temporary in the folder of the file the target names: a link the user
// named is followed to that file, which is replaced, and the link stays a link. Every write
// and the sync are checked, and only a whole file is renamed over the target, so an earlier
// file stays whole whenever the new one is not; the failure names the target.
//
// An existing file of another user's that this user may not write is not replaced: the
// writer fails before it writes anything (Failure::Replace, EACCES).
//
// A replaced file keeps its mode, its access ACL and, where the system lets it, its owner and
// group; the new file is never more open than the earlier one (when its group cannot be kept
// the group class gets no rights). A new file gets what the umask or the folder's default ACL
// gives a new file (0666 at most), a private one 0600; a file that holds a whole database's
// worth of secrets is 0600 whatever it replaces.
//
// A file with several names (hard links) is replaced under the name written: its other names
// keep the earlier file. It is never written in place, which would leave it half-written
// after a failure and change every copy a backup made with links.
//
// Paths the system resolved stay bytes: they are never turned into text and back. What a disk
// does with names, links and renames, and the names of the program's working files, are
// DiskNames'.

#include "DiskNames.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cerrno>
#include <sys/types.h>

class UserFileWriter {
public:
    enum class Access {
        Ordinary,  // a new file as the umask makes it
        Private,   // a new file readable by its owner alone (stored logins, settings)
        OwnerOnly, // its owner's alone whatever it replaces (a backup set, the workgroup file)
    };
    // The step that failed, for the words of a message.
    enum class Failure {
        None,
        NotRegular,   // the target is a folder, a FIFO, a device, a socket or a loop of links
        DanglingLink, // a link to a file that is not there: nothing is made where it points
        NoFolder,     // the folder of the file is not there
        Create,       // the temporary could not be made
        Write,        // a write, or the close that flushes it
        Sync,
        Attributes, // the earlier file's mode, ACL or owner could not be given to the new one
        Replace,    // the rename into place, or another's file this user may not write
        InTheWay,   // a file the writer did not make holds the pending name (inTheWay())
    };

    UserFileWriter() = default;
    // A file not committed is removed; the earlier one is left as it is.
    ~UserFileWriter();
    UserFileWriter(const UserFileWriter&) = delete;
    UserFileWriter& operator=(const UserFileWriter&) = delete;

    // Follows the target to the file it names and makes the temporary in that file's folder,
    // without a name where the file system allows it (nothing is left by a kill). Temporaries
    // that killed writers of ours left beside the file (marked, no longer held) are removed
    // first. False with failure().
    bool open(const QString& target, Access access = Access::Ordinary);
    // The same with a named temporary, for a library that writes the file by its name
    // (SQLite): temporaryName() is that name. Whatever file stands under that name when it is
    // committed (a compaction of it renames its copy there) is the one put in place.
    bool openNamed(const QString& target, Access access = Access::Ordinary);
    // Takes a file another part of the program finished under a name of its own (in the file
    // system of the file the target names) as the temporary: commit() puts it in place, a
    // writer that does not commit removes it. Only that file: when its name leads to another
    // by then, the commit fails and nothing under the name is touched.
    bool adopt(const QString& target, const QByteArray& finished, Access access = Access::Ordinary);

    // The temporary's descriptor (-1 when not open); it stays owned by the writer.
    int handle() const { return m_fd; }
    const QByteArray& temporaryName() const { return m_temporary; }

    // Appends the bytes; false (and every later step false) when they could not be written.
    bool write(const char* data, qint64 length);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Writes at a place already written (a header filled in at the end).
    bool writeAt(qint64 offset, const char* data, qint64 length);
    // Cuts the file to length and goes on writing from there.
    bool truncate(qint64 length);
    // After a write that did not fit (a full volume): the file is cut back to length, as it was
    // before that write, and the writer goes on from there. False when it cannot be cut.
    bool rewindTo(qint64 length);
    // Where the next write goes.
    qint64 position() const { return m_position; }
    // A failure met outside the writer (a thread of the caller's that wrote through
    // handle()): the file is not committed.
    bool fail(int error);
    // Takes the new file's fingerprint while it is written (as a replace on a disk whose rename
    // is not one step does on its own), for a caller that records it (fingerprint()).
    void keepFingerprint();
    // The fingerprint of the file as written so far, from the bytes as they were written where
    // they all went through write() in order, else read once from the file; false with
    // error() where it cannot be read.
    bool fingerprint(DiskNames::Fingerprint* rprint, int* rerror = nullptr) const;

    // Syncs the whole file, gives it the earlier file's mode, ACL and owner and renames it over
    // the file the target names; the folder is synced.
    bool commit();
    // The same by one rename on any disk, for a caller that keeps a whole copy of the earlier
    // file and a record of its own step (a restore's safety copy and note), which put the
    // earlier file back after a cut: the new file's room is not needed a second time. A disk
    // that refuses the rename over the name (ntfs-3g after a cut one) gets commit()'s way.
    bool commitOverKeptEarlier();
    // The same, keeping the earlier file aside: confirm() lets it go, undo() puts it back (or
    // removes the new file when there was none).
    bool commitKeepingEarlier();
    void confirm();
    void undo();
    // Completes the file under pendingName() beside the file the target names; the target is
    // not touched. It stays locked while the writer holds it. Where the disk's rename over a
    // file is not one step and it lacks the room for the whole copy publish() writes, refused
    // before the pending file is made (refusedForRoom()).
    bool commitPending();
    // Puts the pending file in place over the target. Final. Where a rename over a file is not
    // one step (DiskNames::renamesInOneStep(): a stick's FAT or exFAT, NTFS through ntfs-3g,
    // whose rename a pull can cut in parts that lose the file) a whole copy is renamed into
    // place and the pending file removed after it.
    bool publish();
    // Lets go of the pending file without removing it (a recovery puts it in place).
    void keepPending();
    // Removes what was not committed. False when a file it made could not be removed (its
    // disk taken away): it stays for a recovery.
    bool cancel();

    const QString& target() const { return m_target; }
    // The file the target names, as the system spells it.
    const QByteArray& resolvedTarget() const { return m_resolved; }
    Failure failure() const { return m_failure; }
    // The system's error number of the failed step (0 when none).
    int error() const { return m_error; }
    // What failed, naming the target, in the user's language where the program links its
    // string table (English otherwise).
    QString errorString() const;
    // The name a file of someone else's held, for Failure::InTheWay.
    const QByteArray& inTheWay() const { return m_inTheWay; }
    // Where a rename over a file is not one step (DiskNames::renamesInOneStep(): every disk
    // served through FUSE, a stick's FAT, exFAT or NTFS, whose rename over a file takes several
    // disk writes, so that a cut between may lose the file) commit() never renames over the
    // earlier file what it has no other whole copy of. It records what it replaces and what it
    // puts there (DiskNames::ReplaceRecord, written and synced first), the new file is renamed
    // to a kept name of its own beside the target (DiskNames::keptNameBeside()), and then:
    // where the disk keeps hard links (ntfs-3g), the earlier file takes a second name beside the
    // record (DiskNames::earlierAsideFor()) and the kept file is renamed over it; elsewhere a
    // whole copy of it is written and renamed into place, or, where the disk lacks the room for
    // a second copy, its bytes are written into the earlier file's own file under a mark
    // (DiskNames::writeIntoTarget()), or, where it lacks the room for what the new file is
    // larger by too, the earlier file is renamed to its second name beside the record
    // (DiskNames::earlierAsideFor()) and the kept file to the free name: a cut in either rename
    // leaves the other file whole under a name the record knows. The kept file (or the earlier
    // file's second name) and the record go after it. Where the disk lacks even the room for the
    // record, it is refused beforehand (refusedForRoom()). A run that meets a record finishes the
    // replace while the disk shows what it recorded (finish()): the whole one of the new and the
    // earlier file is in place.
    //
    // What a failed commit left there, for the words of a message:
    enum class Left {
        Earlier,       // the earlier file as it was (or none); nothing of the new one
        KeptOrEarlier, // the disk stopped answering as the new file was being kept: under
                       // keptAs() if it was, and the next run puts it in place; else the
                       // earlier file as it was
        Kept,          // the new file whole under keptAs(); the next run puts it in place
    };
    Left left() const { return m_left; }
    // After a commit that failed while it put the new file in place on a disk whose rename is
    // not one step: the name under which the whole new file is kept (empty when the earlier
    // file was never touched). finish() of the target puts it in place while the target holds
    // the earlier file or is missing. Also set after a commit that succeeded but could not
    // remove the kept file (its disk taken away right after): finish() of the target removes
    // it, as the target holds its bytes; a caller that keeps a record of its step keeps it
    // until then.
    const QByteArray& keptAs() const { return m_keptAs; }
    // Whether the failed commit was refused before it touched anything: the disk lacks the
    // room a replace through a kept file needs (error() ENOSPC): the new file's once and a few
    // blocks for its record, beside the earlier file; the earlier file is as it was. roomNeeded():
    // what the step needs free on the disk as it was before the step; roomFree(): what the disk has
    // then (bytes; -1 where it cannot be told).
    bool refusedForRoom() const { return m_refusedForRoom; }
    qint64 roomNeeded() const { return m_roomNeeded; }
    qint64 roomFree() const { return m_roomFree; }
    // The words of a step refused for room, naming the target, with what it needs and what the
    // disk has (bytes) as sizeWords() gives them: "not replaced" where a file stands under the
    // name, else "not written".
    static QString roomWords(const QString& target, qint64 needed, qint64 free);
    // A size as the user reads it ("840 KB", "25,60 MB" in the user's number format).
    static QString sizeWords(qint64 bytes);

    // What finish() did beside a target, for the words of a message.
    struct Finished {
        enum class Why {
            WrittenSince, // the target holds neither the earlier file its record names nor the
                          // new one: written since by something that knows no kept files
            NoRecord,     // kept by an earlier version, which wrote no record, beside another file
            Untrusted,    // its record damaged or changed, or the kept file changed
        };
        struct Standing {
            QByteArray kept;
            Why why;
        };
        QByteArray target;        // as its folder lists it
        QList<QByteArray> placed; // kept files put in place
        QList<Standing> standing; // kept files left as they are, under their names
        // Working files of the target's that the disk lists but cannot read, and names of
        // working files that lead to the target's own file, counted once (Leftovers): left as
        // they are, for a disk check.
        QList<QByteArray> unreadable;
        QList<QByteArray> secondNames;
        int error = 0; // a step that failed: what is left stays for a later run
        // Words for what was left standing and what needs a disk check, naming the target and
        // each file, in the user's language ("" for none).
        QString words() const;
    };
    // Finishes the replaces a cut left unfinished beside the file the target names, by their
    // records (oldest first) and only while the disk shows what a record recorded: where the
    // target is missing or still holds the earlier file, the kept file (holding the new one)
    // goes in place as a whole copy and then goes; where the target already holds the new
    // file, the kept file and the record go; where it holds anything else (written since), or
    // the record or the kept file is not what was written, nothing is touched and the kept file
    // is told as standing. A kept file without a record (an earlier version's) goes in place
    // only where the target is missing and goes where the target holds its bytes; else it is
    // left standing. A kept file a living writer holds is left to it; the dead writers'
    // temporaries go. Run by every open() of a writer for the target (finishedAtOpen()).
    static Finished finish(const QString& target);
    // The same, for callers that need no words: finish().error; *rfinished (when given) tells
    // whether a kept file was put in place.
    static int finishInterrupted(const QString& target, bool* rfinished = nullptr);
    // What the last open() finished beside its target first.
    const Finished& finishedAtOpen() const { return m_finishedAtOpen; }
    // "<file the target names>.pending".
    static QByteArray pendingName(const QString& target);
    // Puts the pending file of the target in place as publish() does; 0 or errno. earlier:
    // what the target holds by the caller's record (as placeWhole() takes it).
    static int publishPending(const QString& target,
                              const DiskNames::Fingerprint* earlier = nullptr);
    // What killed writers left beside the file the target names: its pending file and its
    // temporaries that no living writer holds, with what a library kept beside a named one
    // (its journal, its lock file), companions first; rinUse: a living writer holds one, or
    // one that cannot be looked at. A file counts as a writer's only when it carries the mark
    // the writer set on it under that name, or when its name carries the token that goes with
    // its random part (a temporary's name is made so; it is what tells on a file system that
    // keeps no marks, a stick's FAT or exFAT), never by the look of its name alone. A pending
    // file without its mark is found where the file system keeps no marks, as the caller's own
    // record names it.
    // error: the folder could not be read (errno); nothing is known of what it holds, but for
    // a pending file of a folder the user may write and not list (EACCES).
    // unreadable: names of a writer's working files that the folder lists but the disk cannot
    // read (ntfs-3g after a cut), neither held nor finished: only a disk check takes them away.
    // secondNames: a working file's name that leads to the target's own file, which the disk
    // counts once (ntfs-3g after a cut link): removing it removes the target.
    struct Leftovers {
        QByteArray pending;
        QList<QByteArray> temporaries;
        QList<QByteArray> unreadable;
        QList<QByteArray> secondNames;
        int error = 0;
        // Whether something of a writer's may lie there unseen: a listing that failed, but for
        // a folder the user may not list, whose pending file was looked up by name.
        bool unseen() const { return error != 0 && error != EACCES; }
    };
    static Leftovers leftovers(const QString& target, bool* rinUse = nullptr);
    // Removes the temporaries that killed writers left beside the file the target names.
    static void removeLeftovers(const QString& target);

    // Test hook: writes fail with ENOSPC once the file would exceed this many bytes (-1: no
    // limit), as a full disk would make them.
    static void setWriteLimitForTesting(qint64 limit);

private:
    enum class State { Closed, Writing, Committed, Pending, Done };
    bool start(const QString& target, Access access, bool named);
    bool resolveTarget(const QString& target, Access access, bool* rthere);
    bool failWith(Failure failure, int error);
    bool complete();
    bool holdNamedTemporary();
    bool giveAttributes();
    bool nameTemporary();
    bool closeChecked();
    bool putInPlace(bool keepEarlier);
    bool replaceThroughKeptFile();
    bool keepEarlierAsCopy();
    bool removeTemporary();
    // A whole copy put in place is written by a writer of its own.
    friend int DiskNames::placeWhole(const QByteArray&, const QByteArray&, const QString&, int*,
                                     int*, const DiskNames::Fingerprint*);
    void closeHandle();
    bool refuseForRoom(qint64 needed);
    void stopHashing() { m_hashing = false; }
    static Leftovers leftoversOf(const QByteArray& resolved, bool* rinUse = nullptr);
    static void sweep(const QByteArray& resolved);

    State m_state = State::Closed;
    QString m_target;
    QByteArray m_resolved;
    QByteArray m_temporary;
    QByteArray m_earlier; // the earlier file kept aside
    QByteArray m_pending;
    QByteArray m_inTheWay;
    QByteArray m_keptAs;
    QByteArray m_model; // whose mode, ACL and owner the file gets (empty: the target's)
    Left m_left = Left::Earlier;
    bool m_placing = false;       // a whole copy put in place: a plain rename, nothing finished
    bool m_earlierCopied = false; // the earlier file kept aside is a copy of it
    bool m_viaKept = false;       // the commit went through a kept file
    bool m_refusedForRoom = false;
    qint64 m_roomNeeded = -1;
    qint64 m_roomFree = -1;
    // The new file's SHA-256 while every byte comes through write() in order.
    DiskNames::Sha256 m_hash;
    bool m_hashing = false;
    Finished m_finishedAtOpen;
    Access m_access = Access::Ordinary;
    int m_fd = -1;
    qint64 m_position = 0;
    dev_t m_device = 0; // the new file once in place
    ino_t m_inode = 0;
    bool m_completed = false;
    bool m_adopted = false; // the temporary was handed over finished (adopt)
    Failure m_failure = Failure::None;
    int m_error = 0;
};
