/*
 * Sets up a database conversion for a test and gives tests SQL access to it, a file hash, and a
 * way to run one test in a separate process. The fixture builds the old file, opens the new and
 * old databases, attaches the old one to the new connection, then fills the shared state that the
 * conversion steps are built on. Queries run on that new connection, so they can read both
 * databases. A failed setup step or rejected SQL throws, which ends the test with the message.
 */
#include "ConversionTestSupport.h"

#include "JetDatabase.h"
#include "OldDatabaseBuilder.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

ConversionFixture::ConversionFixture(const QString& version, const QStringList& scenarios,
                                     const QString& newDatabaseSql)
    : m_new(newDatabaseSql) {
    // Dots are dropped from the version, so 9.1 would give OLD91.db, in the new database's home
    // directory.
    m_oldPath = m_new.home().file(QStringLiteral("OLD") + QString(version).remove(u'.') +
                                  QStringLiteral(".db"));
    QString error;
    if (!OldDatabaseBuilder::Build(m_oldPath, version, scenarios, &error))
        throw std::runtime_error("old database: " + error.toStdString());
    if (!newDatabase.Initialize(m_new.path(), QString(), QStringLiteral("admin"), QString(), true,
                                false) ||
        !newDatabase.OpenDatabase(true, false, true))
        throw std::runtime_error("new database cannot be opened");
    if (!oldDatabase.Initialize(m_oldPath, QString(), QStringLiteral("admin"), QString(), true,
                                true) ||
        !oldDatabase.OpenDatabase(true, true, false))
        throw std::runtime_error("old database cannot be opened");
    if (!ConversionSteps::AttachOld(newDatabase, m_oldPath, &error))
        throw std::runtime_error("attach: " + error.toStdString());
    // The steps member was already constructed from state, before these fields were set. The
    // pointers refer to members of this fixture, so state must not be used after it is gone.
    state.newDatabase = &newDatabase;
    state.oldDatabase = &oldDatabase;
    state.versionTag = VersionTag::FromVersionText(version);
}

ConversionFixture::~ConversionFixture() {
    // Detaching works through the new database's connection, so it comes before that connection is
    // closed.
    ConversionSteps::DetachOld(newDatabase);
    newDatabase.CloseDataBase();
    oldDatabase.CloseDataBase();
}

QList<QVariantList> ConversionFixture::rows(const QString& sql) {
    newDatabase.Database()->prepareForWrite();
    sqlite3* db = newDatabase.Database()->handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql.toStdString());
    QList<QVariantList> result;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // The type is checked per value, not per column, because SQLite lets rows of one
            // column differ. Integers stay 64-bit, and text and blobs both become strings read as
            // UTF-8.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(st, i));
                break;
            default:
                row << QVariant(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            }
        }
        result << row;
    }
    sqlite3_finalize(st);
    return result;
}

// Later rows and columns are ignored. No row and an SQL NULL both give an invalid QVariant.
QVariant ConversionFixture::value(const QString& sql) {
    const auto r = rows(sql);
    return r.isEmpty() || r[0].isEmpty() ? QVariant() : r[0][0];
}

void ConversionFixture::exec(const QString& sql) {
    newDatabase.Database()->prepareForWrite();
    char* message = nullptr;
    if (sqlite3_exec(newDatabase.Database()->handle(), sql.toUtf8().constData(), nullptr, nullptr,
                     &message) != SQLITE_OK) {
        // The message is copied first because SQLite allocated it and it must be freed before the
        // throw.
        const std::string why = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(why + " in " + sql.toStdString());
    }
}

// A file that cannot be opened gives an empty array, while an empty file still gives a 32-byte
// digest.
QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TestChildEnd runTestChild(const char* test, const QList<QPair<QByteArray, QByteArray>>& env) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        // The '=' is part of the match, so replacing DB leaves DBPATH=x alone.
        for (const auto& [name, value] : env)
            replaced = replaced || entry.rfind(name.toStdString() + '=', 0) == 0;
        if (!replaced)
            entries.push_back(entry);
    }
    for (const auto& [name, value] : env)
        entries.push_back(name.toStdString() + '=' + value.toStdString());
    // These pointers lead into the strings in entries, which must not change from here until
    // execve.
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string filter = std::string("--gtest_filter=") + test;
    const char* argv[] = {"conversion-child", filter.c_str(), "--gtest_also_run_disabled_tests",
                          nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        ::execve("/proc/self/exe", const_cast<char* const*>(argv), envp.data());
        ::_exit(127);
    }
    // A failed fork returns the defaults: not killed, exit code -1.
    TestChildEnd end;
    if (pid < 0)
        return end;
    int status = 0;
    // A signal arriving in this process can interrupt the wait, so it is retried.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A child ended by another signal, such as SIGABRT, gives killed false and -1; a failed execve
    // gives 127.
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}
