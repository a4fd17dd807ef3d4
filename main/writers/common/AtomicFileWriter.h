#pragma once
// The order files' writer over the one way a file is put into a user's folder
// (UserFileWriter): the bytes go to a temporary in the folder of the file the target names;
// finish() syncs it and renames it into place, keeping a previous file of the same name aside;
// confirm() drops that copy once the caller's transaction committed, abandon() (also run by
// the destructor when not confirmed) removes the new file and puts the previous one back.
//
// For a hand-over that must survive a crash, finishPending() completes the file under the
// pending name beside the target (pendingName) instead, and publish() renames it into place
// once the database has recorded it. The temporary and pending files stay locked (flock) while
// their writer lives, so a recovery run elsewhere can tell them from a dead writer's leftovers.
//
// The bytes are written and synced by a thread of the writer's own, in chunks: building the
// file, the kernel's copying and the disk's work overlap. startSync() lets the final sync run
// while the caller does other work; finish() and finishPending() wait for it.

#include "DiskNames.h"
#include "UserFileWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class AtomicFileWriter {
public:
    AtomicFileWriter();
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside vstrTarget. False with errorString() on failure.
    bool open(const QString& target);
    // Appends the bytes; False (and every later write False) when they could not be written.
    bool write(const QByteArray& bytes);
    // No more bytes: the rest is written and the file synced in the background. Optional; False
    // when an earlier write failed.
    bool startSync();
    // Flushes, syncs, closes and renames the temporary file to the target.
    bool finish();
    // Flushes and syncs the temporary file and renames it to pendingName(target); the folder
    // is synced. The target is not touched yet.
    bool finishPending();
    // Puts the pending file in place over the target (replacing an earlier file) and syncs the
    // folder. Final: abandon() does nothing afterwards.
    // The complete file's fingerprint once it waits under its pending name (finishPending()):
    // from its bytes as they were written.
    bool pendingFingerprint(DiskNames::Fingerprint* rprint) const;
    bool publish();
    // The new file stays; the previous one is removed.
    void confirm();
    // Removes the temporary or new file and restores the previous one. False when a file it
    // made could not be removed (its disk taken away).
    bool abandon();
    // Lets go of a pending file without removing it (its order is recorded as written; the
    // recovery puts it in place).
    void keepPending();

    const QString& target() const { return m_target; }
    const QString& errorString() const { return m_error; }
    qint64 bytesWritten() const { return m_written; }

    // Test hook: writes fail once the file would exceed this many bytes (-1: no limit), as a
    // full disk would make them.
    static void setWriteLimitForTesting(qint64 limit);

    // "<file the target names>.pending": the complete file waiting for its database commit.
    static QString pendingName(const QString& target);
    // Pending and temporary files of the target that no living writer holds; rinUse tells
    // whether a living writer holds one. As text, for a message.
    static QStringList leftovers(const QString& target, bool* rinUse = nullptr);
    // Puts a pending file in place as publish() does (the recovery's step).
    static bool publishPending(const QString& target, QString* error = nullptr);

private:
    class Flusher;
    enum class State { Closed, Writing, Pending, Finished, Confirmed };
    bool fail(const QString& message);
    bool failWrite(int error);
    // The one way's failure in the writers' words.
    bool failFile();
    // Waits until every byte is written and synced; False with the reason otherwise.
    bool completeSync();
    void stopFlusher();

    State m_state = State::Closed;
    QString m_target;
    UserFileWriter m_file;
    std::unique_ptr<Flusher> m_flusher;
    std::string m_chunk; // bytes not yet handed to the flusher
    qint64 m_written = 0;
    bool m_syncStarted = false;
    bool m_failed = false;
    QString m_error;
};
