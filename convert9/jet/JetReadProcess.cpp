#include "JetReadProcess.h"

#include "DescriptorPath.h"

#include "DiskNames.h"
#include "JetFileReader.h"
#include "JetImport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) ||                         \
    __has_feature(thread_sanitizer)
#define QL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QL_SANITIZED 1
#endif

namespace {

// Exit codes of the child: done, refused with a reason on the pipe, out of its memory, or
// left by an exception of another kind.
constexpr int ChildDone = 0;
constexpr int ChildRefused = 3;
constexpr int ChildOutOfMemory = 4;
constexpr int ChildThrew = 5;
constexpr int ChildNoRoom = 6; // the folder it writes into is full

// Lines on the pipe: a tag, a blank and a percent-encoded text.
constexpr char TableTag = 'T';    // a table's reading begins
constexpr char NameTag = 'N';     // a user table of the catalogue
constexpr char PropertyTag = 'P'; // a property: encoded name, blank, encoded value
constexpr char ErrorTag = 'E';
constexpr char DoneTag = 'K';
constexpr char NoRoomTag = 'R'; // the folder's full: the system's words

class ChildChannel {
public:
    explicit ChildChannel(int fd) : m_fd(fd) {}
    void send(char tag, const QByteArray& payload) {
        QByteArray line;
        line.reserve(payload.size() + 3);
        line += tag;
        line += ' ';
        line += payload;
        line += '\n';
        const char* p = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(ChildRefused); // the caller is gone
            p += n;
            left -= n;
        }
    }
    void send(char tag, const QString& text) { send(tag, text.toUtf8().toPercentEncoding()); }

private:
    int m_fd;
};

