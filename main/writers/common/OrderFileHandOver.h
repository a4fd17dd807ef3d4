#pragma once
// The hand-over of an order file, all or nothing across a crash. Before the file is written,
// an entry (order, final file name) is committed to a small journal table of its own. The
// complete file waits under its pending name; the writer's transaction marks the entry
// written together with the payments and the order, and only after that commit is the
// pending file put in place and the entry dropped.
//
// Recover() finishes what a crash interrupted: for an entry marked written it puts the
// pending file in place, for any other it removes the pending and temporary files (the
// database then still shows the order unwritten). It runs at program start and before any
// order file is written.
//
// The entry also records which disk the folder lay on when the write began. A recovery that
// finds the folder on another disk (the stick taken away and its mount folder left, empty, on
// the disk beneath) cannot tell what lies on that disk: it keeps the entry, says why, and
// finishes it once the disk is mounted there again. Entries without that record (made by an
// earlier version) are taken as before.

#include "FolderIdentity.h"

#include <QString>
#include <cstdint>

class clsDatabase;

class OrderFileHandOver {
public:
    explicit OrderFileHandOver(clsDatabase& db);
    OrderFileHandOver(const OrderFileHandOver&) = delete;
    OrderFileHandOver& operator=(const OrderFileHandOver&) = delete;

    // Commits the journal entry; run it outside the writer's transaction, before the file is
    // created. False with errorString() when the database refuses, or when the name is longer
    // than an order keeps (kLongestFileName characters).
    bool Begin(int32_t vlOrderId, const QString& rstrTarget);
    static constexpr qsizetype kLongestFileName = 255;
    // Inside the writer's transaction: once it commits, the file belongs to the order.
    bool MarkWritten();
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

    // Finishes every interrupted hand-over. False with a reason when an entry could not be
    // finished; it stays for the next run. Nothing to do on a read-only database.
    static bool Recover(clsDatabase& db, QString* rstrError = nullptr);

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
    bool m_folderWasThere = false;
    FolderIdentity m_disk; // the folder's disk when the write began
    QString m_error;
};
