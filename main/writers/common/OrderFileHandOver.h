#pragma once
// The hand-over of an order file, all or nothing across a crash. Before the file is written,
// an entry (order, final file name) is committed to a small journal table of its own. The
// complete file waits under its pending name; the writer's transaction marks the entry
// written together with the payments and the order, and only after that commit is the
// pending file put in place and the entry dropped.
//
// The entry records what the hand-over replaces and what it puts there: a fingerprint (size
// and SHA-256) of the earlier file under the name when the write began (or that there was
// none), and, with the mark "written", one of the complete pending file. Recover() acts on a
// written entry only while the disk still shows what it recorded: it puts the pending file in
// place where the target still holds the earlier file or is missing, removes what is left where
// the target already holds the new file, and where the target holds anything else (written
// since) it touches nothing, keeps the pending file under its name and says so. For any other
// entry it removes the pending and temporary files (the database then still shows the order
// unwritten). It runs at program start and before any order file is written.
//
// The entry also records which disk the folder lay on when the write began, by the file
// system's own identity (FolderIdentity). A recovery that finds the folder on another disk
// (the stick taken away and its mount folder left, empty, on the disk beneath, or another
// stick mounted there) cannot tell what lies on that disk: it keeps the entry, says why, and
// finishes it once the disk is mounted there again. The user may let such a waiting entry go
// (LetGo()). Entries without these records (made by an earlier version) are taken as before.

#include "DiskNames.h"
#include "FolderIdentity.h"

#include <QList>
#include <QString>
#include <cstdint>

class clsDatabase;

class OrderFileHandOver {
public:
    explicit OrderFileHandOver(clsDatabase& db);
    OrderFileHandOver(const OrderFileHandOver&) = delete;
    OrderFileHandOver& operator=(const OrderFileHandOver&) = delete;

    // Commits the journal entry with the fingerprint of the earlier file; run it outside the
    // writer's transaction, before the file is created. False with errorString() when the
    // database refuses, when the name is longer than an order keeps (kLongestFileName
    // characters), or when a file that is not the program's holds the pending name (a complete
    // order file a recovery kept there).
    bool Begin(int32_t vlOrderId, const QString& rstrTarget);
    static constexpr qsizetype kLongestFileName = 255;
    // Inside the writer's transaction, once the pending file is complete: records its
    // fingerprint (complete: the one its writer took from the bytes it wrote; else the file is
    // read for it); once the transaction commits, the file belongs to the order. False when the
    // pending file cannot be read.
    bool MarkWritten(const DiskNames::Fingerprint* complete = nullptr);
    // Whether the file a path leads to holds what was written (complete: the fingerprint given
    // to MarkWritten()), as a recovery may put it in place while it tells of something else.
    static bool HoldsWritten(const QString& target, const DiskNames::Fingerprint& complete);
    // Drops the entry, after the file is in place, once its folder shows nothing of the write
    // left beside it. A failure is harmless: the next recovery finds the entry and does the
    // same.
    void End();
    // After the write was abandoned: drops the entry once the folder shows nothing of the write
    // left. Where the writer could not remove what it made (filesRemoved false), or the folder
    // that was there cannot be read (the disk taken away while it wrote), the entry stays, so
    // that a recovery removes the files once the disk is back, whatever the next file's name.
    void Abandon(bool filesRemoved);

    const QString& errorString() const { return m_error; }

    // An entry a recovery kept for a later run (its disk not there, its folder not readable).
    struct Waiting {
        int64_t entry = 0;
        int32_t orderId = 0;
        QString target;
        bool written = false;
    };
    // Finishes every interrupted hand-over. False with words for the user (naming the order
    // and its file) when an entry could not be finished, which then stays for the next run
    // (listed in *rwaiting), or when the recovery found something else than it recorded and
    // touched nothing. Nothing to do on a read-only database.
    static bool Recover(clsDatabase& db, QString* rstrError = nullptr,
                        QList<Waiting>* rwaiting = nullptr);
    // The user lets waiting entries go: each is dropped, with what its write left that the
    // program can see (its temporaries, the pending file of an order not written). The order
    // stays recorded as it is: an order recorded as written can be written again, and its
    // complete file, where it can be seen, is kept under its pending name. Words for the user
    // in *rstrDone (what was kept).
    static bool LetGo(clsDatabase& db, const QList<Waiting>& waiting, QString* rstrDone = nullptr);

    // Points of a hand-over at which a test may stop the process.
    enum class Step { PendingComplete, Committed, Published };
    static void reached(Step step);
    static void setStepHookForTesting(void (*hook)(Step));

private:
    // Whether the folder, on the disk it lay on when the write began, shows none of the
    // write's temporaries (and, pendingToo, its pending file) and could be read whole, or was
    // not there when the write began.
    bool nothingLeft(bool pendingToo) const;
    void keepForRecovery(const char* why);
    void dropOwnEntry();

    clsDatabase& m_db;
    int64_t m_id = 0;
    QString m_target;
    QString m_earlier; // the fingerprint of the file under the name when the write began
    bool m_folderWasThere = false;
    FolderIdentity m_disk; // the folder's disk when the write began
    QString m_error;
};