qint64 residentBytes(pid_t pid) {
    QFile statm(pid == 0 ? QStringLiteral("/proc/self/statm")
                         : QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields[1].toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
}

// The processor time a child has spent so far (user and system), in milliseconds.
qint64 processorMilliseconds(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The command name is in parentheses and may hold blanks: fields count from its end.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const qint64 used = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks > 0 ? used * 1000 / ticks : 0;
}

// What the child may hold: the address space its caller held plus the allowance.
qint64 g_heldAtStart = 0;
qint64 g_allowance = 0;
long g_pageSize = 4096;

// libmdb and GLib abort (or use a null pointer) when an allocation fails. A child that ends so
// while holding more than half its allowance ran out of memory; it is told as such, not as a
// crash. Only async-signal-safe calls here.
void endOnCrashNearTheLimit(int sig) {
    char text[64] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        qint64 pages = 0;
        for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            pages = pages * 10 + (text[i] - '0');
        if (pages * g_pageSize - g_heldAtStart > g_allowance / 2)
            ::_exit(ChildOutOfMemory);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// In the child, before anything is read.
void prepareChild(const JetReadProcess::Limits& limits) {
    // A crash of libmdb ends the child the plain way, not through handlers the caller (a
    // test runner, the fuzzer) installed for its own faults.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        ::signal(sig, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The work a read may do, counted in processor time: a busy machine slows a read down but
    // adds nothing to it. The caller watches it more finely; this holds should the caller not
    // be given the processor.
    if (limits.cpuMilliseconds > 0) {
        rlimit cpu{};
        cpu.rlim_cur = rlim_t(limits.cpuMilliseconds / 1000 + 2);
        cpu.rlim_max = cpu.rlim_cur + 2;
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
    // libmdb tells of what it cannot parse on the standard output and error, with dumps of
    // whole pages (gigabytes for a file on which it loops); the reasons that count go to the
    // caller through the pipe.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }
#ifndef QL_SANITIZED
    // The address space the caller's process already holds plus the allowance. Memory the
    // caller had freed goes back first, so that little of the allowance hides in the heap the
    // child inherits. (The sanitizers reserve terabytes of address space; there the caller
    // watches the memory.)
    ::malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    qint64 current = 0;
    if (statm.open(QIODevice::ReadOnly))
        current =
            statm.readAll().split(' ').value(0).toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
    if (current > 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(current + limits.memoryBytes);
        if (::setrlimit(RLIMIT_AS, &limit) == 0) {
            g_heldAtStart = current;
            g_allowance = limits.memoryBytes;
            g_pageSize = ::sysconf(_SC_PAGESIZE);
            for (int sig : {SIGABRT, SIGSEGV, SIGBUS})
                ::signal(sig, endOnCrashNearTheLimit);
        }
    }
#else
    (void)limits;
#endif
}

struct ChildOutcome {
    QList<QPair<char, QByteArray>> lines;
    JetReadProcess::Result result;
};

// Runs body in a child and waits for it within the limits, handing progress and lines over.
ChildOutcome runChild(const QString& jetPath, const JetReadProcess::Limits& limits,
                      const JetReadProcess::Progress& progress,
                      const std::function<bool(ChildChannel&)>& body) {
    ChildOutcome out;
    JetReadProcess::Result& r = out.result;
    const QString name = shownPath(jetPath);
    JetFileReader::PrepareEnvironment();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        r.error = QStringLiteral("The file \"%1\" cannot be read: no pipe.").arg(name);
        return out;
    }
    std::fflush(nullptr);
    const qint64 baseline = residentBytes(0);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        r.error = QStringLiteral("The file \"%1\" cannot be read: no child process.").arg(name);
        return out;
    }
    if (pid == 0) {
        ::close(fds[0]);
        prepareChild(limits);
        ChildChannel channel(fds[1]);
        // The child holds a copy of the caller's stack: nothing may unwind into it.
        bool ok = false;
        try {
            ok = body(channel);
        } catch (const std::bad_alloc&) {
            ::_exit(ChildOutOfMemory);
        } catch (...) {
            ::_exit(ChildThrew);
        }
        if (ok)
            channel.send(DoneTag, QByteArray());
        ::_exit(ok ? ChildDone : ChildRefused);
    }
    ::close(fds[1]);
    const int fd = fds[0];
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    const auto start = std::chrono::steady_clock::now();
    QByteArray buffer;
    bool pipeOpen = true;
    int status = 0;
    rusage usage{}; // the child's, once it has ended
    bool exited = false;
    QString stopped; // why the child was stopped here
    const auto tooMuchWork = [&] {
        return QStringLiteral("The file \"%1\" is damaged: reading it took more than %2 seconds "
                              "of processor time.")
            .arg(name)
            .arg(limits.cpuMilliseconds / 1000.0);
    };
    bool notTheFile = false; // stopped for a reason that says nothing about the file
    const auto outOfMemory = [&] {
        return QStringLiteral("The file \"%1\" is damaged: reading it took more than %2 MB of "
                              "memory.")
            .arg(name)
            .arg(limits.memoryBytes / (1024 * 1024));
    };
    const auto takeLines = [&] {
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            const QByteArray line = buffer.left(nl);
            buffer.remove(0, nl + 1);
            if (line.size() < 2)
                continue;
            const char tag = line[0];
            const QByteArray payload = line.mid(2);
            if (tag == TableTag && progress)
                progress(QString::fromUtf8(QByteArray::fromPercentEncoding(payload)));
            out.lines.append({tag, payload});
        }
    };
    while (true) {
        if (pipeOpen) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
            char chunk[4096];
            while (true) {
                const ssize_t n = ::read(fd, chunk, sizeof chunk);
                if (n > 0) {
                    buffer.append(chunk, n);
                    continue;
                }
                if (n == 0)
                    pipeOpen = false;
                else if (errno == EINTR)
                    continue;
                break;
            }
            takeLines();
        } else {
            ::usleep(5000);
        }
        const pid_t w = ::wait4(pid, &status, WNOHANG, &usage);
        if (w == pid) {
            exited = true;
            break;
        }
        // Still reading: the caller's windows paint before a limit is looked at, so that a
        // child stopped at a limit was waited for with at least one call back, however
        // seldom this process was given the processor.
        if (progress)
            progress(QString());
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        if (limits.cpuMilliseconds > 0 && processorMilliseconds(pid) > limits.cpuMilliseconds) {
            stopped = tooMuchWork();
        } else if (limits.milliseconds > 0 && elapsed > limits.milliseconds) {
            // A child that has not used its work in all that time was stopped or waits on a
            // disk that does not answer: nothing the file did.
            notTheFile = true;
            stopped = QStringLiteral("Reading the file \"%1\" was stopped after %2 seconds: the "
                                     "reading process did not go on (it was stopped, or the "
                                     "disk did not answer). Try again.")
                          .arg(name)
                          .arg(limits.milliseconds / 1000);
        } else if (residentBytes(pid) - baseline > limits.memoryBytes)
            stopped = outOfMemory();
        if (!stopped.isEmpty()) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
    }
    if (exited) {
        // What the child wrote before it left.
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
            buffer.append(chunk, n);
        takeLines();
    }
    ::close(fd);
    r.childStatus = status;
    r.damaged = true;
    if (!stopped.isEmpty()) {
        r.error = stopped;
        r.damaged = !notTheFile;
        r.stalled = notTheFile;
        return out;
    }
    const bool done = WIFEXITED(status) && WEXITSTATUS(status) == ChildDone &&
                      !out.lines.isEmpty() && out.lines.last().first == DoneTag;
    if (done) {
        r.ok = true;
        r.damaged = false;
        return out;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == ChildOutOfMemory) {
        r.error = outOfMemory();
        return out;
    }
    // Its own processor time limit, reached while this side was not looking.
    const qint64 used = (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    if (WIFSIGNALED(status) && limits.cpuMilliseconds > 0 &&
        (WTERMSIG(status) == SIGXCPU ||
         (WTERMSIG(status) == SIGKILL && used >= limits.cpuMilliseconds))) {
        r.error = tooMuchWork();
        return out;
    }
    for (const auto& line : out.lines)
        if (line.first == ErrorTag)
            r.error = QString::fromUtf8(QByteArray::fromPercentEncoding(line.second));
    if (WIFEXITED(status) && WEXITSTATUS(status) == ChildNoRoom) {
        // Nothing the file did: the folder the copy is written into has no room left.
        r.damaged = false;
        for (const auto& line : out.lines) {
            if (line.first != NoRoomTag)
                continue;
            const qsizetype blank = line.second.indexOf(' ');
            r.noRoomIn = QString::fromUtf8(QByteArray::fromPercentEncoding(line.second.left(blank)));
            r.error =
                QString::fromUtf8(QByteArray::fromPercentEncoding(line.second.mid(blank + 1)));
        }
        return out;
    }
    const bool refused = WIFEXITED(status) && WEXITSTATUS(status) == ChildRefused;
    const bool crashed = WIFSIGNALED(status);
    r.unexpectedEnd = !refused && !crashed;
    if (r.error.isEmpty() || !refused)
        r.error =
            QStringLiteral("The file \"%1\" is damaged: reading it stopped abnormally.").arg(name);
    return out;
}

} // namespace

