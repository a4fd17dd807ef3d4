#pragma once
// Writers' temporaries as other processes leave them beside a user's file: one whose writer
// was killed, one a living writer (of this user or another) still holds, and files of the
// user's whose names only look like them. The temporaries are made by the real writer in a
// child process, so the test sees exactly what a run of the program leaves.

#include "UserFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace work_files {

// Names of a user's own files beside a file called name that look like a writer's: kept by
// every writer and every sweep.
inline QStringList lookalikesOf(const QString& name) {
    return {name + QStringLiteral(".tmp.Januar"),   name + QStringLiteral(".backup.tmp"),
            name + QStringLiteral(".tmp.a1B2c3"),   name + QStringLiteral(".Xy12Z9.tmp"),
            name + QStringLiteral(".tmp.pdf.1x9"),  name + QStringLiteral(".tmp.a1B2c3-journal"),
            name + QStringLiteral(".tmp.gone00.lock"), name + QStringLiteral(".tmp.Rechnung2024")};
}

namespace detail {

inline bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// In the child: runs as that user (uid 0: as the parent), opens a named temporary for the
// target, writes half a file and, for SQLite's sake, its journal; tells the temporary's name.
inline void startWriter(const QByteArray& target, uid_t uid, int tell, UserFileWriter& writer) {
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
        ::_exit(2);
    if (!writer.openNamed(QFile::decodeName(target)) || !writer.write("half a file"))
        ::_exit(3);
    const QByteArray name = writer.temporaryName();
    QFile journal(QFile::decodeName(name + "-journal"));
    if (!journal.open(QIODevice::WriteOnly))
        ::_exit(4);
    journal.close();
    const quint32 size = quint32(name.size());
    if (::write(tell, &size, sizeof size) != ssize_t(sizeof size) ||
        ::write(tell, name.constData(), size) != ssize_t(size))
        ::_exit(5);
}

} // namespace detail

// A writer killed while it wrote: its temporary (with a journal) is left, held by nobody.
// Returns the temporary's name, empty when none could be made.
inline QByteArray leaveKilledTemporary(const QString& target, uid_t uid = 0) {
    int tell[2];
    if (::pipe(tell) != 0)
        return {};
    const QByteArray native = QFile::encodeName(target);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tell[0]);
        UserFileWriter writer;
        detail::startWriter(native, uid, tell[1], writer);
        ::_exit(0); // as a kill: nothing of the writer's own is undone
    }
    ::close(tell[1]);
    quint32 size = 0;
    QByteArray name;
    if (detail::readAll(tell[0], reinterpret_cast<char*>(&size), sizeof size) && size < 4096) {
        name.resize(size);
        if (!detail::readAll(tell[0], name.data(), size))
            name.clear();
    }
    ::close(tell[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return name;
}

// A writer in another process that holds its temporary until the object goes.
class LivingWriter {
public:
    explicit LivingWriter(const QString& target, uid_t uid = 0) {
        int tell[2];
        int hold[2];
        if (::pipe(tell) != 0)
            return;
        if (::pipe(hold) != 0) {
            ::close(tell[0]);
            ::close(tell[1]);
            return;
        }
        const QByteArray native = QFile::encodeName(target);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(tell[0]);
            ::close(hold[1]);
            UserFileWriter writer;
            detail::startWriter(native, uid, tell[1], writer);
            ::close(tell[1]);
            char byte = 0;
            while (::read(hold[0], &byte, 1) < 0) {
            }
            const QByteArray journal = writer.temporaryName() + "-journal";
            writer.cancel();
            ::unlink(journal.constData());
            ::_exit(0);
        }
        ::close(tell[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        quint32 size = 0;
        if (detail::readAll(tell[0], reinterpret_cast<char*>(&size), sizeof size) &&
            size < 4096) {
            m_name.resize(size);
            if (!detail::readAll(tell[0], m_name.data(), size))
                m_name.clear();
        }
        ::close(tell[0]);
    }
    ~LivingWriter() { end(); }
    LivingWriter(const LivingWriter&) = delete;
    LivingWriter& operator=(const LivingWriter&) = delete;

    // Its temporary (empty when it could not start).
    const QByteArray& temporary() const { return m_name; }
    // It lets go of its temporary, which it removes, and ends.
    void end() {
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
    QByteArray m_name;
};

} // namespace work_files
