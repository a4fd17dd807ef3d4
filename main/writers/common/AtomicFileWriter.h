#pragma once
// Writes a file so that nothing is ever half-written: the bytes go to a temporary file in the
// target's folder; finish() flushes, syncs and renames it into place, keeping a previous file
// of the same name aside; confirm() drops that copy once the caller's transaction committed,
// abandon() (also run by the destructor when not confirmed) removes the new file and puts the
// previous one back.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside vstrTarget. False with errorString() on failure.
    bool open(const QString& target);
    // Appends the bytes; False (and every later write False) when they could not be written.
    bool write(const QByteArray& bytes);
    // Flushes, syncs, closes and renames the temporary file to the target.
    bool finish();
    // The new file stays; the previous one is removed.
    void confirm();
    // Removes the temporary or new file and restores the previous one.
    void abandon();

    const QString& target() const { return m_target; }
    const QString& errorString() const { return m_error; }
    qint64 bytesWritten() const { return m_written; }

    // Test hook: writes fail once the file would exceed this many bytes (-1: no limit), as a
    // full disk would make them.
    static void setWriteLimitForTesting(qint64 limit);

private:
    enum class State { Closed, Writing, Finished, Confirmed };
    bool fail(const QString& message);

    State m_state = State::Closed;
    QString m_target;
    QString m_tempPath;
    QString m_backupPath;
    std::unique_ptr<QFile> m_file;
    qint64 m_written = 0;
    bool m_failed = false;
    QString m_error;
};