JetReadProcess::Limits JetReadProcess::LimitsFor(const QString& jetPath) {
    // libmdb reads some ten megabytes a second here; a whole file is read in a fraction of
    // this work, a looping one is stopped within seconds of processor time, however busy the
    // machine. The clock only ends a child that does not go on at all.
    const qint64 size = std::max<qint64>(QFileInfo(jetPath).size(), 0);
    Limits limits;
    limits.cpuMilliseconds = int(std::min<qint64>(3000 + size / 1024 * 1000 / 1024, 600000));
    limits.milliseconds = int(std::min<qint64>(
        std::max<qint64>(300000, qint64(limits.cpuMilliseconds) * 30), 3600000));
    limits.memoryBytes = 256 * 1024 * 1024 + 2 * size;
    return limits;
}

JetReadProcess::Result JetReadProcess::ImportDatabase(const QString& jetPath,
                                                      const QString& sqlitePath,
                                                      const Progress& progress,
                                                      std::optional<Limits> limits) {
    Result r;
    if (QFileInfo::exists(sqlitePath)) {
        r.error = QStringLiteral("%1 exists already.").arg(sqlitePath);
        return r;
    }
    // The child writes into a folder of its own, which goes with everything in it whatever
    // way the child ends; a whole file is then linked into place.
    const QFileInfo target(sqlitePath);
    QTemporaryDir work(
        target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!work.isValid()) {
        r.error = QStringLiteral("Cannot create a folder beside %1: %2")
                      .arg(sqlitePath, work.errorString());
        return r;
    }
    const QString inWork = work.filePath(QStringLiteral("import.db"));
    ChildOutcome out = runChild(
        jetPath, limits.value_or(LimitsFor(jetPath)), progress, [&](ChildChannel& channel) {
            QString error;
            const bool ok =
                JetImport::ImportDatabase(jetPath, inWork, &error, [&](const QString& table) {
                    channel.send(TableTag, table);
                });
            if (!ok) {
                // A write that found no room is no fault of the file (SQLite's own words for
                // it, as the new file's writes failed).
                if (error.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))) {
                    const QString folder = target.absolutePath();
                    channel.send(NoRoomTag,
                                 folder.toUtf8().toPercentEncoding() + ' ' +
                                     QStringLiteral("The file \"%1\" cannot be read: the folder "
                                                    "%2 is full (%3).")
                                         .arg(shownPath(jetPath), shownPath(folder),
                                              QString::fromLocal8Bit(std::strerror(ENOSPC)))
                                         .toUtf8()
                                         .toPercentEncoding());
                    ::_exit(ChildNoRoom);
                }
                channel.send(ErrorTag, error);
            }
            return ok;
        });
    r = out.result;
    if (!r.ok)
        return r;
    // An existing target is never replaced, on a file system without hard links too.
    if (const int failed = DiskNames::renameWithoutReplacing(QFile::encodeName(inWork),
                                                             QFile::encodeName(sqlitePath));
        failed != 0) {
        r.ok = false;
        r.error = QStringLiteral("Cannot create %1: %2")
                      .arg(sqlitePath, QString::fromLocal8Bit(std::strerror(failed)));
    }
    return r;
}

JetReadProcess::Result JetReadProcess::ReadCatalog(const QString& jetPath, QStringList* tables,
                                                   QMap<QString, QString>* properties,
                                                   const Progress& progress,
                                                   std::optional<Limits> limits) {
    ChildOutcome out = runChild(
        jetPath, limits.value_or(LimitsFor(jetPath)), progress, [&](ChildChannel& channel) {
            JetFileReader reader;
            if (!reader.Open(jetPath)) {
                channel.send(ErrorTag, reader.LastError());
                return false;
            }
            for (const QString& table : reader.TableNames())
                channel.send(NameTag, table);
            QMap<QString, QString> props;
            if (!reader.UserDefinedProperties(&props)) {
                channel.send(ErrorTag, reader.LastError());
                return false;
            }
            for (auto it = props.begin(); it != props.end(); ++it)
                channel.send(PropertyTag, it.key().toUtf8().toPercentEncoding() + ' ' +
                                              it.value().toUtf8().toPercentEncoding());
            return true;
        });
    if (tables)
        tables->clear();
    if (properties)
        properties->clear();
    if (!out.result.ok)
        return out.result;
    for (const auto& [tag, payload] : out.lines) {
        if (tag == NameTag && tables)
            *tables << QString::fromUtf8(QByteArray::fromPercentEncoding(payload));
        if (tag == PropertyTag && properties) {
            const qsizetype blank = payload.indexOf(' ');
            if (blank < 0)
                continue;
            properties->insert(
                QString::fromUtf8(QByteArray::fromPercentEncoding(payload.left(blank))),
                QString::fromUtf8(QByteArray::fromPercentEncoding(payload.mid(blank + 1))));
        }
    }
    return out.result;
}
